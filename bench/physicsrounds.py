#!/usr/bin/env python3
"""Runs bench_physics and its reference bench_box2d in turns, so that both see the same machine
load, and prints the median time per step of each body count, the ratios, and the load average.

    python3 bench/physicsrounds.py build/bench/bench 5
"""
import json
import statistics
import subprocess
import sys


def run(program):
    """The time per step of every body count, in microseconds, from one run of the program."""
    out = subprocess.run([program, "--benchmark_format=json"], check=True,
                         capture_output=True, text=True).stdout
    steps = {}
    for entry in json.loads(out)["benchmarks"]:
        bodies = int(entry["name"].split("/")[1])
        steps[bodies] = entry["step"] * 1e6
    return steps


def load_average():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    ours, box2d, loads = {}, {}, []
    for r in range(rounds):
        # The order alternates, so that neither program always runs first.
        pair = [("ours", ours), ("box2d", box2d)]
        for name, figures in pair if r % 2 == 0 else reversed(pair):
            loads.append(load_average())
            program = folder + ("/bench_physics" if name == "ours" else "/bench_box2d")
            for bodies, step in run(program).items():
                figures.setdefault(bodies, []).append(step)
    print(f"{rounds} rounds; load average {min(loads):.1f} to {max(loads):.1f}")
    print("| Bodies | Ours: time per step | Box2D: time per step | Ratio |")
    print("|---|---|---|---|")
    medians = {}
    for bodies in sorted(ours):
        a = statistics.median(ours[bodies])
        b = statistics.median(box2d[bodies])
        medians[bodies] = a
        print(f"| {bodies} | {a:.0f} us | {b:.0f} us | {a / b:.2f} x |")
    if 2000 in medians and 4000 in medians:
        print(f"Ours at 4000 over ours at 2000: {medians[4000] / medians[2000]:.2f}")


if __name__ == "__main__":
    main()
