"""calltree-print --diff BASE NEW end to end, on pairs of real gprof reports
of one program before and after a change (tests/fixtures/diff, made by
scripts/make-diff-reports.sh): what each pair is made to show must come out
of the JSON (statuses, figures, the order of each --sort, --top,
--normalize), the text (its header's totals, the noise marks) and the DOT
picture (which the real `dot` must accept). Times are sampled, so they are
checked by sign and rough size; calls are exact.

Usage: diff_cli_test.py SOURCE_DIR COMMAND...
COMMAND is how to start calltree-print (under Wine: the Wine wrapper first).
With CALLTREE_GENERATE_REPORT naming generate-report, a generated report of
thousands of functions is also compared with its variant, whose changes the
generator states (ReportOptions::variant).
"""
import json
import lzma
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE_DIR = sys.argv[1]
TOOL = sys.argv[2:]
PAIRS = SOURCE_DIR + "/tests/fixtures/diff"
SAMPLE = SOURCE_DIR + "/examples/sample/prof.log"
failures = []


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def run(args):
    done = subprocess.run(TOOL + args, capture_output=True, timeout=120)
    # A Windows console program writes its standard error in text mode.
    return done.returncode, done.stdout, done.stderr.replace(b"\r\n", b"\n")


def output(label, args):
    """Standard output of a run that must succeed quietly."""
    status, out, err = run(args)
    check(label + " status", status == 0, f"{status}; stderr {err[:300]!r}")
    check(label + " stderr", err == b"", f"{err[:300]!r}")
    return out


def diff(label, base, new, *options):
    """The --diff JSON of BASE against NEW, parsed ({} when it is no JSON)."""
    out = output(label, ["--diff", base, new, "--format", "json", *options])
    try:
        return json.loads(out)
    except ValueError as error:
        check(label + " JSON", False, f"{error}: {out[:200]!r}")
        return {"base": {}, "new": {}, "functions": []}


def report(name, folder=PAIRS):
    """A report of the pairs (or of FOLDER) by its name; the .xz ones unpacked into TEMP."""
    path = os.path.join(folder, name + ".txt")
    if os.path.exists(path):
        return path
    unpacked = os.path.join(TEMP, name + ".txt")
    if not os.path.exists(unpacked):
        with lzma.open(path + ".xz") as packed, open(unpacked, "wb") as out:
            shutil.copyfileobj(packed, out)
    return unpacked


def records(doc, name):
    return [f for f in doc["functions"] if f["name"] == name]


def one(label, doc, name):
    found = records(doc, name)
    check(f"{label}: one {name}", len(found) == 1, f"{len(found)} records")
    return found[0] if found else None


def change(record):
    """new / base - 1 of the self time (scaled base under --normalize)."""
    base = record["base"]["self_seconds"]
    return record["new"]["self_seconds"] / base - 1 if base else math.inf


def parent_names(record):
    return sorted(p["name"] for p in record["parents"])


def single_report(path):
    """calltree-print's JSON of one report: the other side of every check."""
    return json.loads(output("one report " + os.path.basename(path), ["--format", "json", path]))


def match_name(name):
    return re.sub(r" <cycle \d+>$", "", name)


def check_shape(label, doc, base, new, normalized=False):
    """What every --diff JSON holds, whatever the pair."""
    for side, path in (("base", base), ("new", new)):
        check(f"{label}: {side} path", doc[side].get("path") == path, doc[side])
        if normalized and side == "base":
            continue  # scaled to NEW's total, checked below
        # A total is the sum of the entries' self seconds, whole cycles left out.
        whole = single_report(path)
        total = sum(f["self_seconds"] or 0 for f in whole["functions"] if not f["cycle_whole"])
        check(f"{label}: {side} total", doc[side].get("total_seconds", -1) == round(total, 2),
              f"{doc[side]} against {total:.2f}")
    # Sums and differences of the hundredths printed read as hundredths, not
    # as 1.6600000000000001 (under --normalize the base's are scaled).
    for f in [] if normalized else doc["functions"]:
        figures = [f[side] or {} for side in ("base", "new")] + [f["delta"]]
        figures += f["parents"] + f["children"]
        inexact = [(k, v) for figure in figures for k, v in figure.items()
                   if k.endswith("seconds") and v is not None and v != round(v, 2)]
        check(f"{label}: {f['name']} times in hundredths", not inexact, inexact[:3])
    for f in doc["functions"]:
        name = f["name"]
        check(f"{label}: {name} matched by name alone", " <cycle " not in name
              and "as a whole" not in name, name)
        one_sided = {"new": "base", "gone": "new"}.get(f["status"])
        if one_sided:
            check(f"{label}: {name} {f['status']}: no {one_sided} side and no deltas",
                  f[one_sided] is None and all(v is None for v in f["delta"].values()), f)
        elif f["status"] in ("same", "changed"):
            for key in ("self_seconds", "children_seconds"):
                got = f["delta"][key]
                want = (f["new"][key] or 0) - (f["base"][key] or 0)
                check(f"{label}: {name} delta {key}", abs(got - want) < 1e-6, f)
            check(f"{label}: {name} delta calls",
                  f["delta"]["calls"] == (f["new"]["calls"] or 0) - (f["base"]["calls"] or 0), f)
        else:
            check(f"{label}: {name} status", f["status"] == "ambiguous", f["status"])


# Until calltree-print compares reports, there is nothing to test here.
if b"--diff" not in run(["--help"])[1]:
    print("SKIP: calltree-print has no --diff")
    sys.exit(77)

TEMP = tempfile.mkdtemp(prefix="calltree-diff-")
try:
    # A report against itself: every function the same, every delta 0, the
    # statics of one name too (cppcheck's lambdas of static functions, told
    # apart only by the pairs of their callers).
    for name, path in (("sample", SAMPLE), ("lua -O2", report("lua-O2")),
                       ("cppcheck", report("cppcheck", SOURCE_DIR + "/examples/real"))):
        doc = diff(name + " against itself", path, path)
        check_shape(name + " against itself", doc, path, path)
        check(name + " against itself: totals", doc["base"]["total_seconds"]
              == doc["new"]["total_seconds"], doc["base"])
        for f in doc["functions"]:
            label = f"{name} against itself: {f['name']}"
            check(label + " same", f["status"] == "same", f["status"])
            check(label + " sides alike", f["base"] == f["new"], f)
            check(label + " no change", f["delta"] == {"self_seconds": 0, "children_seconds": 0,
                                                      "calls": 0}, f["delta"])

    # One function of a pair: its status, its calls on each side (exact,
    # None for a side it lacks) and the change of its self time as a
    # fraction of the base's (a range, as times are sampled).
    ANY_MATCH = ("same", "changed")
    FUNCTION_CASES = [
        # In NEW hash_block's loop runs twice as long and calls checksum twice as often.
        ("loop", "loop-base", "loop-new", [], "hash_block", ("changed",), (100, 100), (0.6, 1.6)),
        ("loop", "loop-base", "loop-new", [], "checksum", ("changed",), (390700, 781300), None),
        ("loop", "loop-base", "loop-new", [], "sort_keys", ANY_MATCH, (100, 100), (-0.4, 0.4)),
        ("loop", "loop-base", "loop-new", [], "main", ("changed",), (None, None), None),
        # compute_sum is sum_values in NEW; the rest are matched.
        ("rename", "rename-base", "rename-new", [], "compute_sum", ("gone",), (12, None), None),
        ("rename", "rename-base", "rename-new", [], "sum_values", ("new",), (None, 12), None),
        ("rename", "rename-base", "rename-new", [], "summarise", ANY_MATCH, (3, 3), None),
        ("rename", "rename-base", "rename-new", [], "load_table", ANY_MATCH, (3, 3), (-0.4, 0.4)),
        # The parity cycle is <cycle 1> in BASE and <cycle 2> in NEW.
        ("cycle", "cycle-base", "cycle-new", [], "is_even", ANY_MATCH, (306000, 306000),
         (-0.3, 0.3)),
        ("cycle", "cycle-base", "cycle-new", [], "is_odd", ANY_MATCH, (300000, 300000), None),
        ("cycle", "cycle-base", "cycle-new", [], "ping", ("new",), (None, 76500), None),
        # The same work once and three times: every time near +200%, unless
        # --normalize scales BASE to NEW's total; calls stay as counted.
        ("1x-3x", "loop-1x", "loop-3x", [], "hash_block", ("changed",), (100, 300), (1.4, 2.6)),
        ("1x-3x", "loop-1x", "loop-3x", [], "sort_keys", ("changed",), (100, 300), (1.4, 2.6)),
        ("1x-3x normalized", "loop-1x", "loop-3x", ["--normalize"], "hash_block", ("changed",),
         (100, 300), (-0.25, 0.25)),
        ("1x-3x normalized", "loop-1x", "loop-3x", ["--normalize"], "sort_keys", ("changed",),
         (100, 300), (-0.25, 0.25)),
        ("1x-3x normalized", "loop-1x", "loop-3x", ["--normalize"], "checksum", ("changed",),
         (390700, 1172100), None),
    ]
    docs = {}
    for label, base, new, options, name, statuses, calls, self_change in FUNCTION_CASES:
        key = (base, new, tuple(options))
        if key not in docs:
            docs[key] = diff(label, report(base), report(new), *options)
            check_shape(label, docs[key], report(base), report(new), "--normalize" in options)
        f = one(label, docs[key], name)
        if not f:
            continue
        check(f"{label}: {name} status", f["status"] in statuses, f["status"])
        got = tuple(f[side]["calls"] if f[side] else None for side in ("base", "new"))
        check(f"{label}: {name} calls", got == calls, f"{got} != {calls}")
        if self_change:
            low, high = self_change
            check(f"{label}: {name} self change", low <= change(f) <= high,
                  f"{change(f):+.0%} not within {low:+.0%} .. {high:+.0%}")

    # Normalized, BASE's times are scaled so that the two totals are equal.
    normalized = docs[("loop-1x", "loop-3x", ("--normalize",))]
    check("normalized totals", abs(normalized["base"]["total_seconds"]
                                   - normalized["new"]["total_seconds"]) < 0.01,
          (normalized["base"], normalized["new"]))

    # Arcs by name with both sides' calls: hash_block's, and the renamed
    # function's, which only one side has.
    loop = docs[("loop-base", "loop-new", ())]
    ARC_CASES = [
        (loop, "hash_block", "parents", "main", 100, 100),
        (loop, "hash_block", "children", "checksum", 390700, 781300),
        (loop, "checksum", "parents", "hash_block", 390700, 781300),
        (docs[("rename-base", "rename-new", ())], "summarise", "children", "compute_sum", 12, None),
        (docs[("rename-base", "rename-new", ())], "summarise", "children", "sum_values", None, 12),
        (docs[("cycle-base", "cycle-new", ())], "count_parity", "children", "is_even", 12000,
         12000),
    ]
    for doc, name, side, other, base_calls, new_calls in ARC_CASES:
        f = one("arcs", doc, name)
        arcs = [a for a in (f or {}).get(side, []) if a["name"] == other]
        label = f"{name}'s {side}: {other}"
        check(label, len(arcs) == 1, arcs)
        if len(arcs) == 1:
            got = (arcs[0]["base_calls"], arcs[0]["new_calls"])
            check(label + " calls", got == (base_calls, new_calls), got)

    # Two static step()s, one in each file: each is matched to its own by
    # its caller (run_a's does twice the work in NEW; run_b's, called three
    # times as often, the same), so no calls change; a wrong match would
    # change them by 400. The two tick()s, alike in caller, calls and
    # callees, are ambiguous, not guessed.
    statics = diff("statics", report("statics-base"), report("statics-new"))
    check_shape("statics", statics, report("statics-base"), report("statics-new"))
    steps = {tuple(parent_names(f)): f for f in records(statics, "step")}
    check("statics: a step for each caller", sorted(steps) == [("run_a",), ("run_b",)],
          sorted(steps))
    STATIC_CASES = [("run_a", 200, (0.6, 1.6)), ("run_b", 600, (-0.3, 0.3))]
    for caller, calls, (low, high) in STATIC_CASES:
        f = steps.get((caller,))
        if not f:
            continue
        check(f"statics: {caller}'s step matched", f["status"] == "changed", f["status"])
        check(f"statics: {caller}'s step calls", f["base"]["calls"] == f["new"]["calls"] == calls
              and f["delta"]["calls"] == 0, f)
        check(f"statics: {caller}'s step self change", low <= change(f) <= high,
              f"{change(f):+.0%}")
    ticks = records(statics, "tick")
    check("statics: ticks ambiguous", ticks and all(f["status"] == "ambiguous" for f in ticks),
          [f["status"] for f in ticks])

    # Debug against optimised Lua: what -O2 inlined is gone, what it made
    # (clones, parts) is new, every name in both reports is matched, and
    # calls of a function both builds have are the same work.
    lua = diff("lua", report("lua-O0"), report("lua-O2"))
    check_shape("lua", lua, report("lua-O0"), report("lua-O2"))
    # Names that a build has twice (statics of two files) are left out here.
    counts = []
    for level in ("lua-O0", "lua-O2"):
        counted = {}
        for f in single_report(report(level))["functions"]:
            if not f["cycle_whole"]:
                counted[match_name(f["name"])] = counted.get(match_name(f["name"]), 0) + 1
        counts.append(counted)
    shared = {name for counted in counts for name, count in counted.items() if count > 1}
    names = [set(counted) - shared for counted in counts]
    LUA_CASES = [("gone", names[0] - names[1]), ("new", names[1] - names[0]),
                 ("same or changed", names[0] & names[1])]
    for status, expected in LUA_CASES:
        got = {f["name"] for f in lua["functions"] if f["status"] in status.split(" or ")}
        check(f"lua: {status}", (got & (names[0] | names[1])) == expected,
              f"{len(got)} names; missing {sorted(expected - got)[:5]}, extra "
              f"{sorted((got & (names[0] | names[1])) - expected)[:5]}")
    check("lua: -O2 inlined functions away", len(names[0] - names[1]) > 100,
          len(names[0] - names[1]))
    execute = one("lua", lua, "luaV_execute")
    if execute:
        check("lua: luaV_execute calls", execute["delta"]["calls"] == 0, execute)

    # Which function comes first under each --sort: by the size of the
    # change of self time, of self + children (main holds the whole run's
    # change), of calls; and all of them by name.
    SORT_CASES = [
        ("loop-base", "loop-new", [], "hash_block"),
        ("loop-base", "loop-new", ["--sort", "self"], "hash_block"),
        ("loop-base", "loop-new", ["--sort", "calls"], "checksum"),
        ("loop-1x", "loop-3x", ["--sort", "self"], "hash_block"),
        ("loop-1x", "loop-3x", ["--sort", "time"], "main"),
        ("loop-1x", "loop-3x", ["--sort", "calls"], "checksum"),
        ("rename-base", "rename-new", ["--sort", "name"], "compute_sum"),
        # The most fallen self time first: -0.01 s twice (then by name); the
        # gone function fell by all of its own.
        ("loop-base", "loop-new", ["--sort", "faster"], "parse_input"),
        ("rename-base", "rename-new", ["--sort", "faster"], "compute_sum"),
    ]
    for base, new, options, first in SORT_CASES:
        label = f"{base} {new} {' '.join(options) or 'default sort'}"
        doc = diff(label, report(base), report(new), *options)
        got = [f["name"] for f in doc["functions"]]
        check(label + ": first", got[:1] == [first], got[:3])
        if options[1:] == ["name"]:
            check(label + ": in order", got == sorted(got), got)
        if options[1:] == ["faster"]:
            # A new function grew by its self time from 0, a gone one fell by its.
            falls = [(f["base"] or {}).get("self_seconds", 0) - (f["new"] or {}).get("self_seconds", 0)
                     for f in doc["functions"]]
            check(label + ": in order", falls == sorted(falls, reverse=True), list(zip(got, falls)))
        # --top N keeps the first N of that order: a few, all but one, all
        # (each pair has 6 functions).
        for n in (2, 5, len(got)):
            top = diff(f"{label} --top {n}", report(base), report(new), *options, "--top", str(n))
            check(f"{label} --top {n}", [f["name"] for f in top["functions"]] == got[:n],
                  [f["name"] for f in top["functions"]])

    # The text: both totals and their change in the header; a change
    # within two sample periods (0.02 s here) marked as noise, a larger one not.
    text = output("text", ["--diff", report("loop-base"), report("loop-new")]).decode()
    header = text.split("\n\n")[0]
    totals = (loop["base"]["total_seconds"], loop["new"]["total_seconds"])
    for figure in (f"{totals[0]:.2f} s", f"{totals[1]:.2f} s", f"{totals[1] - totals[0]:+.2f} s"):
        check(f"text header: {figure}", figure in header, header)
    check("text: no cycle numbers", "<cycle" not in text, text[:300])
    # A function's line in the table is the first to name it.
    for name, noise in (("hash_block", False), ("checksum", True)):
        line = next((line for line in text.splitlines() if re.search(rf"\b{name}\b", line)), "")
        check(f"text: {name}'s line", line != "", text[:400])
        check(f"text: {name} noise mark", (" ~ " in line) == noise, line)

    # "within_noise" in the JSON is the text's "~", and true for a function
    # that did not change: hash_block's +0.51 s is none, checksum (its calls
    # alone changed) and sort_keys (+0.01 s) are.
    for name, noise in (("hash_block", False), ("checksum", True), ("sort_keys", True)):
        f = one("within_noise", loop, name)
        check(f"json: {name} within_noise", f and f["within_noise"] is noise, f)
    itself = diff("loop against itself", report("loop-base"), report("loop-base"))
    check("json: unchanged within the noise",
          all(f["within_noise"] is True for f in itself["functions"]), itself["functions"][:2])

    # --fail-if-slower T: status 4 when the total self time or a function's
    # self time (a new one's from 0) grew by more than T and by more than the
    # noise (0.02 s here), each named on standard error; the output as
    # without it. T in seconds or in % of BASE's total.
    SLOWER = "calltree-print: slower: "
    LOOP_SLOWER = (SLOWER + "the total self time +0.50 s (1.66 -> 2.16)\n"
                   + SLOWER + "hash_block +0.51 s (0.54 -> 1.05)\n")
    GATE_CASES = [
        ("loop-base", "loop-new", "0.05", 4, LOOP_SLOWER),
        # 5% of 1.66 s is 0.083 s; 40% is 0.664 s, more than any growth.
        ("loop-base", "loop-new", "5%", 4, LOOP_SLOWER),
        ("loop-base", "loop-new", "40%", 0, ""),
        # A growth of T itself is not more than T.
        ("loop-base", "loop-new", "0.5", 4, SLOWER + "hash_block +0.51 s (0.54 -> 1.05)\n"),
        ("loop-base", "loop-new", "0.51", 0, ""),
        # The same work three times: 50% of 1.57 s is 0.785 s, past which
        # the total and hash_block grew; parse_input and sort_keys (+0.77 s) not.
        ("loop-1x", "loop-3x", "50%", 4, SLOWER + "the total self time +3.04 s (1.57 -> 4.61)\n"
         + SLOWER + "hash_block +1.08 s (0.50 -> 1.58)\n"),
        # T 0: only growths past the noise count. sort_keys' +0.01 s and
        # checksum's +0.00 s are not named; the other way round, what grew
        # (parse_input and write_out, +0.01 s each) is all noise.
        ("loop-base", "loop-new", "0", 4, LOOP_SLOWER),
        ("loop-new", "loop-base", "0", 0, ""),
        # load_table's +0.02 s is two sample periods, still the noise; the
        # new sum_values counts from 0.
        ("rename-base", "rename-new", "0", 4, SLOWER + "the total self time +0.08 s (1.54 -> 1.62)\n"
         + SLOWER + "sum_values +1.20 s (0.00 -> 1.20)\n"),
        ("rename-base", "rename-new", "0.1", 4, SLOWER + "sum_values +1.20 s (0.00 -> 1.20)\n"),
        ("cycle-base", "cycle-new", "0.1", 4, SLOWER + "the total self time +0.56 s (1.21 -> 1.77)\n"
         + SLOWER + "pong +0.33 s (0.00 -> 0.33)\n" + SLOWER + "ping +0.24 s (0.00 -> 0.24)\n"),
        # Two static step()s: the one grown named with its [N] in each report.
        ("statics-base", "statics-new", "0.2", 4,
         SLOWER + "step (base [4], new [4]) +0.22 s (0.19 -> 0.41)\n"),
        # -O2 is faster in all, but new clones and parts grew from 0.
        ("lua-O0", "lua-O2", "0.05", 4, SLOWER + "enterinc +0.09 s (0.00 -> 0.09)\n"
         + SLOWER + "internshrstr +0.06 s (0.30 -> 0.36)\n"),
        ("lua-O0", "lua-O2", "0.1", 0, ""),
        ("lua-O2", "lua-O2", "0", 0, ""),
    ]
    for base, new, limit, status, stderr in GATE_CASES:
        label = f"--fail-if-slower {limit} {base} {new}"
        for form in ("text", "json"):
            args = ["--diff", report(base), report(new), "--format", form]
            got = run(args + ["--fail-if-slower", limit])
            check(f"{label} {form}", got == (status, output(label, args), stderr.encode()),
                  (got[0], got[2]))
    # Every other failure keeps its own status: a NEW that cannot be read,
    # one that holds no call graph, a --normalize that cannot scale, an -o
    # that cannot be written; the gate is not looked at.
    FAILED_CASES = [
        ([report("loop-base"), "no/such/report.txt"], 1),
        ([report("loop-base"), SOURCE_DIR + "/README.md"], 3),
        (["--normalize", report("crafted-infinite"), report("crafted-finite")], 1),
        (["-o", TEMP, report("loop-base"), report("loop-new")], 1),
    ]
    for args, status in FAILED_CASES:
        got = run(["--diff", "--fail-if-slower", "0", *args])
        check(f"--fail-if-slower with {args}", got[0] == status and SLOWER.encode() not in got[2],
              (got[0], got[2][:300]))

    # BASE and NEW are read at once, but told as one read after the other
    # would tell them: BASE's notes and its problem first, NEW's only once
    # BASE was read, the status of the first that failed; each as a read
    # of that report alone gives them.
    unfinished = os.path.join(TEMP, "unfinished.txt")
    with open(report("loop-base"), "rb") as source, open(unfinished, "wb") as out:
        out.write(source.read() + b"                0.01    0.00      10/10          part_a [1]\n")
    unfinished_new = os.path.join(TEMP, "unfinished-new.txt")
    with open(report("loop-new"), "rb") as source, open(unfinished_new, "wb") as out:
        out.write(source.read()
                  + b"                0.01    0.00      10/10          part_b [2]\n" * 2)
    missing, other_missing = os.path.join(TEMP, "missing.txt"), os.path.join(TEMP, "gone.txt")
    no_graph, folder = SOURCE_DIR + "/README.md", TEMP
    good = report("loop-new")
    alone = {}
    for path in (missing, other_missing, no_graph, folder, good, unfinished, unfinished_new):
        status, _, err = run(["--verbose", "--format", "table", path])
        alone[path] = (status, err)
    check("an unfinished report has a note", b"Dropping the last entry" in alone[unfinished][1],
          alone[unfinished])
    ORDER_CASES = [
        (missing, other_missing), (missing, good), (good, missing), (no_graph, missing),
        (missing, no_graph), (good, no_graph), (no_graph, no_graph), (folder, good),
        (good, folder), (unfinished, no_graph), (unfinished, missing), (no_graph, unfinished),
        (unfinished, unfinished_new), (unfinished_new, unfinished), (good, unfinished),
    ]
    for base, new in ORDER_CASES:
        label = f"--diff {os.path.basename(base)} {os.path.basename(new)}"
        base_status, base_err = alone[base]
        if base_status != 0:
            expected = (base_status, base_err)
        else:
            expected = (alone[new][0], base_err + alone[new][1])
        for verbose in ([], ["--verbose"]):
            status, out, err = run(["--diff", *verbose, base, new, "-o", os.path.join(TEMP, "o")])
            if not verbose:
                # Without --verbose the notes stay unwritten.
                want = (expected[0], b"".join(line + b"\n" for line in expected[1].split(b"\n")
                                              if line and not line.startswith(b"Dropping")))
            else:
                want = expected
            check(f"{label} {verbose}", (status, err) == want, ((status, err), want))
            check(f"{label} {verbose}: -o", (status == 0) == os.path.exists(os.path.join(TEMP, "o")),
                  status)
            if os.path.exists(os.path.join(TEMP, "o")):
                os.remove(os.path.join(TEMP, "o"))

    # Crafted reports: a time of 321 digits, too large for a double, makes a
    # total infinite. No output holds a NaN, and the header says which
    # total is not finite instead of giving a change; --normalize, for which
    # no factor would do, is refused with nothing written.
    infinite, finite = report("crafted-infinite"), report("crafted-finite")
    TOTAL_CASES = [
        (infinite, finite, "no change: the base total is not finite"),
        (finite, infinite, "no change: the new total is not finite"),
        (infinite, infinite, "no change: neither total is finite"),
    ]
    for base, new, words in TOTAL_CASES:
        label = f"{os.path.basename(base)} against {os.path.basename(new)}"
        for form in ("text", "json", "dot"):
            out = output(f"{label} {form}", ["--diff", base, new, "--format", form])
            check(f"{label} {form}: no NaN", re.search(rb"nan|inf%", out, re.I) is None,
                  out[:600])
            if form != "json":
                check(f"{label} {form}: says so", words.encode() in out, out[:300])
        for form in ("text", "json", "dot"):
            status, out, err = run(["--diff", "--normalize", base, new, "--format", form])
            message = ("calltree-print: --normalize cannot scale BASE: the total self time of "
                       f"{base if base == infinite else new} is not finite\n")
            check(f"{label} --normalize {form}: refused",
                  (status, out, err.decode()) == (1, b"", message), (status, out[:200], err))

    # Counts of 19 digits (2^63 - 1, "a+b") fill the calls columns: each keeps
    # a blank before it, after the noise mark too.
    text = output("huge counts", ["--diff", report("crafted-huge-counts-base"),
                                  report("crafted-huge-counts-new")]).decode()
    most = "9223372036854775807+9223372036854775807"
    check("huge counts: columns apart", re.search(
        rf"% ~ {re.escape(most)} {re.escape(most)}  changed    spin\n", text), text)

    # The DOT picture of each pair is read by the real dot.
    dot = shutil.which("dot")
    for base, new in (("loop-base", "loop-new"), ("statics-base", "statics-new"),
                      ("lua-O0", "lua-O2")):
        picture = output(f"dot {base}", ["--diff", report(base), report(new), "--format", "dot"])
        check(f"dot {base}: a digraph", picture.startswith(b"digraph"), picture[:80])
        if dot:
            done = subprocess.run([dot, "-Tsvg"], input=picture, capture_output=True, timeout=120)
            check(f"dot {base}: accepted", done.returncode == 0 and done.stderr == b"",
                  done.stderr[:300])
        # A function within the noise is left white, whatever its status
        # (-O2's gone ccall of 0.01 s is no faster than a changed one).
        quiet = re.findall(rb'label="([^"]*)\\nwithin the noise"[^\n]*fillcolor="([^"]*)"', picture)
        for label, colour in quiet:
            name = label.split(b"\\n")[0].decode()
            check(f"dot {base}: {name} within the noise is white", colour == b"0.000 0.000 1.000",
                  (label, colour))
        check(f"dot {base}: some within the noise", base != "lua-O0" or quiet, picture[:300])
    loop_dot = output("dot loop", ["--diff", report("loop-base"), report("loop-new"),
                                   "--format", "dot"])
    check("dot loop: hash_block labelled with its change",
          re.search(rb'hash_block[^"\n]*\+', loop_dot) is not None, loop_dot[:400])

    # A generated report against its variant: renamed ones are gone and new,
    # the dropped gone, those called more often have twice the calls, those
    # slower or faster twice or half the time, and the rest are the same.
    generator = os.environ.get("CALLTREE_GENERATE_REPORT")
    if generator:
        pair = []
        for variant in ("0", "1"):
            pair.append(os.path.join(TEMP, f"generated-{variant}.txt"))
            subprocess.run([generator, "--seed", "4", "--functions", "20000", "--hub-callers", "500",
                            "--fan-out", "300", "--variant", variant, "-o", pair[-1]], check=True)
        generated = diff("generated", *pair)
        by_name = {}
        for f in generated["functions"]:
            by_name.setdefault(f["name"], []).append(f)
        unique = {name: found[0] for name, found in by_name.items() if len(found) == 1}
        kinds = {}
        for name, f in unique.items():
            if name.startswith("renamed_") and name[8:] in unique:
                kind = "renamed"
                check(f"generated: {name}", f["status"] == "new"
                      and unique[name[8:]]["status"] == "gone", (f["status"], unique[name[8:]]))
            elif f["status"] in ("new", "gone"):
                kind = f["status"]
            elif f["delta"]["calls"] != 0:
                kind = "calls"
                check(f"generated: {name} calls", f["new"]["calls"] == 2 * f["base"]["calls"], f)
            elif f["status"] == "changed":
                kind = "time"
                ratios = [(f["new"][key] or 0) / (f["base"][key] or 0) for key in
                          ("self_seconds", "children_seconds") if (f["base"][key] or 0) >= 0.5]
                check(f"generated: {name} time", all(abs(r - 2) < 0.05 for r in ratios)
                      or all(abs(r - 0.5) < 0.05 for r in ratios), f)
            else:
                kind = "same"
            kinds[kind] = kinds.get(kind, 0) + 1
        # 1 in 1000 renamed, 1 in 1000 dropped, 1 in 50 called more, 1 in 10 timed.
        check("generated: what changed", kinds.get("gone", 0) - kinds.get("renamed", 0) > 0
              and kinds.get("new", 0) == 0 and kinds.get("renamed", 0) > 0
              and kinds.get("calls", 0) > 200 and kinds.get("time", 0) > 1000
              and kinds.get("same", 0) > 15000, kinds)
finally:
    shutil.rmtree(TEMP, ignore_errors=True)

for failure in failures:
    print("FAIL", failure)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
