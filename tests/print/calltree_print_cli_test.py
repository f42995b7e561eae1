"""calltree-print as a user runs it: arguments, exit status, what goes to
standard output and what to standard error. One table of its contract, run on
Linux and, in the cross build, on the Windows program under Wine.

Usage: calltree_print_cli_test.py SOURCE_DIR COMMAND...
COMMAND is how to start calltree-print (under Wine: the Wine wrapper first).
"""
import concurrent.futures
import json
import os
import re
import shutil
import stat
import subprocess
import sys
import tempfile

SOURCE_DIR = sys.argv[1]
TOOL = sys.argv[2:]
SAMPLE = SOURCE_DIR + "/examples/sample/prof.log"
FIXTURES = SOURCE_DIR + "/tests/fixtures/cli"
UNDER_WINE = len(TOOL) > 1
failures = []


def run(args, stdin=b"", cwd=None):
    done = subprocess.run(TOOL + args, input=stdin, capture_output=True, timeout=120, cwd=cwd)
    # A Windows console program writes its standard error in text mode.
    return done.returncode, done.stdout, done.stderr.replace(b"\r\n", b"\n")


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def matches(expected, got):
    """`expected` is the exact bytes or a regular expression (re.compile)."""
    if isinstance(expected, re.Pattern):
        return expected.search(got) is not None
    return got == expected


def check_run(label, args, status, stdout=None, stderr=None, stdin=b"", cwd=None):
    got_status, got_out, got_err = run(args, stdin, cwd)
    check(label + " status", got_status == status, f"{got_status} != {status}; stderr {got_err!r}")
    if stdout is not None:
        # The result is the same bytes on every platform: "\n" line ends
        # only, whatever the report's (the help may come in text mode).
        check(label + " line ends", b"\r" not in got_out, f"{got_out[:200]!r}")
        check(label + " stdout", matches(stdout, got_out), f"{got_out[:200]!r}")
    if stderr is not None:
        check(label + " stderr", matches(stderr, got_err), f"{got_err[:200]!r}")
    return got_out


# Option lines: the exit status and the first line of standard error ("" for
# none). A usage error is status 2, nothing on standard output and two lines
# on standard error: what was refused and why, then the usage line.
P = "calltree-print: "
OPTION_LINES = [
    ([], 2, P + "no REPORT given"),
    (["--json"], 2, P + "no REPORT given"),
    (["--"], 2, P + "no REPORT given"),
    (["a", "b"], 2, P + "one REPORT only, but 'a' and 'b' were given"),
    (["", SAMPLE], 2, P + "REPORT is an empty name"),
    (["--xml", SAMPLE], 2, P + "no option '--xml' (see --help)"),
    (["-x"], 2, P + "no option '-x' (see --help)"),
    (["-o=x", SAMPLE], 2, P + "no option '-o=x' (see --help)"),
    (["--json", "--json", SAMPLE], 2, P + "--json given twice"),
    (["--json", "--format", "dot", SAMPLE], 2,
     P + "--json and --format given together: they are the same option"),
    (["--format", "json", "--json", SAMPLE], 2,
     P + "--format and --json given together: they are the same option"),
    (["--sort", SAMPLE], 2, P + f"--sort: no key '{SAMPLE}' (time, self, calls or name; faster with --diff)"),
    (["--sort", "size", SAMPLE], 2, P + "--sort: no key 'size' (time, self, calls or name; faster with --diff)"),
    (["--sort=", SAMPLE], 2, P + "--sort: no key '' (time, self, calls or name; faster with --diff)"),
    (["--top"], 2, P + "--top needs a value"),
    (["--top", "-1", SAMPLE], 2, P + "--top: '-1' is not a whole number from 1 to 2147483647"),
    (["--top", "0", SAMPLE], 2, P + "--top: '0' is not a whole number from 1 to 2147483647"),
    (["--top", "2x", SAMPLE], 2, P + "--top: '2x' is not a whole number from 1 to 2147483647"),
    (["--top", "0x10", SAMPLE], 2, P + "--top: '0x10' is not a whole number from 1 to 2147483647"),
    (["--top", "+3", SAMPLE], 2, P + "--top: '+3' is not a whole number from 1 to 2147483647"),
    (["--top", "2147483648", SAMPLE], 2,
     P + "--top: '2147483648' is not a whole number from 1 to 2147483647"),
    (["--top", "1", "--top", "2", SAMPLE], 2, P + "--top given twice"),
    (["--top=1", "--top", "2", SAMPLE], 2, P + "--top given twice"),
    (["--json", "--sort", "time", SAMPLE], 2,
     P + "--sort goes with --format text or table only, not with --format json"),
    (["--sort", "name", "--format", "json", SAMPLE], 2,
     P + "--sort goes with --format text or table only, not with --format json"),
    (["--json", "--top", "3", SAMPLE], 2,
     P + "--top goes with --format text or table only, not with --format json"),
    (["--format", "callgrind", "--top", "3", SAMPLE], 2,
     P + "--top goes with --format text or table only, not with --format callgrind"),
    (["--format", "table", "--max-arcs", "3", SAMPLE], 2,
     P + "--max-arcs goes with --format text only, not with --format table"),
    (["--max-arcs", "-1", SAMPLE], 2,
     P + "--max-arcs: '-1' is not a whole number from 0 to 2147483647"),
    (["--format", SAMPLE], 2,
     P + f"--format: no format '{SAMPLE}' (text, table, json, callgrind, dot, tree, folded or flame)"),
    (["--format", "xml", SAMPLE], 2,
     P + "--format: no format 'xml' (text, table, json, callgrind, dot, tree, folded or flame)"),
    (["--root", "main", SAMPLE], 2,
     P + "--root goes with --format dot, tree, folded or flame only, not with --format text"),
    (["--format", "json", "--short-names", SAMPLE], 2,
     P + "--short-names goes with --format text, table, dot, tree, folded or flame only, not "
     "with --format json"),
    (["--short-names=yes", SAMPLE], 2, P + "--short-names takes no value"),
    (["--json=1", SAMPLE], 2, P + "--json takes no value"),
    (["--help=1"], 2, P + "--help takes no value"),
    (["--version=x", SAMPLE], 2, P + "--version takes no value"),
    (["--format", "dot", "--node-threshold", "101", SAMPLE], 2,
     P + "--node-threshold: '101' is not a decimal number from 0 to 100"),
    (["--format", "dot", "--node-threshold", "0x10", SAMPLE], 2,
     P + "--node-threshold: '0x10' is not a decimal number from 0 to 100"),
    (["--format", "dot", "--node-threshold", "1e1", SAMPLE], 2,
     P + "--node-threshold: '1e1' is not a decimal number from 0 to 100"),
    (["--format", "dot", "--edge-threshold", "-1", SAMPLE], 2,
     P + "--edge-threshold: '-1' is not a decimal number from 0 to 100"),
    (["--format", "dot", "--edge-threshold", "1x", SAMPLE], 2,
     P + "--edge-threshold: '1x' is not a decimal number from 0 to 100"),
    (["--format", "dot", "--edge-threshold", "1..", SAMPLE], 2,
     P + "--edge-threshold: '1..' is not a decimal number from 0 to 100"),
    (["--format", "dot", "--depth", "-1", SAMPLE], 2,
     P + "--depth: '-1' is not a whole number from 0 to 2147483647"),
    (["--format", "dot", "--root", "", SAMPLE], 2, P + "--root: the name is empty"),
    (["--format", "dot", "--short-names", "--short-names", SAMPLE], 2,
     P + "--short-names given twice"),
    (["--verbose", "--verbose", SAMPLE], 2, P + "--verbose given twice"),
    (["-o", SAMPLE], 2, P + "no REPORT given"),
    (["-o", "", SAMPLE], 2, P + "-o: the name is empty"),
    (["-o", "a", "-o", "b", SAMPLE], 2, P + "-o given twice"),
    (["-o", "-", "-o", "b", SAMPLE], 2, P + "-o given twice"),
    (["a", "b", "c"], 2, P + "one REPORT only, but 'a' and 'b' were given"),
    # --diff BASE NEW: two reports, its own formats and options.
    (["--diff"], 2, P + "--diff needs BASE and NEW, but none was given"),
    (["--diff", SAMPLE], 2, P + f"--diff needs BASE and NEW, but only '{SAMPLE}' was given"),
    (["--diff", "a", "b", "c"], 2, P + "--diff compares two reports, but 'a', 'b' and 'c' were given"),
    (["--diff", "-", "-"], 2, P + "BASE and NEW cannot both be standard input"),
    (["--diff", "--diff", SAMPLE, SAMPLE], 2, P + "--diff given twice"),
    (["--diff=yes", SAMPLE, SAMPLE], 2, P + "--diff takes no value"),
    (["--diff", "--format", "table", SAMPLE, SAMPLE], 2,
     P + "--diff writes --format text, json or dot, not table"),
    (["--format", "callgrind", SAMPLE, SAMPLE, "--diff"], 2,
     P + "--diff writes --format text, json or dot, not callgrind"),
    (["--diff", "--max-arcs", "3", SAMPLE, SAMPLE], 2, P + "--max-arcs does not go with --diff"),
    (["--diff", "--format", "dot", "--root", "main", SAMPLE, SAMPLE], 2,
     P + "--root does not go with --diff"),
    (["--diff", "--json", "--short-names", SAMPLE, SAMPLE], 2,
     P + "--short-names goes with --format text or dot only, not with --format json"),
    (["--diff", "--sort", "size", SAMPLE, SAMPLE], 2,
     P + "--sort: no key 'size' (time, self, calls or name; faster with --diff)"),
    (["--diff", "--top", "0", SAMPLE, SAMPLE], 2,
     P + "--top: '0' is not a whole number from 1 to 2147483647"),
    (["--normalize", SAMPLE], 2, P + "--normalize goes with --diff only"),
    (["--sort", "faster", SAMPLE], 2, P + "--sort faster goes with --diff only"),
    (["--format", "table", "--sort=faster", SAMPLE], 2, P + "--sort faster goes with --diff only"),
    (["--cycles", "--json", SAMPLE], 2,
     P + "--cycles goes with --format text or table only, not with --format json"),
    (["--diff", "--cycles", SAMPLE, SAMPLE], 2, P + "--cycles does not go with --diff"),
    (["--cycles=1", SAMPLE], 2, P + "--cycles takes no value"),
    (["--fail-if-slower", "1", SAMPLE], 2, P + "--fail-if-slower goes with --diff only"),
    (["--diff", SAMPLE, SAMPLE, "--fail-if-slower"], 2, P + "--fail-if-slower needs a value"),
    *[(["--diff", "--fail-if-slower", limit, SAMPLE, SAMPLE], 2, P + f"--fail-if-slower: '{limit}'"
       " is not a time in seconds (0.05) or a share of BASE's total self time (5%)")
      for limit in ("", "-1", "abc", "1e3", "0x10", "%", ".", "1.2.3", "5%%", "5 %", "+1")],
    (["--normalize=1", "--diff", SAMPLE, SAMPLE], 2, P + "--normalize takes no value"),
    # Accepted as command-line tools accept them.
    (["--diff", "--json", "--sort=time", "--top=2", "--normalize", SAMPLE, SAMPLE], 0, ""),
    (["--diff", "--sort", "faster", "--fail-if-slower=.5", SAMPLE, SAMPLE], 0, ""),
    (["--diff", "--format=dot", "--fail-if-slower", "10%", SAMPLE, SAMPLE], 0, ""),
    ([SAMPLE, SAMPLE, "--diff", "--format=dot", "--short-names"], 0, ""),
    (["--diff", "--", SAMPLE, SAMPLE], 0, ""),
    (["--format=json", SAMPLE], 0, ""),
    (["--format=dot", "--node-threshold=0", "--depth=2", SAMPLE], 0, ""),
    (["--top=3", "--sort=self", SAMPLE], 0, ""),
    (["--", SAMPLE], 0, ""),
    (["--format", "table", "--short-names", "--", SAMPLE], 0, ""),
    (["--format", "dot", "--node-threshold", "12.5", "--edge-threshold", ".5", SAMPLE], 0, ""),
    (["--max-arcs", "0", "--short-names", SAMPLE], 0, ""),
    (["-h"], 0, ""),
    (["--help", SAMPLE], 0, ""),
    (["--top", "-1", "-h"], 2, P + "--top: '-1' is not a whole number from 1 to 2147483647"),
    (["-h", "--top", "-1"], 0, ""),
    (["--version", SAMPLE], 0, ""),
    (["--format", "dot", "--root", "--help", SAMPLE], 2, P + "no function named --help"),
    # The estimated trees: an unknown function after the read, a bad pattern
    # before it, each named.
    (["--format", "folded", "--root", "nowhere", SAMPLE], 2, P + "no function named nowhere"),
    (["--format", "tree", "--callers", "nowhere", SAMPLE], 2, P + "no function named nowhere"),
    (["--format", "flame", "--hide", "main", "--hide", "(", SAMPLE], 2,
     P + "--hide: '(' is not a regular expression: "),
    (["--format", "tree", "--root", "main", "--callers", "main", SAMPLE], 2,
     P + "--root and --callers given together: one tree at a time"),
    (["--format", "folded", "--callers", "next_token", "--hide", "^eval", "--min-percent", "1",
      "--short-names", SAMPLE], 0, ""),
    (["--format", "tree", "--max-depth", "2", SAMPLE], 0, ""),
    (["--verbose", SAMPLE], 0, ""),
]
# The rows are apart: run them side by side (under Wine each start is slow).
with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
    results = list(pool.map(lambda row: run(row[0]), OPTION_LINES))
for (args, status, first_line), (got_status, got_out, got_err) in zip(OPTION_LINES, results):
    label = f"options {args}"
    check(label + " status", got_status == status, f"{got_status} != {status}; stderr {got_err!r}")
    # A line ending in ": " is followed by the C++ library's own words.
    line = got_err.decode().split("\n")[0]
    check(label + " stderr", line == first_line or
          (first_line.endswith(": ") and line.startswith(first_line)), got_err[:300])
    if status == 2 and first_line.startswith(P + "no function"):
        continue
    if status == 2:
        check(label + " usage", got_out == b"" and got_err.count(b"\n") == 2
              and got_err.split(b"\n")[1].startswith(b"usage: calltree-print"), got_err[:300])
    else:
        check(label + " output", got_out != b"", got_out[:100])

# The same line spelled two ways gives the same bytes.
check("--opt=value", run(["--format=dot", "--depth=1", SAMPLE])[1] ==
      run(["--format", "dot", "--depth", "1", SAMPLE])[1], "")

# A report that cannot be opened: status 1, and the name and the system's
# reason after the program's name.
check_run("missing report", ["no/such/report.txt"], 1, stdout=b"",
          stderr=b"calltree-print: cannot open no/such/report.txt: No such file or directory\n")

# JSON: exactly the documented shape, diagnostics on standard error only.
out = check_run("json", ["--json", SAMPLE], 0, stderr=b"")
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


def file_bytes(path):
    with open(path, "rb") as f:
        return f.read()


# Reports given by name, each output whole: the exact JSON of the fixture
# whatever its line ends or the characters of its name (one outside the ANSI
# code page opens on Windows through the wide command line and the wide file
# opening); counts past 2^31 written whole, one past 2^63 held at 2^63 - 1
# (the Windows program is 32-bit); the text; the table cut by --top.
REPORT = FIXTURES + "/report.txt"
with tempfile.TemporaryDirectory() as work:
    crlf = os.path.join(work, "report-crlf.txt")
    with open(crlf, "wb") as f:
        f.write(file_bytes(REPORT).replace(b"\n", b"\r\n"))
    unicode_name = os.path.join(work, "\u62a5\u544a.log")
    shutil.copyfile(REPORT, unicode_name)
    header_only = os.path.join(work, "header.txt")
    with open(header_only, "wb") as f:
        f.write(b"index % time    self  children    called     name\n")
    report_json = file_bytes(FIXTURES + "/report.json")
    # label, arguments, exit status, standard output; standard error stays empty.
    REPORT_RUNS = [
        ("json", ["--json", REPORT], 0, report_json),
        ("json crlf report", ["--json", crlf], 0, report_json),
        ("json unicode name", ["--json", unicode_name], 0, report_json),
        ("json large counts", ["--json", FIXTURES + "/large-counts.txt"], 0,
         file_bytes(FIXTURES + "/large-counts.json")),
        ("text", [REPORT], 0, re.compile(
            rb"^main \[1\].*walk \[2\].*<cycle 1 as a whole> \[5\].*\[clone \.constprop\.0\] \[8\]",
            re.S)),
        ("table", ["--format", "table", "--top", "2", "--", REPORT], 0, re.compile(
            rb"\A% time  self  children  called  name\n[^\n]*  main \[1\]\n[^\n]*  walk \[2\]\n\Z")),
        # A call graph with no entries is a report.
        ("no entries", ["--json", header_only], 0,
         b'{"functions":[],"names":[],"sample_seconds":null,"flat_profile":[]}\n'),
    ]
    for label, args, status, stdout in REPORT_RUNS:
        check_run(label, args, status, stdout=stdout, stderr=b"")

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

# Text: the call tree only; the reader's notes only with --verbose, and then
# on standard error: none for the sample, which drops nothing, and one naming
# the callee line a crafted report loses, its time "inf".
text = check_run("text", [SAMPLE], 0, stderr=b"")
check_run("text verbose", ["--verbose", SAMPLE], 0, stdout=text, stderr=b"")
arc_inf = FIXTURES + "/arc-time-not-a-number.txt"
check_run("arc time inf", [arc_inf], 0, stderr=b"")
check_run("arc time inf verbose", ["--verbose", arc_inf], 0,
          stderr=b'Dropping the callee line "inf    0.00     100/100         work [2]" of main [1]: '
                 b'its time "inf" is no number\n')
check("text has evaluate", b"\nevaluate [" in b"\n" + text, text[:200])
check("text clean", b"Dropping" not in text, text[:200])
check("text line ends", b"\r" not in text, text[:200])



def binary_bytes(size):
    """Bytes that look like nothing: a fixed pseudo-random mix in which NUL,
    "[", "]", digits, blanks and newlines are common."""
    alphabet = b"\0\x01\xff\x80[]] 0123456789/+-\n\r\t\xc3\xa9"
    state, out = 12345, bytearray()
    for _ in range(size):
        state = (state * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(alphabet[(state >> 16) % len(alphabet)])
    return bytes(out)


# A file that holds no call graph: status 3, one line on standard error,
# nothing on standard output, in any format; an empty file, the flat profile
# alone, binary bytes, calltree-print's own text and the README are such
# files. A folder cannot be opened: status 1, and neither can a file the user
# may not read.
with tempfile.TemporaryDirectory() as work:
    tree = os.path.join(work, "tree.txt")
    with open(tree, "wb") as f:
        f.write(text)
    empty = os.path.join(work, "empty.txt")
    open(empty, "wb").close()
    binary = os.path.join(work, "binary.bin")
    with open(binary, "wb") as f:
        f.write(binary_bytes(256 * 1024))
    flat_only = SOURCE_DIR + "/examples/cpp-names/reports/flat-only.txt"
    readme = SOURCE_DIR + "/README.md"
    for path in (tree, empty, binary, flat_only, readme):
        for mode in ([], ["--json"]):
            check_run(f"no call graph {mode} {path}", mode + [path], 3, stdout=b"",
                      stderr=b"calltree-print: " + path.encode() + b": no call graph found\n")
    check_run("folder", [work], 1, stdout=b"",
              stderr=b"calltree-print: cannot open " + work.encode() + b": Is a directory\n")
    # Natively only: under Wine the file opening knows no POSIX modes. As
    # root, the run is that of the unprivileged user nobody.
    locked = os.path.join(work, "locked.txt")
    shutil.copyfile(SAMPLE, locked)
    os.chmod(locked, 0)
    os.chmod(work, 0o755)
    as_user = {"user": "nobody", "group": "nogroup"} if os.geteuid() == 0 else {}
    if not UNDER_WINE:
        try:
            done = subprocess.run(TOOL + ["--json", locked], capture_output=True, timeout=120,
                                  **as_user)
            check("unreadable file", (done.returncode, done.stdout, done.stderr) ==
                  (1, b"", b"calltree-print: cannot open " + locked.encode()
                   + b": Permission denied\n"), (done.returncode, done.stderr[:200]))
        except (OSError, KeyError, subprocess.SubprocessError) as error:
            print(f"unreadable file: not checked, cannot run as nobody ({error})")

# Help and version go to standard output and end well.
help_out = check_run("help", ["--help"], 0, stderr=b"")
check("help text", help_out.startswith(b"usage: calltree-print") and b"--sort" in help_out
      and b"--format callgrind" in help_out and b"--node-threshold" in help_out
      and b"--format table" in help_out and b"--max-arcs" in help_out,
      help_out[:200])
version = check_run("version", ["--version"], 0, stderr=b"")
check("version text", version.startswith(b"calltree-print ") and version.count(b".") == 2,
      version)

# --top N keeps the N functions with the most total time, most first; --sort
# orders them all, and with --top keeps the first N of its order.
def text_entries(args):
    _, out_text, _ = run(args + [SAMPLE])
    return [block.split(b"\n")[0] for block in out_text.split(b"\n\n") if block]


def seconds(line):
    words = line.split()
    # In hundredths, as the report gives them: 0.01 + 0.09 is 0.10.
    self_time = float(words[words.index(b"self") + 1])
    return round(self_time + float(words[words.index(b"children") + 1]), 2)


def is_whole(block):
    return b" as a whole> [" in block.split(b"\n")[0]


# A ranking lists functions: a "<cycle N as a whole>" entry is none.
all_times = sorted((seconds(block.split(b"\n")[1]) for block in text.split(b"\n\n")
                    if block and not is_whole(block)), reverse=True)
# A cut of a few, of more than half, of all but one, of every function and of
# more than there are (the sample has 8 and a whole cycle), in the text and
# in the table.
count = len(all_times)
for n in (3, 5, count - 1, count, count + 1):
    label = f"top {n}"
    top = check_run(label, ["--top", str(n), SAMPLE], 0)
    top_blocks = [block.split(b"\n") for block in top.split(b"\n\n") if block]
    check(label + " count", len(top_blocks) == min(n, count), top[:300])
    times = [seconds(block[1]) for block in top_blocks]
    check(label + " order", times == sorted(times, reverse=True), times)
    check(label + " is the most", times == all_times[:n], (times, all_times))
    rows = check_run("table " + label, ["--format", "table", "--top", str(n), SAMPLE], 0)
    check("table " + label + " rows", len(rows.splitlines()) == 1 + min(n, count), rows[:300])
by_name = text_entries(["--sort", "name"])
check("sort name", by_name == sorted(by_name) and len(by_name) == len(text_entries([])),
      by_name[:5])
functions_by_name = [entry for entry in by_name if not entry.startswith(b"<cycle ")]
self_top = check_run("sort self top", ["--sort", "self", "--top", "2", SAMPLE], 0)
self_all = [block.split(b"\n")[1] for block in text.split(b"\n\n") if block]
self_of = lambda line: float(line.split()[line.split().index(b"self") + 1])
self_times = [self_of(block.split(b"\n")[1]) for block in self_top.split(b"\n\n") if block]
check("sort self top", self_times == sorted(map(self_of, self_all), reverse=True)[:2], self_times)

# The table: a heading and one line per function, cut and ordered alike.
table = check_run("table", ["--format", "table", "--sort", "name", SAMPLE], 0, stderr=b"")
table_lines = table.decode().splitlines()
check("table heading", table_lines[0].split() == ["%", "time", "self", "children", "called", "name"],
      table_lines[:2])
check("table names", [line.split()[4] for line in table_lines[1:]] ==
      [entry.split()[0].decode() for entry in functions_by_name], table_lines)

# Whole cycles: the call tree as text keeps the sample's "<cycle 1 as a
# whole>" entry, in any order; the table and a ranking (--top) leave it out,
# as gprof's flat profile does, unless --cycles asks for it (then where its
# time puts it: third by total time). JSON, dot and callgrind are as they
# were (scripts/print-all-outputs.sh compares them byte for byte).
WHOLE = re.compile(rb"(?:^|\n)(?:\n|[^\n]*  )<cycle 1 as a whole> \[3\]")
CYCLE_CASES = [
    ([], True),
    (["--sort", "name"], True),
    (["--sort", "self", "--max-arcs", "1"], True),
    (["--top", "9"], False),
    (["--sort", "name", "--top", "9"], False),
    (["--top", "9", "--cycles"], True),
    (["--cycles"], True),
    (["--format", "table"], False),
    (["--format", "table", "--sort", "time", "--top", "3"], False),
    (["--format", "table", "--cycles"], True),
    (["--format", "table", "--sort", "time", "--top", "3", "--cycles"], True),
]
for args, whole in CYCLE_CASES:
    got = check_run(f"cycles {args}", args + [SAMPLE], 0, stderr=b"")
    check(f"cycles {args}", (WHOLE.search(b"\n" + got) is not None) == whole, got[:400])
# Left out, the rest are as ranked with it: the same rows, less its own.
with_cycles = check_run("table --cycles", ["--format", "table", "--sort", "name", "--cycles",
                                           SAMPLE], 0).decode().splitlines()
check("table without the whole cycle", [line.split() for line in table_lines] ==
      [line.split() for line in with_cycles if "<cycle 1 as a whole>" not in line]
      and len(with_cycles) == len(table_lines) + 1, with_cycles)
top3 = check_run("table --top 3 --cycles", ["--format", "table", "--top", "3", "--cycles", SAMPLE], 0)
check("table --top 3 --cycles", [line.split()[-2] for line in top3.decode().splitlines()[1:]] ==
      ["main", "evaluate", "whole>"], top3)

# A result that cannot be written is a failure, not a success: the help and
# the version too. Standard output is a "full" device (every write fails with
# ENOSPC) made in a temporary folder, so that nothing here opens /dev.
with tempfile.TemporaryDirectory() as work:
    full_path = os.path.join(work, "full")
    try:
        os.mknod(full_path, 0o600 | stat.S_IFCHR, os.makedev(1, 7))
        os.close(os.open(full_path, os.O_WRONLY))  # a folder mounted nodev refuses it here
    except OSError as error:
        print(f"skipped: full disk: no device in {work}: {error}")
    else:
        # The gate's status 4 does not hide the failed write.
        gate = ["--diff", "--fail-if-slower", "0", SOURCE_DIR + "/tests/fixtures/diff/loop-1x.txt",
                SOURCE_DIR + "/tests/fixtures/diff/loop-3x.txt"]
        for args in ([SAMPLE], ["--format", "table", SAMPLE], ["--help"], ["--version"], gate):
            with open(full_path, "wb") as full:
                done = subprocess.run(TOOL + args, stdout=full, stderr=subprocess.PIPE,
                                      timeout=120)
            check(f"full disk status {args}", done.returncode == 1, done.returncode)
            check(f"full disk message {args}",
                  b"cannot write the result: No space left on device\n"
                  in done.stderr.replace(b"\r\n", b"\n"),
                  done.stderr[:200])

# --format json is --json; callgrind and dot are whole documents.
check_run("format json", ["--format", "json", SAMPLE], 0, stdout=out)
callgrind = check_run("callgrind", ["--format", "callgrind", SAMPLE], 0)
check("callgrind header", callgrind.startswith(b"# callgrind format\nversion: 1\n"), callgrind[:100])
check("callgrind names", b"fn=(2) evaluate\n" in callgrind, callgrind[:400])
dot = check_run("dot", ["--format", "dot", SAMPLE], 0)
check("dot graph", dot.startswith(b"digraph calltree {\n") and dot.endswith(b"}\n"), dot[:100])
check_run("dot no root", ["--format", "dot", "--root", "nothing", SAMPLE], 2, stdout=b"",
          stderr=b"calltree-print: no function named nothing\n")
# A root and a leaf that no drawn chain of calls joins: the reason, not an
# empty digraph. next_token calls nothing; power is reached only through
# apply_op, under the default thresholds; evaluate calls next_token itself.
HIDDEN = (b" pass through functions or arcs left out by --node-threshold, --edge-threshold"
          b" or --depth\n")
NO_PATH_CASES = [
    (["--root", "next_token", "--leaf", "main"],
     b"calltree-print: no chain of calls leads from next_token to main\n"),
    (["--root", "main", "--leaf", "power"], b"calltree-print: the calls from main to power" + HIDDEN),
    (["--root", "evaluate", "--leaf", "next_token", "--depth", "0"],
     b"calltree-print: the calls from evaluate to next_token" + HIDDEN),
]
for args, message in NO_PATH_CASES:
    check_run(f"dot {args}", ["--format", "dot", *args, SAMPLE], 1, stdout=b"", stderr=message)
check_run("dot main to power, all shown", ["--format", "dot", "--root", "main", "--leaf", "power",
                                           "--node-threshold", "0", SAMPLE], 0, stderr=b"")

# -o FILE: the same bytes as standard output; FILE is replaced only by a
# complete result, never by a failed run, and nothing is left beside it.
with tempfile.TemporaryDirectory() as work:
    target = os.path.join(work, "sample.dot")
    files = lambda: sorted(os.listdir(work))

    def read_bytes(path):
        with open(path, "rb") as f:
            return f.read()

    content = lambda: read_bytes(target)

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
    # A directory in the way: refused before the report is read, the
    # directory stays, status 1.
    folder = os.path.join(work, "folder")
    os.mkdir(folder)
    check_run("-o directory", ["-o", folder, SAMPLE], 1, stdout=b"",
              stderr=b"calltree-print: cannot write " + folder.encode() + b": Is a directory\n")
    check("-o directory kept", os.path.isdir(folder) and files() == ["folder", "sample.dot"],
          files())
    check_run("-o no folder", ["-o", os.path.join(work, "no", "x.dot"), SAMPLE], 1, stdout=b"")
    check("-o nothing made", files() == ["folder", "sample.dot"], files())
    # -o - is standard output, as REPORT - is standard input; ./- is a file
    # named "-". Run in the folder, so a file "-" made there would show.
    with open(SAMPLE, "rb") as f:
        report = f.read()
    for label, args, stdin in [("-o -", ["--format", "dot", "-o", "-", SAMPLE], b""),
                               ("-o - -", ["--format", "dot", "-o", "-", "-"], report)]:
        got_status, got_out, got_err = run(args, stdin, cwd=work)
        check(label, (got_status, got_out, got_err) == (0, dot, b""), (got_status, got_err[:200]))
        check(label + " makes no file", files() == ["folder", "sample.dot"], files())
    check_run("-o ./-", ["--format", "dot", "-o", "./-", SAMPLE], 0, stdout=b"", cwd=work)
    dash = os.path.join(work, "-")
    check("-o ./- content", os.path.isfile(dash) and read_bytes(dash) == dot, files())

for failure in failures:
    print("FAIL", failure)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
