#!/usr/bin/env bash
# scripts/release.sh [--universal] [IMGUI_VERSION...]: the zips a player downloads. For each Dear
# ImGui release of ../shared/imgui (default: every supported one, scripts/lib/imgui-releases.sh)
# builds qumo.dll as a player's build in the release's tree of scripts/windows.sh,
# build/windows-imgui-<version>+player, packs it into
# dist/qumo-<version>-imgui-<version>-win64.zip and checks the zip (scripts/release-zip.sh).
# Several releases build side by side; their trees stay for incremental rebuilds, and ccache, where
# installed, compiles what does not depend on the release once for all of them. Prints a line per
# release as it ends and one per release at the end, and fails when any release failed.
# --universal also builds each release's split player build (scripts/release-zip.sh --split) and
# packs the one zip of them all, dist/qumo-<version>-win64.zip, whose qumo.dll chooses the build that
# fits the host (scripts/release-universal.sh).
#
# QUMO_RELEASE_JOBS: compile jobs in all (default: QUMO_JOBS, or all cores).
# QUMO_RELEASE_AT_ONCE: releases built side by side (default: half the jobs, at least 1); each
#   release gets its share of the jobs. Packing and checking a zip keeps one core busy at most.
# Each release's output goes to build/windows-imgui-<version>.release.log.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt-get-waiting.sh
source scripts/lib/imgui-releases.sh
source scripts/lib/side-by-side.sh
source scripts/lib/jobs.sh

universal=0
if [ "${1:-}" = --universal ]; then
  universal=1
  shift
fi
versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=("${supported_imgui_releases[@]}")
jobs=$(qumo_jobs "${QUMO_RELEASE_JOBS:-}")
at_once=${QUMO_RELEASE_AT_ONCE:-$(( jobs / 2 > 1 ? jobs / 2 : 1 ))}
[ "$at_once" -le "${#versions[@]}" ] || at_once=${#versions[@]}
release_jobs=$(( jobs / at_once > 1 ? jobs / at_once : 1 ))

bash scripts/install-windows-deps.sh
if ! command -v unzip >/dev/null; then  # for the checks of the zips
  export DEBIAN_FRONTEND=noninteractive
  apt_get update && apt_get install -y --no-install-recommends unzip
fi
if command -v ccache >/dev/null; then
  # As in the matrix: paths below the repository count relative to it, and the working directory
  # (which only the debug information records) not at all, so that jsoncpp, the feed and the rest
  # that does not include Dear ImGui compile once for every release tree.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
fi

# Debian's jsoncpp source, fetched once; a release tree without one of its own links to it.
mkdir -p build/deps dist
if [ ! -e build/deps/jsoncpp ]; then
  (cd build/deps && apt_get source -qq libjsoncpp >/dev/null 2>&1) || { echo "apt-get source libjsoncpp failed" >&2; exit 1; }
  unpacked=$(cd build/deps && ls -d libjsoncpp-*/ | head -n 1)
  ln -sfn "${unpacked%/}" build/deps/jsoncpp
fi

start=$SECONDS
echo "=== release zips: ${#versions[@]} releases, $at_once at once, $release_jobs jobs each"
release_zip() {
  # With --universal the release's split build first, for the package; the zip's line ends the log.
  [ $universal -eq 0 ] || bash scripts/release-zip.sh --split "$1" "$release_jobs" || return
  bash scripts/release-zip.sh "$1" "$release_jobs"
}
run_side_by_side "$at_once" "build/windows-imgui-%s.release.log" release_zip "${versions[@]}"

failed=0
echo "=== release zips: ${#versions[@]} releases in $((SECONDS - start)) s"
for imgui in "${versions[@]}"; do
  log=build/windows-imgui-$imgui.release.log
  line=$(tail -n 1 "$log")
  case $line in
    "release: $imgui passed"*) echo "  $imgui: passed" ;;
    *)
      failed=1
      echo "  $imgui: FAILED, $log:"
      grep -E -m 5 -A 2 'error:|Error|lacks|holds \[|expected|did not' "$log" | head -n 15 | sed 's/^/      /' || true ;;
  esac
done
if [ $failed -eq 0 ] && [ $universal -eq 1 ]; then
  echo "=== the universal zip"
  bash scripts/release-universal.sh "${versions[@]}" || failed=1
fi
exit $failed
