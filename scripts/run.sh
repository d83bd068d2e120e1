#!/usr/bin/env bash
# Builds the engine (Release) and runs it on the shipped game. Extra arguments go to the program.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVESSIN_TESTS=OFF -DVESSIN_BENCH=OFF >/dev/null
cmake --build "$top/build/release" --target vessin
cd "$top/game"
exec "$top/build/release/vessin" "$@"
