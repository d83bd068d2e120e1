#!/usr/bin/env bash
# Builds the engine with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test
# with ctest inside one virtual X server. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/test"
"$top/scripts/deps.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DVESSIN_SANITIZE=ON >/dev/null
cmake --build "$build"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
jobs=$(nproc)
# LeakSanitizer's tracer now and then crashes at exit ("Tracer caught signal 11") while GL driver
# or audio threads run. A test that failed only that way (its checks all passed) is run again, up
# to two more times; any other failure fails the run at once.
tracer_text="Tracer caught signal 11"
junit="$build/Testing/results.xml"
failed_log="$build/Testing/Temporary/LastTestsFailed.log"
run_tests() {
  rm -f "$junit"
  xvfb-run -a -s "-screen 0 1280x720x24" \
    ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$jobs" \
      --test-output-size-failed 10000000 --output-junit "$junit" "$@"
}
# The names of the tests whose output in the JUnit file holds the tracer's crash and no failed check.
tracer_crashes() {
  awk -v text="$tracer_text" '
    /<testcase / { match($0, /<testcase name="[^"]*"/); name = substr($0, RSTART + 16, RLENGTH - 17) }
    index($0, text) { crashed[name] = 1 }
    index($0, "[  FAILED  ]") { checks_failed[name] = 1 }
    END { for (name in crashed) if (!(name in checks_failed)) print name }' "$junit" | sort -u
}
tries=1
rm -f "$failed_log"
run_tests && exit 0
while true; do
  [ -f "$failed_log" ] || { echo "ctest failed before any test ran" >&2; exit 1; }
  other=$(cut -d: -f2- "$failed_log" | sort -u | comm -23 - <(tracer_crashes))
  if [ -n "$other" ]; then
    echo "Failed tests:" >&2
    echo "$other" >&2
    exit 1
  fi
  if [ "$tries" -ge 3 ]; then
    echo "The leak checker's tracer crashed $tries times in a row." >&2
    exit 1
  fi
  tries=$((tries + 1))
  echo "Running again after the leak checker's tracer crash:"
  cut -d: -f2- "$failed_log"
  run_tests --rerun-failed && exit 0
done
