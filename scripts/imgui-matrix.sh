#!/usr/bin/env bash
# scripts/imgui-matrix.sh [VERSION...]: builds the module, the test host and the tests against each
# given Dear ImGui release of ../shared/imgui (default: every supported one) into
# build/imgui-<version> and runs the whole suite there, with Dear ImGui's asserts on. VERSION+no-obsolete
# builds that release with IMGUI_DISABLE_OBSOLETE_FUNCTIONS, as many hosts do. Ends with a line per
# release and fails when any release failed. QUMO_MATRIX_JOBS sets the parallel jobs (default: all
# cores), QUMO_MATRIX_BUILD_TYPE the build type (default RelWithDebInfo; Debug compiles in about half
# the time), and QUMO_MATRIX_RELEASE_TESTS_ONLY=ON leaves out the tests that cannot depend on the
# release (the settings, the decoder, the feed), which the default build runs.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/imgui-releases.sh
versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=("${supported_imgui_releases[@]}")
jobs=${QUMO_MATRIX_JOBS:-$(nproc)}
build_type=${QUMO_MATRIX_BUILD_TYPE:-RelWithDebInfo}
release_tests_only=${QUMO_MATRIX_RELEASE_TESTS_ONLY:-OFF}

bash scripts/install-deps.sh

declare -A outcome
failed=0
mkdir -p build
for version in "${versions[@]}"; do
  build=build/imgui-$version
  release=${version%+no-obsolete}
  obsolete=OFF
  [ "$release" = "$version" ] || obsolete=ON
  echo "=== Dear ImGui $version: $build"
  if cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="$build_type" -DQUMO_IMGUI_VERSION="$release" \
       -DQUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS=$obsolete -DQUMO_RELEASE_TESTS_ONLY="$release_tests_only" \
       >"$build.configure.log" 2>&1 &&
     cmake --build "$build" -j "$jobs" &&
     ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300; then
    outcome[$version]=passed
  else
    outcome[$version]=FAILED
    failed=1
    [ -f "$build.configure.log" ] && tail -n 20 "$build.configure.log"
  fi
done

echo "=== Dear ImGui matrix"
for version in "${versions[@]}"; do
  echo "  $version: ${outcome[$version]}"
done
exit $failed
