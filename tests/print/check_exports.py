"""The exports of calltree-print read by their real clients.

callgrind: callgrind_annotate's self cost of every function is the report's
self time, and with --inclusive=yes its self + children, in microseconds, for
every function outside a cycle; each arc's time is within 0.01 s of what the
report printed for it and no more than its caller's self + children
(before the report rounded it). dot: `dot -Tsvg` renders every export without
a word on standard error, names hold what the report holds, and the pruning
options keep exactly the expected nodes and edges.

Usage: check_exports.py TOOL REPORT   (callgrind and dot on one report)
       check_exports.py TOOL --crafted (dot on crafted names, and its pruning)
One report a run, so that ctest checks the reports in parallel.
"""
import collections
import html
import json
import os
import re
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
WHAT = sys.argv[2]
failures = []


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def export(args, report=None, stdin=None):
    done = subprocess.run([TOOL] + args + [report or "-"], input=stdin, capture_output=True,
                          timeout=600)
    if done.returncode != 0:
        failures.append(f"{args} {report}: status {done.returncode}, {done.stderr[:300]!r}")
    return done.stdout


def annotate(path, inclusive):
    """{name: cost} as callgrind_annotate prints it for every function."""
    done = subprocess.run(["callgrind_annotate", "--threshold=100",
                           "--inclusive=" + ("yes" if inclusive else "no"), path],
                          capture_output=True, text=True, timeout=600)
    check(f"callgrind_annotate {path}", done.returncode == 0 and "WARNING" not in done.stderr,
          done.stderr[:300])
    costs = {}
    table = done.stdout.split("file:function", 1)[-1]
    for line in table.splitlines():
        match = re.match(r"^\s*([\d,]+)\s+(?:\([^)]*\)\s+)?\?\?\?:(.*)$", line)
        if match:
            costs[match.group(2)] = int(match.group(1).replace(",", ""))
    return costs


def callgrind_arcs(text):
    """{(caller index, callee index): cost} of a callgrind export."""
    arcs = {}
    caller = callee = None
    for line in text.decode("utf-8", "replace").splitlines():
        if line.startswith(("fn=(", "cfn=(")):
            number = int(line[line.index("(") + 1:line.index(")")])
            if line.startswith("fn="):
                caller = number
            else:
                callee = number
        elif callee is not None and re.match(r"^0 \d+$", line):
            arcs[(caller, callee)] = int(line[2:])
            callee = None
    return arcs


def check_arc_times(report, model, text):
    """Each arc's time within 0.01 s of what the report printed for it, and
    none above its caller's self + children (as it was before rounding)."""
    entries = {}
    for f in model["functions"]:
        entries.setdefault(f["index"], f)
    arcs = callgrind_arcs(text)
    for f in entries.values():
        if f["cycle_whole"]:
            continue
        for kid in f["children"]:
            cost = arcs.get((f["index"], kid["index"]))
            if cost is None or kid["self_seconds"] is None:
                continue
            printed = round((kid["self_seconds"] + kid["children_seconds"]) * 1e6)
            label = f"{report}: arc {f['name'][:60]} -> {kid['name'][:60]}"
            check(label, abs(cost - printed) <= 10000, f"{cost} for {printed} printed")
            if f["self_seconds"] is not None:
                inclusive = round((f["self_seconds"] + f["children_seconds"]) * 1e6)
                # Where rounding leaves no other way (every caller of a
                # function of 0.01 s printed as 0.00 s, say), up to the
                # caller's time before the report rounded it.
                check(label, cost <= inclusive + 5000, f"{cost} above the caller's {inclusive}")


def check_callgrind(report, work):
    """Checks the callgrind export of `report`; returns its number of functions."""
    model = json.loads(export(["--json"], report))
    functions = [f for f in model["functions"]
                 if not f["cycle_whole"] and f["self_seconds"] is not None]
    # Cycle members are named without gprof's " <cycle N>" (KCachegrind adds a
    # tag of its own), so a member and another function of its name share it.
    def bare(name):
        return re.sub(r" <cycle \d+>$", "", name)
    uses = collections.Counter(bare(f["name"]) for f in functions)
    path = os.path.join(work, "callgrind.out")
    text = export(["--format", "callgrind"], report)
    with open(path, "wb") as out:
        out.write(text)
    check_arc_times(report, model, text)
    tagged = re.findall(rb"^c?fn=\(\d+\) .* <cycle \d+>$", text, re.M)
    check(f"{report}: no cycle tags in names", not tagged, tagged[:3])
    self_costs = annotate(path, False)
    inclusive = annotate(path, True)
    checked = 0
    for f in functions:
        # A name two functions share is told apart by gprof's index.
        name = bare(f["name"]) + (f" [{f['index']}]" if uses[bare(f["name"])] > 1 else "")
        self_us = round(f["self_seconds"] * 1e6)
        check(f"{report}: self of {name}", self_costs.get(name, 0) == self_us,
              f"{self_costs.get(name)} != {self_us}")
        if f["cycle"] is not None:
            continue
        total_us = round((f["self_seconds"] + f["children_seconds"]) * 1e6)
        check(f"{report}: inclusive of {name}", inclusive.get(name, 0) == total_us,
              f"{inclusive.get(name)} != {total_us}")
        checked += 1
    check(f"{report}: functions checked", checked > 0, "none outside a cycle")
    return len(functions)


def render(dot_text, label):
    done = subprocess.run(["dot", "-Tsvg"], input=dot_text, capture_output=True, timeout=600)
    check(f"dot -Tsvg {label}", done.returncode == 0 and done.stderr == b"",
          done.stderr[:300])
    return done.stdout.decode("utf-8", "replace")


def graph(dot_text):
    """The node indices and (caller, callee) edges of a dot export."""
    text = dot_text.decode("utf-8")
    nodes = {int(n) for n in re.findall(r"^ +n(\d+) \[", text, re.M)}
    edges = {(int(a), int(b)) for a, b in re.findall(r"^  n(\d+) -> n(\d+) ", text, re.M)}
    return nodes, edges


def check_report(report):
    with tempfile.TemporaryDirectory() as work:
        functions = check_callgrind(report, work)
    render(export(["--format", "dot"], report), report)
    # Every function and arc, short names: laid out in seconds for the
    # small reports, in far longer for those of thousands of functions.
    if functions <= 400:
        render(export(["--format", "dot", "--short-names", "--node-threshold", "0",
                       "--edge-threshold", "0"], report), report + " (all, short names)")


def check_crafted():
    # A cycle member is named without " <cycle 1>", so it shares "ping" with
    # a static outside the cycle: both get their [N], and callgrind_annotate
    # reads them apart; the whole cycle [2] stays out.
    cycle_report = b"""index % time    self  children    called     name
                                                 <spontaneous>
[1]    100.0    0.01    0.04                 main [1]
                0.01    0.01       1/1           ping <cycle 1> [3]
                0.02    0.00       1/1           ping [5]
-----------------------------------------------
[2]     40.0    0.02    0.00       1+2     <cycle 1 as a whole> [2]
                0.01    0.00       1+1         ping <cycle 1> [3]
                0.01    0.00       1           pong <cycle 1> [4]
-----------------------------------------------
                                   1             pong <cycle 1> [4]
                0.01    0.01       1/1           main [1]
[3]     20.0    0.01    0.00       1+1       ping <cycle 1> [3]
                                   1             pong <cycle 1> [4]
-----------------------------------------------
                                   1             ping <cycle 1> [3]
[4]     20.0    0.01    0.00       1         pong <cycle 1> [4]
                                   1             ping <cycle 1> [3]
-----------------------------------------------
                0.02    0.00       1/1           main [1]
[5]     40.0    0.02    0.00       1         ping [5]
-----------------------------------------------
"""
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "callgrind.out")
        text = export(["--format", "callgrind"], stdin=cycle_report)
        with open(path, "wb") as out:
            out.write(text)
        names = dict(re.findall(rb"^c?fn=\((\d+)\) (.*)$", text, re.M))
        check("cycle names", names == {b"1": b"main", b"3": b"ping [3]", b"4": b"pong",
                                       b"5": b"ping [5]"}, names)
        costs = annotate(path, False)
        check("cycle names annotated", costs == {"main": 10000, "ping [3]": 10000, "pong": 10000,
                                                 "ping [5]": 20000}, costs)
    # Names dot must get whole whatever they hold: quotes, backslashes, angle
    # brackets, "&", UTF-8 and a byte that is not UTF-8 (shown as U+FFFD).
    odd = [b'say "hi"', b"back\\slash\\n", b"std::less<int>::operator()(int&, int&) const",
           b"caf\xc3\xa9 \xe6\x8a\xa5\xe5\x91\x8a", b"latin1 caf\xe9", b"a &amp; b"]
    report = b"[1]    100.0    1.00    0.00                 main [1]\n"
    for i, name in enumerate(odd, 2):
        report += b"                0.00    0.00       1/1           " + name + b" [%d]\n" % i
    report += b"-----------------------------------------------\n"
    svg = render(export(["--format", "dot", "--node-threshold", "0", "--edge-threshold", "0"],
                        stdin=report), "odd names")
    titles = {html.unescape(t) for t in re.findall(r'xlink:title="([^"]*)"', svg)}
    for name in odd:
        shown = name.decode("utf-8", "replace")
        check(f"dot name {shown!r}", shown in titles, sorted(titles))
    short = export(["--format", "dot", "--short-names", "--node-threshold", "0"], stdin=report)
    check("short name", b'label="std::less::operator()\\n' in short, short[:600])

    # Names past dot's limit on a quoted string (16,384 bytes, escapes counted):
    # labels and tooltips are cut and marked, and dot reads them.
    long_names = [b"x" * 20000, b"&" * 5000, b"f<" + b"T" * 17000 + b">(int)"]
    report = b"[1]    100.0    1.00    0.00                 main [1]\n"
    for i, name in enumerate(long_names, 2):
        report += b"                0.00    0.00       1/1           " + name + b" [%d]\n" % i
    report += b"-----------------------------------------------\n"
    for extra in ([], ["--short-names"]):
        svg = render(export(["--format", "dot", "--node-threshold", "0", "--edge-threshold", "0"]
                            + extra, stdin=report), f"long names {extra}")
        titles = {html.unescape(t) for t in re.findall(r'xlink:title="([^"]*)"', svg)}
        for name in long_names:
            shown = name.decode()
            check(f"long name {shown[:8]!r} {extra}",
                  any(t.endswith("\u2026") and shown.startswith(t[:-1]) and len(t) > 3000
                      for t in titles), [t[:20] for t in titles])

    # Pruning, on the sample: main [1] -> evaluate [2] -> parse_expr [6] and
    # next_token [4]; parse_expr, parse_term [7] and parse_factor [5] form cycle
    # 1; apply_op [8] and power [9] take no time.
    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples",
                          "sample", "prof.log")
    cycle_arcs = {(5, 6), (5, 5), (6, 7), (7, 5)}
    cases = [
        ([], {1, 2, 4, 5, 6, 7},
         {(1, 2), (2, 6), (2, 4), (5, 4), (6, 4), (7, 4)} | cycle_arcs),
        (["--node-threshold", "0", "--edge-threshold", "0"], {1, 2, 4, 5, 6, 7, 8, 9},
         {(1, 2), (2, 6), (2, 4), (5, 4), (5, 8), (6, 4), (6, 8), (7, 4), (7, 8), (8, 9), (9, 9)}
         | cycle_arcs),
        (["--edge-threshold", "10"], {1, 2, 4, 5, 6, 7}, {(1, 2), (2, 6), (5, 4)} | cycle_arcs),
        (["--node-threshold", "50"], {1, 2, 4, 5}, {(1, 2), (2, 4), (5, 4), (5, 5)}),
        (["--root", "parse_term <cycle 1>"], {4, 5, 6, 7}, {(5, 4), (6, 4), (7, 4)} | cycle_arcs),
        (["--root", "evaluate", "--depth", "1"], {2, 4, 6}, {(2, 6), (2, 4), (6, 4)}),
        (["--root", "evaluate", "--depth", "0"], {2}, set()),
        (["--depth", "1"], {1, 2}, {(1, 2)}),
        (["--leaf", "parse_expr <cycle 1>"], {1, 2, 5, 6, 7},
         {(1, 2), (2, 6), (5, 6), (5, 5), (6, 7), (7, 5)}),
        (["--root", "evaluate", "--leaf", "next_token"], {2, 4, 5, 6, 7},
         {(2, 6), (2, 4), (5, 4), (6, 4), (7, 4)} | cycle_arcs),
        # The root is shown even when it is under the threshold.
        (["--root", "apply_op"], {8}, set()),
        (["--root", "apply_op", "--node-threshold", "0", "--edge-threshold", "0"], {8, 9}, {(8, 9), (9, 9)}),
    ]
    for args, nodes, edges in cases:
        got_nodes, got_edges = graph(export(["--format", "dot"] + args, sample))
        check(f"nodes {args}", got_nodes == nodes, sorted(got_nodes))
        check(f"edges {args}", got_edges == edges, sorted(got_edges))


if WHAT == "--crafted":
    check_crafted()
else:
    check_report(WHAT)
for failure in failures:
    print("FAIL", failure)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
