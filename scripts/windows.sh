#!/usr/bin/env bash
# scripts/windows.sh [VERSION]: the Windows target in one command. Installs MinGW-w64 and Wine,
# cross-builds qumo.dll with the `windows` preset's settings and runs the test suite under Wine, in
# a prefix created once in the build tree with one wineserver for the run. Without VERSION it
# builds against Debian's Dear ImGui source into build/windows; with one (for example 1.52 or
# 1.92.9b) against that release of ../shared/imgui, into build/windows-imgui-VERSION. jsoncpp is
# Debian's source either way. QUMO_JOBS sets the build's parallel jobs (default: all cores),
# QUMO_TEST_JOBS the tests' (default: QUMO_JOBS, or 6).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt-get-waiting.sh
source scripts/lib/jobs.sh

version=${1:-}
jobs=$(qumo_jobs)

bash scripts/install-windows-deps.sh

build_dir=build/windows
[ -z "$version" ] || build_dir=build/windows-imgui-$version
deps_dir=$build_dir/deps
mkdir -p "$deps_dir"

# Debian's source packages, unpacked once per build tree; `imgui` and `jsoncpp` name them.
fetch_source() {  # source package, link name
  if [ ! -e "$deps_dir/$2" ]; then
    (cd "$deps_dir" && apt_get source -qq "$1" >/dev/null 2>&1) || { echo "apt-get source $1 failed" >&2; exit 1; }
    local unpacked
    unpacked=$(cd "$deps_dir" && ls -d "$1"-*/ | head -n 1)
    ln -sfn "${unpacked%/}" "$deps_dir/$2"
  fi
}
fetch_source libjsoncpp jsoncpp

if [ -z "$version" ]; then
  fetch_source imgui imgui
  cmake --preset windows
else
  # The preset's settings in a build tree of this release's own; the release's archive wins over
  # the preset's Debian source tree.
  cmake --preset windows -B "$build_dir" -DQUMO_IMGUI_VERSION="$version" -DQUMO_IMGUI_SOURCE_DIR= \
        -DQUMO_JSONCPP_SOURCE_DIR="$PWD/$deps_dir/jsoncpp"
fi
cmake --build "$build_dir" -j "$jobs"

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
# Wine's process exit, outside our code, or (seen once on 1.49) fails in Wine's start before the
# program prints a line; such a test gets one more run (a real failure fails twice).
# The `windows` test preset's settings, for whichever build tree this is.
ctest --test-dir "$build_dir" --output-on-failure -j "$(qumo_jobs "${QUMO_TEST_JOBS:-}" 6)" --repeat until-pass:2 --timeout 60
