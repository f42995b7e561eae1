"""calltree-print as a user runs it: arguments, exit status, what goes to
standard output and what to standard error.

Usage: calltree_print_cli_test.py SOURCE_DIR COMMAND...
COMMAND is how to start calltree-print (under Wine: the Wine wrapper first).
"""
import json
import os
import subprocess
import sys
import tempfile

SOURCE_DIR = sys.argv[1]
TOOL = sys.argv[2:]
SAMPLE = SOURCE_DIR + "/examples/sample/prof.log"
failures = []


def run(args, stdin=b""):
    done = subprocess.run(TOOL + args, input=stdin, capture_output=True, timeout=120)
    # A Windows console program writes its standard error in text mode.
    return done.returncode, done.stdout, done.stderr.replace(b"\r\n", b"\n")


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def check_run(label, args, status, stdout=None, stderr=None, stdin=b""):
    got_status, got_out, got_err = run(args, stdin)
    check(label + " status", got_status == status, f"{got_status} != {status}; stderr {got_err!r}")
    if stdout is not None:
        check(label + " stdout", got_out == stdout, f"{got_out[:200]!r}")
    if stderr is not None:
        ok = stderr(got_err) if callable(stderr) else got_err == stderr
        check(label + " stderr", ok, f"{got_err[:200]!r}")
    return got_out


def usage(err):
    return err.startswith(b"usage: calltree-print") and err.count(b"\n") == 1


# Usage errors: status 2, one usage line, nothing on standard output.
for args in ([], ["--json"], ["a", "b"], ["--xml", SAMPLE], ["--json", "--json", SAMPLE],
             ["-x"], ["--sort", SAMPLE], ["--sort", "size", SAMPLE], ["--top", SAMPLE],
             ["--top", "-1", SAMPLE], ["--top", "2x", SAMPLE], ["--top", "1", "--top", "2", SAMPLE],
             ["--json", "--sort", "time", SAMPLE], ["--json", "--top", "3", SAMPLE],
             ["--help", SAMPLE], ["--version", SAMPLE],
             # --format and its own options
             ["--format", SAMPLE], ["--format", "xml", SAMPLE], ["--json", "--format", "dot", SAMPLE],
             ["--format", "json", "--json", SAMPLE], ["--format", "callgrind", "--top", "3", SAMPLE],
             ["--root", "main", SAMPLE], ["--format", "json", "--short-names", SAMPLE],
             ["--format", "dot", "--node-threshold", "101", SAMPLE],
             ["--format", "dot", "--edge-threshold", "-1", SAMPLE],
             ["--format", "dot", "--edge-threshold", "1x", SAMPLE],
             ["--format", "dot", "--depth", "-1", SAMPLE], ["--format", "dot", "--root", "", SAMPLE],
             ["--format", "dot", "--short-names", "--short-names", SAMPLE],
             ["-o", SAMPLE], ["-o", "", SAMPLE], ["-o", "a", "-o", "b", SAMPLE]):
    check_run(f"usage {args}", args, 2, stdout=b"", stderr=usage)

# A report that cannot be read: status 1 and the reader's message.
check_run("missing report", ["no/such/report.txt"], 1, stdout=b"",
          stderr=b"Sorry.., I have to quit becasue I can not open no/such/report.txt\n")

# JSON: exactly the documented shape, diagnostics on standard error only.
out = check_run("json", ["--json", SAMPLE], 0, stderr=lambda e: e == b"Dropping \n")
try:
    doc = json.loads(out.decode("utf-8"))
    check("json keys", list(doc) == ["functions", "names", "sample_seconds", "flat_profile"],
          list(doc))
    for f in doc["functions"]:
        check("function keys", list(f) == ["index", "name", "total_calls", "percent",
                                           "self_seconds", "children_seconds", "recursive_calls",
                                           "cycle", "cycle_whole", "spontaneous", "parents",
                                           "children"], list(f))
        for arc in f["parents"] + f["children"]:
            check("arc keys", list(arc) == ["index", "name", "calls", "self_seconds",
                                            "children_seconds", "total"], list(arc))
    check("sample period", doc["sample_seconds"] == 0.01, doc["sample_seconds"])
    for row in doc["flat_profile"]:
        check("flat keys", list(row) == ["name", "percent", "cumulative_seconds", "self_seconds",
                                         "calls", "self_ms_per_call", "total_ms_per_call"],
              list(row))
    flat_names = {row["name"] for row in doc["flat_profile"]}
    check("flat profile", "evaluate" in flat_names and "main" in flat_names, flat_names)
    for n in doc["names"]:
        check("name keys", list(n) == ["index", "name", "total_calls"], list(n))
    evaluate = [f for f in doc["functions"] if f["name"] == "evaluate"]
    check("evaluate", len(evaluate) == 1 and
          [(a["name"], a["calls"]) for a in evaluate[0]["parents"]] == [("main", 600006)],
          evaluate)
    names = {n["index"]: n["name"] for n in doc["names"]}
    for f in doc["functions"]:
        for arc in f["parents"] + f["children"]:
            check("arc named", names.get(arc["index"]) == arc["name"], arc)
except ValueError as error:
    failures.append(f"json does not parse: {error}")

# "-" reads standard input, CRLF or not, with the same result.
with open(SAMPLE, "rb") as report:
    sample = report.read()
check_run("stdin", ["--json", "-"], 0, stdout=out, stdin=sample)
check_run("stdin crlf", ["--json", "-"], 0, stdout=out, stdin=sample.replace(b"\n", b"\r\n"))

# Names that are not UTF-8 or hold control characters still make valid JSON.
odd = (b"[1]    100.0    0.00    0.01                 caf\xe9 \x01\"x\" [1]\n"
       b"                0.00    0.00       1/1           tab\there [2]\n")
odd_out = check_run("odd names", ["--json", "-"], 0, stdin=odd)
try:
    doc = json.loads(odd_out.decode("utf-8"))
    check("odd name", doc["functions"][0]["name"] == "caf\ufffd \x01\"x\"", doc["functions"][0])
    check("tab name", doc["names"][1]["name"] == "tab\there", doc["names"])
except ValueError as error:
    failures.append(f"odd-name json does not parse: {error}")

# Text: the call tree only; the "Dropping" line stays on standard error.
text = check_run("text", [SAMPLE], 0, stderr=b"Dropping \n")
check("text has evaluate", b"\nevaluate [" in b"\n" + text, text[:200])
check("text clean", b"Dropping" not in text, text[:200])
check("text line ends", b"\r" not in text, text[:200])

# A file that holds no call graph: status 3, one line on standard error,
# nothing on standard output; calltree-print's own text and the README are
# such files. A folder cannot be opened: status 1.
with tempfile.TemporaryDirectory() as work:
    tree = os.path.join(work, "tree.txt")
    with open(tree, "wb") as f:
        f.write(text)
    readme = SOURCE_DIR + "/README.md"
    for path in (tree, readme):
        check_run(f"no call graph {path}", [path], 3, stdout=b"",
                  stderr=b"calltree-print: " + path.encode() + b": no call graph found\n")
    check_run("folder", [work], 1, stdout=b"",
              stderr=b"Sorry.., I have to quit becasue I can not open " + work.encode() + b"\n")

# Help and version go to standard output and end well.
help_out = check_run("help", ["--help"], 0, stderr=b"")
check("help text", help_out.startswith(b"usage: calltree-print") and b"--sort" in help_out
      and b"--format callgrind" in help_out and b"--node-threshold" in help_out,
      help_out[:200])
version = check_run("version", ["--version"], 0, stderr=b"")
check("version text", version.startswith(b"calltree-print ") and version.count(b".") == 2,
      version)

# --top N keeps the N functions with the most total time, most first; --sort
# orders them all.
def text_entries(args):
    _, out_text, _ = run(args + [SAMPLE])
    return [block.split(b"\n")[0] for block in out_text.split(b"\n\n") if block]


def seconds(line):
    words = line.split()
    return float(words[words.index(b"self") + 1]) + float(words[words.index(b"children") + 1])


top = check_run("top", ["--top", "3", SAMPLE], 0)
top_blocks = [block.split(b"\n") for block in top.split(b"\n\n") if block]
check("top count", len(top_blocks) == 3, top[:300])
times = [seconds(block[1]) for block in top_blocks]
check("top order", times == sorted(times, reverse=True), times)
all_times = sorted((seconds(block.split(b"\n")[1]) for block in text.split(b"\n\n") if block),
                   reverse=True)
check("top is the most", times == all_times[:3], (times, all_times[:5]))
by_name = text_entries(["--sort", "name"])
check("sort name", by_name == sorted(by_name) and len(by_name) == len(text_entries([])),
      by_name[:5])
check("top 0", check_run("top 0", ["--top", "0", SAMPLE], 0) == b"")

# A result that cannot be written is a failure, not a success.
if os.path.exists("/dev/full"):
    with open("/dev/full", "wb") as full:
        done = subprocess.run(TOOL + [SAMPLE], stdout=full, stderr=subprocess.PIPE, timeout=120)
    check("full disk status", done.returncode == 1, done.returncode)
    check("full disk message", b"cannot write the result" in done.stderr, done.stderr[:200])

# --format json is --json; callgrind and dot are whole documents.
check_run("format json", ["--format", "json", SAMPLE], 0, stdout=out)
callgrind = check_run("callgrind", ["--format", "callgrind", SAMPLE], 0)
check("callgrind header", callgrind.startswith(b"# callgrind format\nversion: 1\n"), callgrind[:100])
check("callgrind names", b"fn=(2) evaluate\n" in callgrind, callgrind[:400])
dot = check_run("dot", ["--format", "dot", SAMPLE], 0)
check("dot graph", dot.startswith(b"digraph calltree {\n") and dot.endswith(b"}\n"), dot[:100])
check_run("dot no root", ["--format", "dot", "--root", "nothing", SAMPLE], 2, stdout=b"",
          stderr=b"Dropping \ncalltree-print: no function named nothing\n")

# -o FILE: the same bytes as standard output; FILE is replaced only by a
# complete result, never by a failed run, and nothing is left beside it.
with tempfile.TemporaryDirectory() as work:
    target = os.path.join(work, "sample.dot")
    files = lambda: sorted(os.listdir(work))

    def content():
        with open(target, "rb") as f:
            return f.read()

    check_run("-o", ["--format", "dot", "-o", target, SAMPLE], 0, stdout=b"")
    check("-o content", content() == dot, content()[:100])
    with open(target, "wb") as f:
        f.write(b"old")
    check_run("-o replaces", ["-o", target, "--format", "callgrind", SAMPLE], 0, stdout=b"")
    check("-o replaced", content() == callgrind, content()[:100])
    with open(target, "wb") as f:
        f.write(b"old")
    check_run("-o unreadable report", ["-o", target, "no/such/report.txt"], 1, stdout=b"")
    check_run("-o no root", ["--format", "dot", "--root", "nothing", "-o", target, SAMPLE], 2)
    check_run("-o usage", ["-o", target, "--format", "xml", SAMPLE], 2)
    check("-o kept", content() == b"old" and files() == ["sample.dot"], (content()[:100], files()))
    # A directory in the way: the rename fails, the directory stays, status 1.
    folder = os.path.join(work, "folder")
    os.mkdir(folder)
    check_run("-o directory", ["-o", folder, SAMPLE], 1, stdout=b"",
              stderr=lambda e: e.endswith(b"calltree-print: cannot write " + folder.encode() + b"\n"))
    check("-o directory kept", os.path.isdir(folder) and files() == ["folder", "sample.dot"],
          files())
    check_run("-o no folder", ["-o", os.path.join(work, "no", "x.dot"), SAMPLE], 1, stdout=b"")
    check("-o nothing made", files() == ["folder", "sample.dot"], files())

for failure in failures:
    print("FAIL", failure)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
