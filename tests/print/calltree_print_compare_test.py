"""calltree-print --diff BASE NEW on small reports written here: the JSON
parsed back and checked field by field against what the reports hold, the
picture through the real dot when it is installed, -o, and the exit statuses
of reports that cannot be compared. Run on Linux and, in the cross build, on
the Windows program under Wine.

Usage: calltree_print_compare_test.py SOURCE_DIR COMMAND...
COMMAND is how to start calltree-print (under Wine: the Wine wrapper first).
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE_DIR = sys.argv[1]
TOOL = sys.argv[2:]
UNDER_WINE = len(TOOL) > 1
EXAMPLE = SOURCE_DIR + "/examples/c-tree/reports/full.txt"
failures = []


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def run(args):
    done = subprocess.run(TOOL + args, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.replace(b"\r\n", b"\n")


HEAD = "Each sample counts as 0.01 seconds.\n\nindex % time    self  children    called     name\n"
SEPARATOR = "-----------------------------------------------\n"

# helper doubles; old_name becomes new_name; a cycle renumbered; main is
# spontaneous (its calls blank).
BASE = HEAD + SEPARATOR.join([
    "                                                 <spontaneous>\n"
    "[1]    100.0    0.00    0.40                 main [1]\n"
    "                0.28    0.00  400000/400000      helper [2]\n"
    "                0.10    0.00       3/3           old_name [3]\n"
    "                0.02    0.00       1/1           ping <cycle 1> [5]\n",
    "                0.28    0.00  400000/400000      main [1]\n"
    "[2]     70.0    0.28    0.00  400000         helper [2]\n",
    "                0.10    0.00       3/3           main [1]\n"
    "[3]     25.0    0.10    0.00       3         old_name [3]\n",
    "[4]      5.0    0.02    0.00       1+4       <cycle 1 as a whole> [4]\n"
    "                0.01    0.00       3             ping <cycle 1> [5]\n"
    "                0.01    0.00       2             pong <cycle 1> [6]\n",
    "                                   2             pong <cycle 1> [6]\n"
    "                0.02    0.00       1/1           main [1]\n"
    "[5]      2.5    0.01    0.00       3         ping <cycle 1> [5]\n"
    "                                   2             pong <cycle 1> [6]\n",
    "                                   2             ping <cycle 1> [5]\n"
    "[6]      2.5    0.01    0.00       2         pong <cycle 1> [6]\n"
    "                                   2             ping <cycle 1> [5]\n",
    ""])
NEW = HEAD + SEPARATOR.join([
    "[1]      5.0    0.02    0.00       1+4       <cycle 3 as a whole> [1]\n"
    "                0.01    0.00       3             ping <cycle 3> [2]\n"
    "                0.01    0.00       2             pong <cycle 3> [3]\n",
    "                                   2             pong <cycle 3> [3]\n"
    "                0.02    0.00       1/1           main [4]\n"
    "[2]      2.5    0.01    0.00       3         ping <cycle 3> [2]\n"
    "                                   2             pong <cycle 3> [3]\n",
    "                                   2             ping <cycle 3> [2]\n"
    "[3]      2.5    0.01    0.00       2         pong <cycle 3> [3]\n"
    "                                   2             ping <cycle 3> [2]\n",
    "                                                 <spontaneous>\n"
    "[4]    100.0    0.00    0.81                 main [4]\n"
    "                0.69    0.00  800000/800000      helper [5]\n"
    "                0.10    0.00       3/3           new_name [6]\n"
    "                0.02    0.00       1/1           ping <cycle 3> [2]\n",
    "                0.69    0.00  800000/800000      main [4]\n"
    "[5]     85.2    0.69    0.00  800000         helper [5]\n",
    "                0.10    0.00       3/3           main [4]\n"
    "[6]     12.3    0.10    0.00       3         new_name [6]\n",
    ""])

FUNCTION_KEYS = ["name", "status", "base", "new", "delta", "within_noise", "parents", "children"]
SIDE_KEYS = ["index", "self_seconds", "children_seconds", "calls", "recursive_calls"]
DELTA_KEYS = ["self_seconds", "children_seconds", "calls"]
ARC_KEYS = ["name", "base_calls", "new_calls", "base_seconds", "new_seconds"]


def diff_json(args):
    status, out, err = run(["--diff", "--format", "json"] + args)
    check(f"{args} status", status == 0, f"{status} {err[:300]!r}")
    try:
        return json.loads(out.decode("utf-8"))
    except ValueError as error:
        failures.append(f"{args}: not JSON: {error}: {out[:200]!r}")
        return {"base": {}, "new": {}, "functions": []}


def check_shape(label, doc):
    check(label + " keys", list(doc) == ["base", "new", "functions"], list(doc))
    for side in ("base", "new"):
        check(label + " report keys", list(doc[side]) == ["path", "total_seconds"], doc[side])
    for f in doc["functions"]:
        check(label + " function keys", list(f) == FUNCTION_KEYS, list(f))
        for side in ("base", "new"):
            check(label + " side keys", f[side] is None or list(f[side]) == SIDE_KEYS, f[side])
        check(label + " delta keys", list(f["delta"]) == DELTA_KEYS, f["delta"])
        one_sided = f["base"] is None or f["new"] is None
        check(label + " one side, no deltas",
              not one_sided or all(v is None for v in f["delta"].values()), f)
        for arc in f["parents"] + f["children"]:
            check(label + " arc keys", list(arc) == ARC_KEYS, list(arc))


with tempfile.TemporaryDirectory() as work:
    base_path = os.path.join(work, "base.txt")
    new_path = os.path.join(work, "new.txt")
    for path, text in ((base_path, BASE), (new_path, NEW)):
        with open(path, "w") as f:
            f.write(text)

    doc = diff_json([base_path, new_path])
    check_shape("pair", doc)
    check("paths", (doc["base"]["path"], doc["new"]["path"]) == (base_path, new_path), doc["base"])
    # The totals are the entries' self seconds, the whole cycle left out.
    check("base total", abs(doc["base"]["total_seconds"] - 0.40) < 1e-9, doc["base"])
    check("new total", abs(doc["new"]["total_seconds"] - 0.81) < 1e-9, doc["new"])
    by_name = {f["name"]: f for f in doc["functions"]}
    check("names", sorted(by_name) == ["helper", "main", "new_name", "old_name", "ping", "pong"],
          sorted(by_name))
    check("statuses", {n: f["status"] for n, f in by_name.items()} ==
          {"helper": "changed", "main": "changed", "new_name": "new", "old_name": "gone",
           "ping": "same", "pong": "same"}, {n: f["status"] for n, f in by_name.items()})
    helper = by_name["helper"]
    check("helper first", doc["functions"][0]["name"] == "helper", doc["functions"][0]["name"])
    check("helper base", helper["base"] == {"index": 2, "self_seconds": 0.28, "children_seconds": 0,
                                            "calls": 400000, "recursive_calls": None},
          helper["base"])
    check("helper new index", helper["new"]["index"] == 5, helper["new"])
    check("helper delta", helper["delta"] == {"self_seconds": 0.41, "children_seconds": 0,
                                              "calls": 400000}, helper["delta"])
    check("helper parents", helper["parents"] == [
        {"name": "main", "base_calls": 400000, "new_calls": 800000, "base_seconds": 0.28,
         "new_seconds": 0.69}], helper["parents"])
    check("helper children", helper["children"] == [], helper["children"])
    check("gone", by_name["old_name"]["new"] is None and by_name["old_name"]["base"]["calls"] == 3,
          by_name["old_name"])
    check("new", by_name["new_name"]["base"] is None and by_name["new_name"]["new"]["index"] == 6,
          by_name["new_name"])
    main_arcs = [(a["name"], a["base_calls"], a["new_calls"]) for a in by_name["main"]["children"]]
    check("main callees: base order, then the new one", main_arcs == [
        ("helper", 400000, 800000), ("old_name", 3, None), ("ping", 1, 1), ("new_name", None, 3)],
        main_arcs)
    check("spontaneous calls", by_name["main"]["base"]["calls"] is None
          and by_name["main"]["delta"]["calls"] == 0, by_name["main"])
    ping_parents = [(a["name"], a["base_calls"], a["new_calls"], a["base_seconds"])
                    for a in by_name["ping"]["parents"]]
    check("cycle arcs by name, untimed ones null", ping_parents ==
          [("pong", 2, 2, None), ("main", 1, 1, 0.02)], ping_parents)

    # --normalize: BASE's times scaled to NEW's total.
    doc = diff_json(["--normalize", base_path, new_path])
    check_shape("normalize", doc)
    check("normalized totals", abs(doc["base"]["total_seconds"] - 0.81) < 1e-9, doc["base"])
    ping = next(f for f in doc["functions"] if f["name"] == "ping")
    check("normalized base time", abs(ping["base"]["self_seconds"] - 0.01 * 0.81 / 0.40) < 1e-9,
          ping["base"])

    # --sort and --top.
    names = [f["name"] for f in diff_json(["--sort", "name", "--top", "3", base_path,
                                           new_path])["functions"]]
    check("--sort name --top 3", names == ["helper", "main", "new_name"], names)
    names = [f["name"] for f in diff_json(["--sort", "calls", base_path, new_path])["functions"]]
    check("--sort calls", names[0] == "helper", names)

    # A real report against itself: every function same, every delta 0.
    doc = diff_json([EXAMPLE, EXAMPLE])
    check_shape("itself", doc)
    check("itself totals", doc["base"]["total_seconds"] == doc["new"]["total_seconds"], doc["base"])
    for f in doc["functions"]:
        check("itself same " + f["name"], f["status"] == "same" and
              f["delta"] == {"self_seconds": 0, "children_seconds": 0, "calls": 0}, f)
        check("itself no cycle numbers " + f["name"], "<cycle" not in f["name"], f["name"])

    # The text says what the issue asks, and -o writes the same bytes.
    status, text, err = run(["--diff", base_path, new_path])
    check("text status", status == 0 and err == b"", (status, err[:300]))
    check("text header", b"total self time: 0.40 s -> 0.81 s, +0.41 s (+102.5%)\n" in text,
          text[:400])
    check("text line", re.search(rb"\+0\.41 s  \+146\.4% .* 400000 +800000  changed    helper\n",
                                 text) is not None, text[:1200])
    status, normalized, err = run(["--diff", "--normalize", base_path, new_path])
    check("text normalised", b"normalised by a factor of 2.0250" in normalized, normalized[:400])
    out_file = os.path.join(work, "diff.txt")
    status, out, err = run(["--diff", "-o", out_file, base_path, new_path])
    with open(out_file, "rb") as f:
        check("-o", status == 0 and out == b"" and f.read() == text, (status, err[:300]))
    status, out, err = run(["--diff", "-o", new_path, base_path, new_path])
    check("-o NEW refused", status == 2 and b"it is the report being read" in err, err[:300])

    # Reports that cannot be compared: the first that fails decides.
    readme = os.path.join(work, "README")
    with open(readme, "w") as f:
        f.write("no call graph here\n")
    for label, args, status, message in [
            ("NEW without call graph", [base_path, readme], 3, "no call graph found"),
            ("BASE without call graph", [readme, new_path], 3, "no call graph found"),
            ("NEW missing", [base_path, os.path.join(work, "none.txt")], 1,
             "calltree-print: cannot open " + os.path.join(work, "none.txt") +
             ": No such file or directory\n"),
    ]:
        got, out, err = run(["--diff"] + args)
        check(label, got == status and out == b"" and message.encode() in err,
              (got, err[:300]))

    # The picture: dot reads it without a word, one node per shown function,
    # the slower red and the faster blue.
    status, picture, err = run(["--diff", "--format", "dot", base_path, new_path])
    check("dot status", status == 0 and err == b"", (status, err[:300]))
    nodes = dict(re.findall(rb'  (f\d+) \[label="([^"]*)"', picture))
    labels = sorted(label.split(b"\\n")[0] for label in nodes.values())
    check("dot nodes", labels == [b"helper", b"main", b"new_name", b"old_name", b"ping", b"pong"],
          labels)
    fill = {label.split(b"\\n")[0]: colour for label, colour in
            re.findall(rb'label="([^"]*)".*?fillcolor="([^"]*)"', picture)}
    check("slower is red", fill.get(b"helper", b"").startswith(b"0.000 0.") and
          fill.get(b"helper") != b"0.000 0.000 1.000", fill)
    check("gone is blue", fill.get(b"old_name", b"").startswith(b"0.600 "), fill)
    check("same is white", fill.get(b"ping") == b"0.000 0.000 1.000", fill)
    check("dot arcs", len(re.findall(rb" -> f\d+ \[", picture)) == 6, picture[-600:])
    status, top, err = run(["--diff", "--format", "dot", "--top", "2", base_path, new_path])
    check("dot --top 2", len(re.findall(rb'  f\d+ \[label=', top)) == 2, top[:600])
    dot = shutil.which("dot")
    if dot and not UNDER_WINE:
        for label, graph in (("dot", picture), ("dot --top 2", top)):
            done = subprocess.run([dot, "-Tsvg"], input=graph, capture_output=True, timeout=120)
            check(label + " renders", done.returncode == 0 and done.stderr == b"",
                  done.stderr[:300])

for failure in failures:
    print("FAIL", failure)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
