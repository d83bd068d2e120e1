#!/usr/bin/env python3
"""Start to first presented frame: the shipped game (game/) against LÖVE's empty program
(bench/love_empty/), in turns, under one virtual X server.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/startup.py BUILD/vessin [REPS] \\
        [--before OTHER/vessin] [--hold SECONDS]

Each program is timed from just before it is started to the moment its first-frame line comes:
  ours   "[Logo] Faded in 0%": the shipped logo script's first Update, which runs in the pass after
         the one that loaded the scene and drew and presented the first frame (an upper bound by
         one pass: the wait for the next fixed step and that pass's input and scripts);
  LÖVE   "first frame presented": printed by its second love.update, after its first present;
  LÖVE fullscreen: the same, with the window switched to desktop full screen in love.load, as
         our engine switches its window at start.
Peak memory is the process's VmHWM at that line and, with --hold, after holding our runs that
long (LÖVE's empty program quits at its line). Our engine runs in a temporary copy of game/ (it writes files back at shutdown) and is
ended with SIGTERM; the order of the programs rotates every repetition.
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = os.path.join(os.path.dirname(HERE), "game")
TIMEOUT = 120.0


def peak_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def run(command, cwd, marker, hold):
    """Seconds to the marker line, peak KiB there, peak KiB after the hold."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL)
    seen = threading.Event()
    found = {}

    def read():
        for raw in child.stdout:
            if not seen.is_set() and marker in raw.decode(errors="replace"):
                found["seconds"] = time.monotonic() - start
                found["peak"] = peak_kib(child.pid)
                seen.set()
        seen.set()

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    seen.wait(TIMEOUT)
    held = None
    if "seconds" in found and hold > 0:
        time.sleep(hold)
        held = peak_kib(child.pid)
    if child.poll() is None:
        child.send_signal(signal.SIGTERM)
    try:
        child.wait(30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    reader.join(5)
    if "seconds" not in found:
        raise SystemExit(f"no line {marker!r} from {' '.join(command)}")
    return found["seconds"], found["peak"], held


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("engine", help="the vessin program (Release build)")
    parser.add_argument("reps", nargs="?", type=int, default=10)
    parser.add_argument("--before", help="a second vessin program, e.g. a build of an older commit")
    parser.add_argument("--hold", type=float, default=0.0,
                        help="seconds to keep each run going after its first frame, for peak memory")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vessin_startup_")
    try:
        programs = []
        for name, binary in (("ours", args.engine), ("before", args.before)):
            if not binary:
                continue
            folder = os.path.join(work, name)
            shutil.copytree(GAME, folder)
            programs.append((name, [os.path.abspath(binary)], folder, "[Logo] Faded in 0%"))
        love = os.path.join(HERE, "love_empty")
        programs.append(("LÖVE", ["love", love], work, "first frame presented"))
        programs.append(("LÖVE fullscreen", ["love", love, "fullscreen"], work,
                         "first frame presented"))

        results = {name: [] for name, *_ in programs}
        for rep in range(args.reps):
            with open("/proc/loadavg") as loadavg:
                load = loadavg.read().split()[0]
            turn = programs[rep % len(programs):] + programs[:rep % len(programs)]
            line = []
            for name, command, cwd, marker in turn:
                seconds, peak, held = run(command, cwd, marker, args.hold)
                results[name].append((seconds, peak, held))
                line.append(f"{name} {seconds * 1000:.0f} ms")
            print(f"rep {rep + 1} load {load}: " + ", ".join(line), flush=True)

        print("\nmedians over", args.reps, "repetitions:")
        reference = statistics.median(s for s, _, _ in results["LÖVE"])
        for name, runs in results.items():
            seconds = statistics.median(s for s, _, _ in runs)
            peak = statistics.median(p for _, p, _ in runs if p) / 1024
            text = f"  {name:16} {seconds * 1000:7.0f} ms  {seconds / reference:5.2f}x LÖVE" \
                   f"  peak at first frame {peak:6.1f} MiB"
            helds = [h for _, _, h in runs if h]
            if helds:
                text += f", after {args.hold:g} s {statistics.median(helds) / 1024:6.1f} MiB"
            print(text)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
