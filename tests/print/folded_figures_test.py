"""The folded stacks give each function back its figures as the report
printed them: for every function with at least 2% of the run's time, the
weights of the lines through it add up to its self + children and those of
the lines ending in it to its self, within 3% of the run + 0.02 s; and
--root F, --callers F and --hide keep the whole (F's total, the run's).

Usage: folded_figures_test.py TOOL REPORT
"""
import json
import re
import subprocess
import sys

TOOL, REPORT = sys.argv[1:3]
failures = []


def check(label, condition, detail=""):
    if not condition:
        failures.append(f"{label}: {detail}")


def run(args):
    done = subprocess.run([TOOL] + args + [REPORT], capture_output=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{args}: status {done.returncode}: {done.stderr[:300]!r}")
    return done.stdout


def folded(args=()):
    """{name: seconds through}, {name: seconds ending}, seconds in all."""
    through, ending, total = {}, {}, 0
    for line in run(["--format", "folded", *args]).decode("utf-8").splitlines():
        stack, weight = line.rsplit(" ", 1)
        seconds = int(weight) / 1e6
        frames = stack.split(";")
        total += seconds
        ending[frames[-1]] = ending.get(frames[-1], 0) + seconds
        for name in set(frames):
            through[name] = through.get(name, 0) + seconds
    return through, ending, total


model = json.loads(run(["--json"]))
functions = [f for f in model["functions"] if not f["cycle_whole"]]
through, ending, run_seconds = folded()
tolerance = 0.03 * run_seconds + 0.02
if model["flat_profile"]:
    cumulative = model["flat_profile"][-1]["cumulative_seconds"]
    check("the lines hold the run", abs(run_seconds - cumulative) < 0.01, (run_seconds, cumulative))
worst = 0
for f in functions:
    printed = f["self_seconds"] + (f["children_seconds"] or 0)
    if printed < 0.02 * run_seconds:
        continue
    name = f["name"].replace(";", "\uff1b")
    off_total = abs(through.get(name, 0) - printed)
    off_self = abs(ending.get(name, 0) - f["self_seconds"])
    worst = max(worst, off_total / tolerance, off_self / tolerance)
    check(f"{f['name']}: total", off_total <= tolerance, (through.get(name, 0), printed))
    check(f"{f['name']}: self", off_self <= tolerance, (ending.get(name, 0), f["self_seconds"]))

# The heaviest function below main, as a root and bottom up: its total.
heaviest = max((f for f in functions if f["parents"]),
               key=lambda f: f["self_seconds"] + (f["children_seconds"] or 0))
printed = heaviest["self_seconds"] + (heaviest["children_seconds"] or 0)
for option in ("--root", "--callers"):
    lines, _, whole = folded([option, heaviest["name"]])
    check(f"{option} {heaviest['name']}: its total", abs(whole - printed) <= 0.01 + 0.01 * printed,
          (whole, printed))
_, _, hidden = folded(["--hide", "^" + re.match(r"[\w:]*", heaviest["name"]).group(0)])
check("--hide keeps the run", abs(hidden - run_seconds) < 1e-5, (hidden, run_seconds))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print(f"folded figures of {REPORT}: ok; worst {worst:.2f} of the tolerance")
