#!/usr/bin/env bash
# Builds the libFuzzer targets (clang 14, AddressSanitizer, linked with the Lua runtime built with
# its own assertions on) in build/fuzz and runs each for a fixed number of inputs, seeded from the
# shipped game's files. Usage: scripts/fuzz.sh [runs] (default 2000 per target). New inputs go to
# a temporary corpus, never into game/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build/fuzz"
runs="${1:-2000}"
# A fixed seed makes the short run repeatable; give another (FUZZ_SEED=0 is random) to explore.
fuzz_seed="${FUZZ_SEED:-1}"
"$top/scripts/deps.sh" assert
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS="-O1 -g" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVESSIN_LUAJIT_DIR="$top/build/luajit-assert" \
  -DVESSIN_FUZZ=ON -DVESSIN_TESTS=OFF -DVESSIN_BENCH=OFF >/dev/null
targets="config scene prefab model png script scriptjit wav ogg anim atlas font audioconfig"
cmake --build "$build" -j "$(nproc)" --target $(for t in $targets; do echo "${t}_fuzz"; done)

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
seed() { # target, files...
  local target=$1; shift
  mkdir -p "$corpus/$target"
  for f in "$@"; do cp "$f" "$corpus/$target/"; done
}
game="$top/game"
seed config "$game"/config/*.config
seed scene "$game"/resource/scene/*.scene "$top"/tests/fixtures/scenes/*.scene
# The game ships no prefab or model yet: a prefab is one object of a scene.
python3 -c 'import json,sys; print(json.dumps(json.load(open(sys.argv[1]))["Scene"][0]))' \
  "$game/resource/scene/logo.scene" >"$corpus/object.prefab"
seed prefab "$corpus/object.prefab"
seed model "$top"/fuzz/seeds/model/*.json
seed png $(find "$game/resource" -name '*.png')
seed script $(find "$game/resource/scripts" -name '*.lua') "$top"/fuzz/seeds/script/*.lua
# The compiler target also gets loops of what the compiler has got wrong before.
seed scriptjit $(find "$game/resource/scripts" -name '*.lua') "$top"/fuzz/seeds/script/*.lua \
  "$top"/fuzz/seeds/scriptjit/*.lua
seed wav $(find "$game/resource" -name '*.wav')
seed ogg $(find "$game/resource" -name '*.ogg')
# The shipped sounds also as tools leave them: cut short, lengths never written, tags appended.
python3 "$top/scripts/soundseeds.py" "$game/resource/sounds/bump.wav" \
  "$game/resource/sounds/logo_theme.ogg" "$corpus/wav" "$corpus/ogg"
seed anim $(find "$game/resource" -name '*.anim')
# The game ships no atlas, and its audio settings are written only when changed.
seed atlas "$top"/fuzz/seeds/atlas/*.atlas
seed font $(find "$game/resource/font" -name '*.ttf')
seed audioconfig "$top"/fuzz/seeds/audioconfig/*.json

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
for target in $targets; do
  echo "fuzz: $target ($runs inputs)"
  "$build/fuzz/${target}_fuzz" -runs="$runs" -seed="$fuzz_seed" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=0 "$corpus/$target" 2>"$corpus/$target.log" ||
    { tail -n 60 "$corpus/$target.log"; exit 1; }
done
echo "fuzz: every target ran clean"
