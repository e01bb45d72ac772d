#!/usr/bin/env bash
# scripts/render-rounds.sh [VERSION] [BENCHMARK OPTIONS...]: the render benchmark's rounds, timed on
# this machine's own caches: ModRender steady, after a new table and with its width changing, the
# Tables reference and the same-picture floor, warm and with 64 MiB written before each frame, the
# blocks taking turns in each round; prints the medians of the rounds with their spread and the
# ratios the frame is judged by. VERSION: "default" (Debian's Dear ImGui, build/bench, the default)
# or a release of ../shared/imgui (build/bench-<version>, asserts off). Options go to the benchmark
# (default --rounds=5 --frames=300; --height=660 for the taller window). The run is pinned to the
# cores of QUMO_BENCH_CPUS (default: the last core) so that it does not wander between caches;
# QUMO_BENCH_JOBS sets the build's parallel jobs (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."

version=default
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  version=$1
  shift
fi
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(--rounds=5 --frames=300)
jobs=${QUMO_BENCH_JOBS:-4}
cpus=${QUMO_BENCH_CPUS:-$(($(nproc) - 1))}

if [ "$version" = default ]; then
  build=build/bench
  release_args=()
else
  build=build/bench-$version
  release_args=(-DQUMO_IMGUI_VERSION="$version" -DQUMO_IMGUI_ASSERTS=OFF)  # as in a host's release build
fi
mkdir -p build
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUMO_BUILD_BENCHMARKS=ON -DQUMO_BUILD_TESTS=OFF \
  "${release_args[@]}" >"$build.configure.log" 2>&1 || { tail -n 20 "$build.configure.log"; exit 1; }
cmake --build "$build" -j "$jobs" --target qumo_render_bench qumo_bench_module >/dev/null

echo "=== Dear ImGui $version, pinned to cores $cpus; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
taskset -c "$cpus" "$build/tools/qumo_render_bench" "$build/tools/qumo_bench_module.so" "${options[@]}"
