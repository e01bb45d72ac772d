#!/usr/bin/env bash
# scripts/imgui-matrix.sh [VERSION...]: builds the module, the test host and the tests against each
# given Dear ImGui release of ../shared/imgui or snapshot of ../shared/imgui-snapshots (a tree
# between releases, named as its archive: master-20260807, docking-20190731) into
# build/imgui-<version> and runs the whole suite there, with Dear ImGui's asserts on (default: every
# supported release and every snapshot, scripts/lib/imgui-releases.sh).
# VERSION+no-obsolete builds that release with IMGUI_DISABLE_OBSOLETE_FUNCTIONS, as many hosts do;
# +wchar32 with a 32-bit ImWchar, +idx32 with a 32-bit ImDrawIdx, +player with the asserts told in
# qumo.log instead, as the release zips have them (scripts/lib/imgui-releases.sh).
# Several releases build side by side; their trees stay for incremental rebuilds, and ccache, where
# installed, compiles what does not depend on the release once for all of them. Prints a line per
# release as it ends and one per release at the end, and fails when any release failed. A tree
# that QUMO cannot serve (cmake/imgui_description.cmake) stops at configure with its one line,
# and is reported as not served.
#
# QUMO_MATRIX_JOBS: compile and test jobs in all (default: QUMO_JOBS, or all cores).
# QUMO_MATRIX_AT_ONCE: releases built side by side (default: half the jobs, at least 1); each
#   release gets its share of the jobs. A release's tests keep fewer cores busy than its compiles,
#   so more releases with fewer jobs each fill the machine better.
# QUMO_MATRIX_BUILD_TYPE: the build type (default Debug, without debug information: it compiles in
#   about half the time of RelWithDebInfo, and the matrix only runs the suite).
# QUMO_MATRIX_RELEASE_TESTS_ONLY=ON leaves out the tests that cannot depend on the release (the
#   settings, the decoder, the feed), which the default build runs.
# QUMO_MATRIX_SPLIT_CORE=ON builds each release as the universal package's split build (the
#   module beside its shared core) into build/imgui-split-<version> instead.
# Each release's output goes to build/imgui-<version>.log (build/imgui-split-<version>.log).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib/imgui-releases.sh
source scripts/lib/side-by-side.sh
source scripts/lib/jobs.sh
versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=("${supported_imgui_releases[@]}" "${imgui_snapshots[@]}")
jobs=$(qumo_jobs "${QUMO_MATRIX_JOBS:-}")
at_once=${QUMO_MATRIX_AT_ONCE:-$(( jobs / 2 > 1 ? jobs / 2 : 1 ))}
[ "$at_once" -le "${#versions[@]}" ] || at_once=${#versions[@]}
release_jobs=$(( jobs / at_once > 1 ? jobs / at_once : 1 ))
build_type=${QUMO_MATRIX_BUILD_TYPE:-Debug}
release_tests_only=${QUMO_MATRIX_RELEASE_TESTS_ONLY:-OFF}

bash scripts/install-deps.sh

cmake_options=(-DCMAKE_BUILD_TYPE="$build_type" -DQUMO_RELEASE_TESTS_ONLY="$release_tests_only")
trees=build/imgui
if [ "${QUMO_MATRIX_SPLIT_CORE:-OFF}" = ON ]; then
  cmake_options+=(-DQUMO_SPLIT_CORE=ON)
  trees=build/imgui-split
fi
[ "$build_type" != Debug ] || cmake_options+=(-DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0)
if command -v ccache >/dev/null; then
  cmake_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # Paths below the repository count relative to it, and the working directory (which only debug
  # information records) not at all, so that a source compiled alike in two release trees or two
  # clones is compiled once.
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
fi

# run_release VERSION: configures, builds and tests one release; its last line says how it went.
run_release() {
  local version=$1 build=$trees-$1 start=$SECONDS step build_options reason
  step=configure
  if mapfile -t build_options < <(imgui_build_options "$version") && [ ${#build_options[@]} -gt 0 ] &&
     cmake -S . -B "$build" "${cmake_options[@]}" "${build_options[@]}" && step=build &&
     cmake --build "$build" -j "$release_jobs" && step=tests &&
     ctest --test-dir "$build" --output-on-failure -j "$release_jobs" --timeout 300; then
    echo "matrix: $version passed in $((SECONDS - start)) s"
  elif [ $step = configure ] && reason=$(grep -m 1 -o 'Dear ImGui .* cannot be served: .*' "$trees-$version.log"); then
    # A tree QUMO cannot serve stops at configure with its one line: that is its outcome.
    echo "matrix: $version not served after $((SECONDS - start)) s: $reason"
  else
    echo "matrix: $version FAILED ($step) after $((SECONDS - start)) s"
    return 1
  fi
}

mkdir -p build
start=$SECONDS
echo "=== Dear ImGui matrix: ${#versions[@]} releases, $at_once at once, $release_jobs jobs each, $build_type"
run_side_by_side "$at_once" "$trees-%s.log" run_release "${versions[@]}"

failed=0
echo "=== Dear ImGui matrix: ${#versions[@]} releases in $((SECONDS - start)) s"
for version in "${versions[@]}"; do
  line=$(tail -n 1 "$trees-$version.log")
  case $line in
    "matrix: $version passed"*) echo "  $version: passed" ;;
    "matrix: $version not served"*) echo "  $version: not served, stopped at configure: ${line#* s: }" ;;
    *)
      failed=1
      echo "  $version: FAILED, $trees-$version.log:"
      grep -E -m 10 'error:|\(Failed\)|\*\*\*Exception|\(Timeout\)|\(Subprocess aborted\)' "$trees-$version.log" |
        sed 's/^/      /' || true ;;
  esac
done
exit $failed
