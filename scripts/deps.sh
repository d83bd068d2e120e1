#!/usr/bin/env bash
# Installs the Debian packages the build needs and builds the Lua runtime into build/luajit; does
# nothing when both are there already. "scripts/deps.sh assert" also builds the runtime with its
# own assertions on into build/luajit-assert, for the fuzz targets: built with their compiler
# (clang 14) and its coverage instrumentation, so that the fuzzer also sees the paths it takes
# through the Lua compiler.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

packages=(
  g++ cmake ninja-build pkg-config make xz-utils patch
  libsdl2-dev libglew-dev libgl-dev libglm-dev nlohmann-json3-dev libstb-dev
  libfreetype-dev libimgui-dev libx11-dev libgtest-dev googletest libbenchmark-dev
  xvfb xauth fonts-dejavu-core
  # The editor's black-box tests type and click through xdotool; scripts/editorshot.sh takes its
  # screenshot with import.
  xdotool imagemagick
  # Only the physics benchmark's reference links it.
  libbox2d-dev
  # The fuzz targets (scripts/fuzz.sh).
  clang-14 libclang-rt-14-dev
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The Lua runtime: the LuaJIT source of Debian's current stable release, built static, with our
# patches (scripts/luajit/*.patch, applied in name order) for faults that plain script text hits
# in the compiler. Older packaged runtimes crash on plain script text, so there is no fall back to
# one of them.
luajit_version=2.1.0+openresty20250117
luajit_suite=trixie
luajit_sha256=99ad5fdfa85e08a291454f797f625fbb53f4d2129cac063922255a1fe34ccf1c
luajit_patches=("$top"/scripts/luajit/*.patch)
patches_sha256=$(cat "${luajit_patches[@]}" | sha256sum | cut -c1-16)
# Folder, extra defines and extra make arguments of each build.
builds=("$top/build/luajit" "" "")
if [ "${1:-}" = assert ]; then
  builds+=("$top/build/luajit-assert" "-DLUA_USE_ASSERT -DLUA_USE_APICHECK"
    "CC=clang-14 TARGET_CFLAGS=-fsanitize=fuzzer-no-link TARGET_LDFLAGS=-fsanitize=fuzzer-no-link")
fi
# A build is redone when the source, a patch or its extra arguments change.
stamp() { # folder, extra defines, extra make arguments
  local extra=""
  [ -n "$2$3" ] && extra=-$(echo "$2 $3" | sha256sum | cut -c1-8)
  echo "$1/built-from-$luajit_sha256-amalg-patches-$patches_sha256$extra"
}
missing_builds=()
for ((i = 0; i < ${#builds[@]}; i += 3)); do
  [ -f "$(stamp "${builds[@]:i:3}")" ] && [ -f "${builds[i]}/lib/libluajit-5.1.a" ] ||
    missing_builds+=("${builds[@]:i:3}")
done
[ ${#missing_builds[@]} -eq 0 ] && exit 0

fail() { echo "deps: LuaJIT $luajit_version: $*" >&2; exit 1; }

# The mirror is the one this machine's apt already uses; the source list and its index stay in a
# folder of our own, so the machine's apt set-up is not changed.
mirror() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && awk 'tolower($1)=="uris:" { print $2; exit }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && awk '$1=="deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' "$f"
  done
  return 0
}
uri=$(mirror | grep -v -i security | head -n 1 || true)
[ -n "$uri" ] || fail "this machine's apt has no Debian mirror configured"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial"
: >"$work/none.list"
printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
  "$uri" "$luajit_suite" >"$work/parts/luajit.sources"
# apt's downloader runs as _apt; it needs to reach the folder it writes into.
chmod 755 "$work"
apt_private=(-o Dir::Etc::SourceList="$work/none.list" -o Dir::Etc::SourceParts="$work/parts"
  -o Dir::State::Lists="$work/lists" -o Dir::Cache="$work/cache")

echo "Fetching the LuaJIT $luajit_version source from $uri ($luajit_suite)"
$sudo apt-get "${apt_private[@]}" update -qq >"$work/apt.log" 2>&1 ||
  fail "the source index of $luajit_suite could not be read: $(tail -n 1 "$work/apt.log")"
orig=$(apt-get "${apt_private[@]}" source --print-uris luajit 2>/dev/null |
  awk -v v="$luajit_version" '$2 == "luajit_" v ".orig.tar.xz" { gsub("\047", "", $1); print $1 }')
[ -n "$orig" ] || fail "$luajit_suite no longer lists this version's source"
$sudo /usr/lib/apt/apt-helper download-file "$orig" "$work/luajit.orig.tar.xz" >"$work/get.log" 2>&1 ||
  fail "the source could not be downloaded: $(tail -n 1 "$work/get.log")"
echo "$luajit_sha256  $work/luajit.orig.tar.xz" | sha256sum -c --status ||
  fail "the source does not match its pinned checksum $luajit_sha256"

for ((i = 0; i < ${#missing_builds[@]}; i += 3)); do
  luajit_dir=${missing_builds[i]}
  # Each build from a fresh copy of the source: make leaves its objects in the source tree.
  rm -rf "$work/src"
  mkdir "$work/src"
  tar -xJf "$work/luajit.orig.tar.xz" -C "$work/src" --strip-components=1
  for p in "${luajit_patches[@]}"; do
    patch -d "$work/src" -p1 --forward --quiet <"$p" >"$work/patch.log" 2>&1 ||
      { cat "$work/patch.log" >&2; fail "the patch $(basename "$p") does not apply"; }
  done
  echo "Building LuaJIT $luajit_version into $luajit_dir"
  rm -rf "$luajit_dir"
  # Static, 64-bit GC, the JIT compiler on: as the engine runs scripts. One translation unit
  # (amalg), as Debian builds it: the C API calls every binding makes are measurably slower file by
  # file.
  # shellcheck disable=SC2086 # the extra make arguments are words
  make -C "$work/src" -j "$(nproc)" amalg BUILDMODE=static \
    XCFLAGS="-DLUAJIT_ENABLE_GC64 ${missing_builds[i + 1]}" ${missing_builds[i + 2]} \
    PREFIX="$luajit_dir" >"$work/make.log" 2>&1 ||
    { tail -n 20 "$work/make.log" >&2; fail "the build failed"; }
  make -C "$work/src" install PREFIX="$luajit_dir" BUILDMODE=static >>"$work/make.log" 2>&1 ||
    { tail -n 20 "$work/make.log" >&2; fail "the install into $luajit_dir failed"; }
  touch "$(stamp "${missing_builds[@]:i:3}")"
done
