#!/usr/bin/env bash
# Makes the machine busy the way a shared CI machine is: one CPU-bound loop per core (nproc, or
# the count given with -n). With a command, runs it under that load, then stops the loops and
# prints the command's wall time and the lowest, mean and highest one-minute load average seen
# while it ran (sampled every 10 s); exits with the command's status. Without a command, keeps
# the loops until it is interrupted. It ends only what it started, by pid.
#
#   tests/tools/load.sh                                   # busy until Ctrl+C
#   tests/tools/load.sh ctest --test-dir build/test -j12  # a command under load
#   tests/tools/load.sh -n 4 ...                          # four loops
set -uo pipefail

loops=$(nproc)
if [ "${1:-}" = "-n" ]; then
  loops=$2
  shift 2
fi

samples=$(mktemp)
pids=()
stop() {
  if [ ${#pids[@]} -gt 0 ]; then
    kill "${pids[@]}" 2>/dev/null
    wait "${pids[@]}" 2>/dev/null
  fi
  pids=()
  rm -f "$samples"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

for ((i = 0; i < loops; i++)); do
  bash -c 'while :; do :; done' &
  pids+=($!)
done
echo "load.sh: ${loops} busy loops (pids ${pids[*]})" >&2

if [ $# -eq 0 ]; then
  # The loops never end; a signal ends the wait, and the trap the loops.
  wait "${pids[@]}"
  exit 0
fi

bash -c 'while :; do cut -d" " -f1 /proc/loadavg; sleep 10; done' >"$samples" &
pids+=($!)
start=$(date +%s)
"$@"
status=$?
end=$(date +%s)
load=$(awk 'NR == 1 { lo = hi = $1 } { s += $1; if ($1 < lo) lo = $1; if ($1 > hi) hi = $1 }
  END { if (NR) printf "%.1f / %.1f / %.1f", lo, s / NR, hi }' "$samples")
echo "load.sh: wall time $((end - start)) s; load average (1 min, low / mean / high): ${load}" >&2
exit "$status"
