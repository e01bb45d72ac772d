#!/usr/bin/env bash
# scripts/universal.sh [--misfit] HOST... : the package as a player has it, on Linux. Puts the
# front module and one build per release beside it into build/universal (the front qumo.so and
# qumo-builds/qumo-imgui-<release>.so, the shape of the Windows zip), taking each build from the
# matrix tree build/imgui-<release> (scripts/imgui-matrix.sh builds them): the releases of
# QUMO_UNIVERSAL_BUILDS (default: every supported release whose tree has its qumo.so). Then, for
# each HOST (a matrix tree's name such as 1.92.9b or 1.86+idx32, or `default` for build/default,
# whose host is on Debian's Dear ImGui), runs that tree's whole suite
# with its test host loading the front (QUMO_TEST_MODULE); after --misfit, the hosts that follow
# are ones that no build fits, and each must leave the module inactive: nothing drawn, mod.json as
# it was, qumo.log's one line saying that none fits. Prints a line per host; fails when any failed.
# QUMO_UNIVERSAL_JOBS: the suites' test jobs (default 4). QUMO_MATRIX_SPLIT_CORE=ON takes the split
# trees of the matrix instead, build/imgui-split-<release>, for the builds and the hosts alike, and
# puts their one core beside the builds, qumo-builds/qumo-core-<version>.so (the Windows zip's shape).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/imgui-releases.sh

root=$PWD
package=build/universal
trees=build/imgui
core=
if [ "${QUMO_MATRIX_SPLIT_CORE:-OFF}" = ON ]; then
  trees=build/imgui-split
  core=qumo-core-$(sed -n 's/^project(qumo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt).so
fi
jobs=${QUMO_UNIVERSAL_JOBS:-4}
if [ -n "${QUMO_UNIVERSAL_BUILDS:-}" ]; then
  read -ra builds <<<"$QUMO_UNIVERSAL_BUILDS"
else
  builds=()
  for release in "${supported_imgui_releases[@]}"; do
    [ ! -f "$trees-$release/src/qumo.so" ] || builds+=("$release")
  done
fi
[ ${#builds[@]} -gt 0 ] || { echo "no matrix tree with a build: run scripts/imgui-matrix.sh first" >&2; exit 1; }

rm -rf "$package" && mkdir -p "$package/qumo-builds"
front=
for release in "${builds[@]}"; do
  tree=$trees-$release
  [ -f "$tree/src/qumo.so" ] || { echo "$tree/src/qumo.so is missing" >&2; exit 1; }
  cp "$tree/src/qumo.so" "$package/qumo-builds/qumo-imgui-$release.so"
  [ -n "$front" ] || front=$tree/universal/qumo.so
done
cp "$front" "$package/qumo.so"
[ -z "$core" ] || cp "${front%/universal/qumo.so}/src/$core" "$package/qumo-builds/"
echo "=== $package: the front and ${#builds[@]} builds (${builds[*]})"

failed=0
misfit=0
for host in "$@"; do
  if [ "$host" = --misfit ]; then
    misfit=1
    continue
  fi
  tree=$trees-$host
  [ "$host" != default ] || tree=build/default
  if [ $misfit -eq 0 ]; then
    if QUMO_TEST_MODULE=$PWD/$package/qumo.so ctest --test-dir "$tree" --output-on-failure -j "$jobs" \
         --timeout 300 >"$tree.universal.log" 2>&1; then
      echo "  $host: the suite passed through the front ($(grep -m 1 'tests passed' "$tree.universal.log"))"
    else
      failed=1
      echo "  $host: FAILED through the front, $tree.universal.log:"
      grep -E '\(Failed\)|\(Timeout\)|\(Subprocess aborted\)' "$tree.universal.log" | head -n 10 | sed 's/^/      /'
    fi
    continue
  fi
  # A host no build fits: the test host of that tree, with settings that must survive.
  directory=$(mktemp -d)
  cp "$tree/tools/qumo_test_host" "$directory/"
  settings='{"opacity": 12, "websocket_port": "1"}'
  printf '%s' "$settings" >"$directory/mod.json"
  out=$( (cd "$directory" && ./qumo_test_host "$root/$package/qumo.so" init frames=3 dump uninit unload) 2>/dev/null ||
        true)
  log=$(cat "$directory/qumo.log" 2>/dev/null || true)
  kept=$(cat "$directory/mod.json")
  rm -rf "$directory"
  expected_out=$'ModInit 0\nModRender 0\nwindow none\nModUnInit 0\nunloaded'
  if [ "$out" = "$expected_out" ] && [ "$kept" = "$settings" ] &&
     [[ "$log" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9:]{8}\ QUMO\ [0-9.]+:\ (none\ of\ the|the\ one\ build) ]]; then
    echo "  $host: inactive, mod.json as it was; qumo.log: ${log:20}"
  else
    failed=1
    echo "  $host: FAILED as a host no build fits: the host printed [$out], mod.json holds [$kept], qumo.log [$log]"
  fi
done
exit $failed
