#!/usr/bin/env bash
# Installs the Debian packages the build needs; does nothing when they are all present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libglew-dev libgl-dev libglm-dev nlohmann-json3-dev libstb-dev
  libfreetype-dev libimgui-dev libx11-dev libgtest-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  # The editor's black-box tests type and click through xdotool and take screenshots with import.
  xdotool imagemagick
  # Only the physics benchmark's reference links it.
  libbox2d-dev
  # The fuzz targets (scripts/fuzz.sh).
  clang-14 libclang-rt-14-dev
)
# Either LuaJIT development package will do.
luajit=libluajit2-5.1-dev

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if ! installed libluajit2-5.1-dev && ! installed libluajit-5.1-dev; then missing+=("$luajit"); fi

[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
