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

# The GL driver is loaded and unloaded with every window a test opens; tracking the dynamic TLS
# of such libraries leaves stale ranges that crash the leak checker's tracer at exit ("Tracer
# caught signal 11"). Their leaks are suppressed anyway, so that TLS is not tracked.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_init_order=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
xvfb-run -a -s "-screen 0 1280x720x24" \
  ctest --test-dir "$build" --output-on-failure --timeout 300 -j "$(nproc)" \
    --test-output-size-failed 10000000
