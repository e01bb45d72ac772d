#!/usr/bin/env bash
# The Windows target in one command: installs MinGW-w64 and Wine, fetches Debian's Dear ImGui and
# jsoncpp sources into the build tree, cross-builds qumo.dll (the `windows` preset) and runs the
# test suite under Wine, in a prefix created once in the build tree with one wineserver for the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt-get-waiting.sh

bash scripts/install-windows-deps.sh

build_dir=build/windows
deps_dir=$build_dir/deps
mkdir -p "$deps_dir"

# Debian's source packages, unpacked once; `imgui` and `jsoncpp` name them for the preset.
fetch_source() {  # source package, link name
  if [ ! -e "$deps_dir/$2" ]; then
    (cd "$deps_dir" && apt_get source -qq "$1" >/dev/null 2>&1) || { echo "apt-get source $1 failed" >&2; exit 1; }
    local unpacked
    unpacked=$(cd "$deps_dir" && ls -d "$1"-*/ | head -n 1)
    ln -sfn "${unpacked%/}" "$deps_dir/$2"
  fi
}
fetch_source imgui imgui
fetch_source libjsoncpp jsoncpp

cmake --preset windows
cmake --build --preset windows -j "$(nproc)"

export WINEPREFIX="$PWD/$build_dir/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "creating the Wine prefix in $WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" --wait
fi

# One persistent wineserver serves every test program; it goes when the run ends. Wine's own
# services start with the first program and would hold on to its output, so a first program
# with its output elsewhere starts them before the tests.
"$wineserver" --persistent 2>/dev/null || true  # or one is running for this prefix already
trap '"$wineserver" --kill >/dev/null 2>&1 || true' EXIT
"$wine" wineboot >/dev/null 2>&1 </dev/null
# Now and then a test program under Wine hangs on its way out after its tests have passed, in
# Wine's process exit, outside our code; such a test gets one more run (a real failure fails twice).
ctest --preset windows --repeat until-pass:2 --timeout 60
