#!/usr/bin/env bash
# scripts/render-callgrind.sh [VERSION...]: instruction counts per frame of the render benchmark under
# callgrind, for Debian's Dear ImGui ("default", build/bench) and any release of ../shared/imgui
# (build/bench-<version>); default: default 1.92.9b. Per window size: ModRender with its row cache
# and with every row drawn afresh (a steady frame, a change frame right after a new table, and the
# average over 240 frames with a new table every 60), the Tables reference and the same-picture floor,
# with the ratios the row cache is judged by. QUMO_BENCH_JOBS sets the parallel jobs (default 6).
set -euo pipefail
cd "$(dirname "$0")/.."

versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=(default 1.92.9b)
jobs=${QUMO_BENCH_JOBS:-6}

for version in "${versions[@]}"; do
  if [ "$version" = default ]; then
    build=build/bench
    release_args=()
  else
    build=build/bench-$version
    release_args=(-DQUMO_IMGUI_VERSION="$version" -DQUMO_IMGUI_ASSERTS=OFF)  # asserts off, as in a host's release build
  fi
  mkdir -p build  # the configure log sits beside the build tree
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUMO_BUILD_BENCHMARKS=ON -DQUMO_BUILD_TESTS=OFF \
    "${release_args[@]}" >"$build.configure.log" 2>&1 || { tail -n 20 "$build.configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs" --target qumo_render_bench qumo_bench_module >/dev/null

  out=$(mktemp -d)
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/frames" \
    "$build/tools/qumo_render_bench" "$build/tools/qumo_bench_module.so" --callgrind 2>"$out/valgrind.log" |
    grep 'byte for byte' || true

  echo "=== Dear ImGui $version: instructions per frame (NewFrame to Render), 24 rows"
  # Each dump: "desc: Trigger: Client Request: <name> frames=<n>" and "totals: <Ir>".
  for dump in "$out"/frames.*; do
    awk '/^desc: Trigger: Client Request:/ { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
         /^totals:/ { total = $2 }
         END { if (name != "") print name "\t" total }' "$dump"
  done | awk -F'\t' '
    { split($1, words, " frames="); key = words[1]; frames[key] += words[2]; ir[key] += $2 }
    END {
      for (key in ir) per[key] = ir[key] / frames[key]
      for (size_i = 0; size_i < 2; ++size_i) {
        size = size_i == 0 ? "300x500" : "300x660"
        printf "%s\n", size
        n = split("ModRender steady|ModRender change|ModRender change-new-combatants|ModRender average|ModRender-uncached steady|ModRender-uncached change|ModRender-uncached average|Tables|Floor", names, "|")
        for (i = 1; i <= n; ++i) {
          k = names[i] " " size
          if (k in per) printf "  %-36s %12.0f\n", names[i], per[k]
        }
        floor = per["Floor " size]; tables = per["Tables " size]
        if (floor > 0 && tables > 0) {
          printf "  change / floor   %6.2f (uncached %.2f)   target <= 1.0\n", per["ModRender change " size] / floor, per["ModRender-uncached change " size] / floor
          printf "  change of new combatants / floor %6.2f\n", per["ModRender change-new-combatants " size] / floor
          printf "  average / Tables %6.2f (uncached %.2f)   target <= 0.5\n", per["ModRender average " size] / tables, per["ModRender-uncached average " size] / tables
          printf "  steady / Tables  %6.2f (uncached %.2f)\n", per["ModRender steady " size] / tables, per["ModRender-uncached steady " size] / tables
        }
      }
    }'
  rm -rf "$out"
done
