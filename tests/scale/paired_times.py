#!/usr/bin/env python3
"""Times whole processes in turn and prints each against a yardstick.

    paired_times.py RUNS YARDSTICK NAME=COMMAND [NAME=COMMAND ...]

Each round runs the yardstick and then every command once, so a machine whose
speed drifts (a shared one) moves all of them alike; a command's ratio is taken
within each round and the median of the rounds printed, with the median wall
time and the largest resident size of the command's processes. A command is a
shell line ("sh -c"), its output thrown away; one that fails stops the run.
"""

import os
import statistics
import subprocess
import sys
import time


def run_once(command):
    """Wall seconds and peak resident MiB of one run of `command`."""
    start = time.perf_counter()
    child = subprocess.Popen(
        ["sh", "-c", command if any(c in command for c in "|;") else "exec " + command],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.PIPE,
    )
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    errors = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if child.returncode != 0:
        sys.exit(f"paired_times: {command!r} exited {child.returncode}\n{errors}")
    # ru_maxrss is in KiB on Linux; a pipeline reports its largest process.
    return wall, usage.ru_maxrss / 1024.0


def main(argv):
    if len(argv) < 4:
        sys.exit(__doc__)
    runs = int(argv[1])
    yardstick = argv[2]
    commands = [item.split("=", 1) for item in argv[3:]]
    walls = {name: [] for name, _ in commands}
    ratios = {name: [] for name, _ in commands}
    peaks = {name: 0.0 for name, _ in commands}
    yardstick_walls = []
    # One round first, not counted: the files into the page cache.
    for _ in range(runs + 1):
        base, _ = run_once(yardstick)
        yardstick_walls.append(base)
        for name, command in commands:
            wall, peak = run_once(command)
            walls[name].append(wall)
            ratios[name].append(wall / base)
            peaks[name] = max(peaks[name], peak)
    print(f"yardstick {statistics.median(yardstick_walls[1:]):.4f} s: {yardstick}")
    for name, _ in commands:
        print(
            f"{name:<28} {statistics.median(walls[name][1:]):.4f} s"
            f"  {statistics.median(ratios[name][1:]):6.2f}x the yardstick"
            f"  peak {peaks[name]:.1f} MiB"
        )


if __name__ == "__main__":
    main(sys.argv)
