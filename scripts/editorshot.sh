#!/usr/bin/env bash
# Takes the README's picture of the editor: runs the editor on a copy of the shipped game under
# Xvfb, opens the logo scene through Ctrl+O, selects its logo in the hierarchy and saves the screen
# to docs/editor.png. VESSIN_BIN names another build of the program (default: the Release build).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
bin=${VESSIN_BIN:-}
if [ -z "$bin" ]; then
  cmake -S "$top" -B "$top/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVESSIN_TESTS=OFF -DVESSIN_BENCH=OFF >/dev/null
  cmake --build "$top/build/release" --target vessin
  bin="$top/build/release/vessin"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$top/game" "$work/game"

cat >"$work/drive.sh" <<DRIVE
set -euo pipefail
cd "$work/game"
SDL_AUDIODRIVER=dummy "$bin" --editor >"$work/out.txt" 2>&1 &
pid=\$!
# Keys and clicks are held long enough for a slow frame to see them.
hold() { xdotool keydown "\$1" sleep 1.5 keyup "\$1"; }
xdotool search --sync --onlyvisible --name Vessin windowfocus --sync
sleep 3
xdotool mousemove 640 360
hold ctrl+o
sleep 1.5
xdotool type --delay 60 scene/logo.scene
hold Return
sleep 2
xdotool mousemove 42 70 mousedown 1 sleep 0.5 mouseup 1
sleep 2
import -window root "$top/docs/editor.png"
kill -TERM \$pid
wait \$pid
DRIVE
xvfb-run -a -s "-screen 0 1280x720x24" bash "$work/drive.sh"
echo "Wrote docs/editor.png"
