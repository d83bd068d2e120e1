#!/usr/bin/env python3
"""Runs bench_physics and its reference bench_box2d in turns, so that both see the same machine
load, and prints the median time per step of each body count, the ratios, and the load average.
A third program, an earlier build of bench_physics, joins the turns when given.

    python3 bench/physicsrounds.py build/bench/bench 5 [earlier/bench_physics]
"""
import json
import statistics
import subprocess
import sys


def run(program):
    """The time per step of every body count, in microseconds, from one run of the program."""
    command = [program, "--benchmark_format=json", "--benchmark_filter=BowlSteps"]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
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
    programs = {"ours": folder + "/bench_physics", "box2d": folder + "/bench_box2d"}
    if len(sys.argv) > 3:
        programs["before"] = sys.argv[3]
    figures = {name: {} for name in programs}
    loads = []
    for r in range(rounds):
        # The order rotates, so that no program always runs first.
        names = list(programs)
        for name in names[r % len(names):] + names[:r % len(names)]:
            loads.append(load_average())
            for bodies, step in run(programs[name]).items():
                figures[name].setdefault(bodies, []).append(step)
    print(f"{rounds} rounds; load average {min(loads):.1f} to {max(loads):.1f}")
    shown = [name for name in ("before", "ours") if name in programs]
    print("| Bodies | " + " | ".join(f"{n}: time per step | {n} / Box2D" for n in shown) +
          " | Box2D: time per step |")
    print("|---" * (2 * len(shown) + 2) + "|")
    medians = {name: {b: statistics.median(v) for b, v in figures[name].items()}
               for name in programs}
    for bodies in sorted(medians["box2d"]):
        reference = medians["box2d"][bodies]
        cells = []
        for name in shown:
            mine = medians[name][bodies]
            cells += [f"{mine:.0f} us", f"{mine / reference:.2f} x"]
        print(f"| {bodies} | " + " | ".join(cells) + f" | {reference:.0f} us |")
    for name in shown + ["box2d"]:
        if 2000 in medians[name] and 4000 in medians[name]:
            print(f"{name}: 4000 over 2000 bodies: "
                  f"{medians[name][4000] / medians[name][2000]:.2f}")


if __name__ == "__main__":
    main()
