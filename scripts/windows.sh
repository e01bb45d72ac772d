#!/usr/bin/env bash
# scripts/windows.sh [VERSION]: the Windows target in one command. Installs MinGW-w64 and Wine,
# cross-builds qumo.dll with the `windows` preset's settings and runs the test suite under Wine, in
# a prefix created once in the build tree with one wineserver for the run. Without VERSION it
# builds against Debian's Dear ImGui source into build/windows; with one (for example 1.52 or
# 1.92.9b) against that release of ../shared/imgui, into build/windows-imgui-VERSION. A build
# variant of scripts/lib/imgui-releases.sh may follow (1.86+player: as the release zip of 1.86 is
# built, the tree the zip comes from). jsoncpp is Debian's source either way. QUMO_JOBS sets the
# build's parallel jobs (default: all cores), QUMO_TEST_JOBS the tests' (default: QUMO_JOBS, or 6),
# QUMO_WINEPREFIX another prefix to run in (CI's stages, one after the other, share one). The Wine
# steps before the tests each get a second attempt (scripts/lib/wine-steps.sh); their output stays in
# the build tree, wine-*.log. QUMO_SPLIT_CORE=1 builds and tests the universal package's split
# build of the release instead (qumo.dll beside qumo-core-<version>.dll), in
# build/windows-split-imgui-VERSION. QUMO_D3D11_TESTS=off leaves out the tests through the
# Direct3D 11 host.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt-get-waiting.sh
source scripts/lib/imgui-releases.sh
source scripts/lib/jobs.sh
source scripts/lib/wine-steps.sh

version=${1:-}
jobs=$(qumo_jobs)

bash scripts/install-windows-deps.sh

split=()
build_dir=build/windows
[ -z "$version" ] || build_dir=build/windows-imgui-$version
if [ "${QUMO_SPLIT_CORE:-0}" = 1 ]; then
  [ -n "$version" ] || { echo "QUMO_SPLIT_CORE=1 needs a release" >&2; exit 1; }
  split=(-DQUMO_SPLIT_CORE=ON)
  build_dir=build/windows-split-imgui-$version
fi
deps_dir=$build_dir/deps
mkdir -p "$deps_dir"
prefix=${QUMO_WINEPREFIX:-$PWD/$build_dir/wineprefix}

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
  cmake --preset windows -DQUMO_WINEPREFIX="$prefix"
else
  # The preset's settings in a build tree of this release's own; the release's archive wins over
  # the preset's Debian source tree.
  mapfile -t build_options < <(imgui_build_options "$version")
  [ ${#build_options[@]} -gt 0 ] || exit 1
  cmake --preset windows -B "$build_dir" "${build_options[@]}" -DQUMO_IMGUI_SOURCE_DIR= \
        -DQUMO_WINEPREFIX="$prefix" -DQUMO_JSONCPP_SOURCE_DIR="$PWD/$deps_dir/jsoncpp" "${split[@]}"
fi
cmake --build "$build_dir" -j "$jobs"

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
create_wine_prefix "$build_dir"
# The Direct3D 11 host's tests draw into windows: a virtual X display of the run's own, whose
# number Xvfb chooses, set before Wine's services start.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
# The run's wineserver and display go when the run ends.
trap '"$wineserver" --kill >/dev/null 2>&1 || true; kill "$xvfb_pid" 2>/dev/null || true' EXIT
start_wine "$build_dir"
# Now and then a test program under Wine hangs on its way out after its tests have passed, in
# Wine's process exit, outside our code, or (seen once on 1.49) fails in Wine's start before the
# program prints a line; such a test gets one more run (a real failure fails twice).
# The `windows` test preset's settings, for whichever build tree this is.
skip=()
[ "${QUMO_D3D11_TESTS:-on}" != off ] || skip=(-LE d3d11)
ctest --test-dir "$build_dir" --output-on-failure -j "$(qumo_jobs "${QUMO_TEST_JOBS:-}" 6)" --repeat until-pass:2 --timeout 60 "${skip[@]}"
