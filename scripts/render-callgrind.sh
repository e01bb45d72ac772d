#!/usr/bin/env bash
# scripts/render-callgrind.sh [VERSION...]: instruction counts per frame of the render benchmark under
# callgrind, for Debian's Dear ImGui ("default", build/bench) and any release of ../shared/imgui
# (build/bench-<version>); default: default 1.92.9b. Per window size: ModRender with its row cache
# and with every row drawn afresh (the cache dropped before each frame) (a steady frame, a change frame right after a new table, and the
# average over 240 frames with a new table every 60), the Tables reference and the same-picture floor,
# with the ratios the row cache is judged by; the same frames cold, with the caches of callgrind's
# simulated machine evicted before each, as a cost of instructions and misses; and the steady frame
# of one table of 24, 240 and 2,400 rows; and the bytes a cold frame of the module (steady, width
# change), the floor and the Tables reference read from memory, by what reads them; and the code
# lines a cold frame of the module and of the floor loads, by whose code they are.
# QUMO_BENCH_JOBS sets the parallel jobs (default: QUMO_JOBS, or 6); QUMO_BENCH_IMGUI_ASSERTS=LOG
# measures a release as the player's builds have its asserts (told, not left out;
# build/bench-<version>-asserts-log).
set -euo pipefail
cd "$(dirname "$0")/.."

versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=(default 1.92.9b)
source scripts/lib/jobs.sh
jobs=$(qumo_jobs "${QUMO_BENCH_JOBS:-}" 6)
asserts=${QUMO_BENCH_IMGUI_ASSERTS:-OFF}

# The walk of a callgrind dump that both programs below share: the frames of the dump's request,
# each function's object and name (the dump names each once, then by number), and the event of
# the awk variable `event` summed into counts[] by group(object, fn), each program's own; a
# call's line is the callee's inclusive cost, so it is skipped.
dump_walk=$(cat <<'AWK'
function ident(s, table,   id, rest) {
  if (match(s, /^\([0-9]+\)/)) {
    id = substr(s, RSTART, RLENGTH); rest = substr(s, RLENGTH + 2)
    if (rest != "") table[id] = rest
    return table[id]
  }
  return s
}
/^desc: Trigger: Client Request:/ { split($0, words, " frames="); frames = words[2] }
/^events:/ { for (i = 2; i <= NF; ++i) column[$i] = i }
/^ob=/ { object = ident(substr($0, 4), objects); next }
/^fn=/ { fn = ident(substr($0, 4), names); next }
/^cob=/ { ident(substr($0, 5), objects); next }
/^cfn=/ { ident(substr($0, 5), names); next }
/^calls=/ { skip = 1; next }
/^[0-9+*-]/ { if (skip) { skip = 0; next } counts[group(object, fn)] += $(column[event]) }
AWK
)

# Of one dump: the exclusive first-level data read misses of each function, summed by what the
# function reads, in bytes per frame.
reads_by_group=$(cat <<'AWK'
function group(object, fn) {
  if (fn ~ /HoldsRows|memcmp/) return "cells: the table's rows in view and the row cache's copy"
  if (fn ~ /SameColors|_Rb_tree/) return "colours: the colour map and the row cache's copy"
  if (fn ~ /TableKey|GlyphKey|FontKey|DrawListKey|DrawKey|FindGlyph|localeconv/) return "keys: settings, font, glyphs, draw list"
  if (object !~ /qumo_bench_module/) return "host: its NewFrame and Render (the host's Dear ImGui)"
  return "window: the overlay, its header and rows drawn (the module's copy of Dear ImGui)"
}
END {
  for (g in counts) { total += counts[g] }
  for (g in counts) printf "    %7.0f  %s\n", counts[g] * 64 / frames, g
  printf "    %7.0f  all\n", total * 64 / frames
}
AWK
)

# Of one dump, after the list of Dear ImGui's function names (one a line, from its library): the
# exclusive code lines each function loads from memory (instruction misses of the last level), in
# lines per frame, by whose copy of the code runs and what the code is.
code_by_group=$(cat <<'AWK'
function group(object, fn,   owner, kind) {
  if (object ~ /\/lib(c|m|stdc\+\+)\.so/) return "C and C++ libraries (memcmp, localeconv, printf, the map's walk)"
  owner = object ~ /qumo_bench_module/ ? "module" : "host"
  if (!(fn in imgui)) return owner ": " (owner == "module" ? "its own code (the rows, the row cache and its keys, the exports)" : "the benchmark's own code (its frames; the floor's rows)")
  kind = fn ~ /^Im(DrawList|Font|DrawListSplitter|DrawListSharedData)(::|\()/ ? "draw lists and text" : "windows, layout and widgets"
  return owner ": Dear ImGui's " kind
}
FNR == NR { imgui[$0] = 1; next }
END {
  for (g in counts) { total += counts[g] }
  for (g in counts) printf "    %7.0f  %s\n", counts[g] / frames, g | "sort -k2"
  close("sort -k2")
  printf "    %7.0f  all\n", total / frames
}
AWK
)

for version in "${versions[@]}"; do
  if [ "$version" = default ]; then
    build=build/bench
    release_args=()
  else
    build=build/bench-$version
    [ "$asserts" = OFF ] || build=$build-asserts-${asserts,,}
    release_args=(-DQUMO_IMGUI_VERSION="$version" -DQUMO_IMGUI_ASSERTS="$asserts")  # off, as in a host's release build
  fi
  mkdir -p build  # the configure log sits beside the build tree
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUMO_BUILD_BENCHMARKS=ON -DQUMO_BUILD_TESTS=OFF \
    "${release_args[@]}" >"$build.configure.log" 2>&1 || { tail -n 20 "$build.configure.log"; exit 1; }
  cmake --build "$build" -j "$jobs" --target qumo_render_bench qumo_bench_module >/dev/null

  out=$(mktemp -d)
  # The simulated machine's caches, fixed so that the counts do not depend on this one's: 32 KiB
  # first-level instruction and data caches, an 8 MiB last level.
  valgrind --tool=callgrind --collect-atstart=no --cache-sim=yes --I1=32768,8,64 --D1=32768,8,64 --LL=8388608,16,64 \
    --callgrind-out-file="$out/frames" \
    "$build/tools/qumo_render_bench" "$build/tools/qumo_bench_module.so" --callgrind 2>"$out/valgrind.log" |
    grep 'byte for byte\|keeps in place' || true

  echo "=== Dear ImGui $version: per frame (NewFrame to Render), 24 rows unless said"
  echo "    warm: instructions; cold (caches evicted before each frame): Ir + 10 x L1 misses + 100 x last-level misses"
  # Each dump: "desc: Trigger: Client Request: <name> frames=<n>", "events: <names>" and "totals: <counts>".
  for dump in "$out"/frames.*; do
    awk '/^desc: Trigger: Client Request:/ { sub(/^desc: Trigger: Client Request: /, ""); name = $0 }
         /^events:/ { for (i = 2; i <= NF; ++i) column[$i] = i }
         /^totals:/ {
           ir = $column["Ir"]
           l1 = $column["I1mr"] + $column["D1mr"] + $column["D1mw"]
           il = $column["ILmr"]
           ll = $column["ILmr"] + $column["DLmr"] + $column["DLmw"]
         }
         END { if (name != "") print name "\t" ir "\t" ir + 10 * l1 + 100 * ll "\t" ll "\t" il }' "$dump"
  done | awk -F'\t' '
    { split($1, words, " frames="); key = words[1]; frames[key] += words[2]; ir[key] += $2; cost[key] += $3; ll[key] += $4; il[key] += $5 }
    END {
      for (key in ir) {
        per[key] = ir[key] / frames[key]; cold[key] = cost[key] / frames[key]
        misses[key] = ll[key] / frames[key]; code_misses[key] = il[key] / frames[key]
      }
      printf "crowd: one table, then silence, 21 rows in view (300x500), warm instructions\n"
      n = split("24|240|2400", counts, "|")
      for (i = 1; i <= n; ++i) {
        k = "crowd-" counts[i] " steady 300x500"
        if (k in per) printf "  %5d rows %12.0f   x %.2f the 24 rows\n", counts[i], per[k], per[k] / per["crowd-24 steady 300x500"]
      }
      for (size_i = 0; size_i < 2; ++size_i) {
        size = size_i == 0 ? "300x500" : "300x660"
        printf "%s warm\n", size
        n = split("ModRender steady|ModRender change|ModRender change-new-combatants|ModRender average|ModRender-afresh|ModRender width|Tables|Floor|Floor width", names, "|")
        for (i = 1; i <= n; ++i) {
          k = names[i] " " size
          if (k in per) printf "  %-36s %12.0f\n", names[i], per[k]
        }
        floor = per["Floor " size]; tables = per["Tables " size]
        if (floor > 0 && tables > 0) {
          afresh = per["ModRender-afresh " size]
          printf "  change / floor   %6.2f (afresh %.2f)   target <= 1.0\n", per["ModRender change " size] / floor, afresh / floor
          printf "  change of new combatants / floor %6.2f\n", per["ModRender change-new-combatants " size] / floor
          printf "  average / Tables %6.2f (afresh %.2f)   target <= 0.5\n", per["ModRender average " size] / tables, afresh / tables
          printf "  steady / Tables  %6.2f\n", per["ModRender steady " size] / tables
          if (("Floor width " size) in per)
            printf "  width change / floor width change %6.2f   target <= 1.0\n", per["ModRender width " size] / per["Floor width " size]
        }
        printf "%s cold                                      cost   LL misses (of code)\n", size
        n = split("ModRender cold-steady|ModRender cold-change|ModRender-afresh cold|ModRender width cold|Tables cold|Floor cold|Floor width cold", names, "|")
        for (i = 1; i <= n; ++i) {
          k = names[i] " " size
          if (k in cold) printf "  %-36s %12.0f %10.0f (%.0f)\n", names[i], cold[k], misses[k], code_misses[k]
        }
        floor = cold["Floor cold " size]; tables = cold["Tables cold " size]
        if (floor > 0 && tables > 0) {
          afresh = cold["ModRender-afresh cold " size]
          printf "  steady / floor   %6.2f (afresh %.2f)   target <= 1.15\n", cold["ModRender cold-steady " size] / floor, afresh / floor
          printf "  steady / Tables  %6.2f (afresh %.2f)   target <= 1.00\n", cold["ModRender cold-steady " size] / tables, afresh / tables
          printf "  change / floor   %6.2f\n", cold["ModRender cold-change " size] / floor
          if (("Floor width cold " size) in cold)
            printf "  width change / floor width change %6.2f   target <= 1.0\n", cold["ModRender width cold " size] / cold["Floor width cold " size]
        }
      }
    }'
  echo "bytes read per cold frame (first-level data read misses x 64), by what reads them"
  for dump in "$out"/frames.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: \(.*\) frames=.*/\1/p' "$dump")
    case $name in
      "ModRender cold-steady "* | "Floor cold "* | "Tables cold "* | "ModRender width cold "* | "Floor width cold "*)
        echo "  $name"
        awk -v event=D1mr "$reads_by_group$dump_walk" "$dump"
        ;;
    esac
  done
  echo "code lines a cold frame loads from memory (last-level instruction misses), by whose code they are"
  # Dear ImGui's functions, as its library defines them (Debian's or the one built from the release).
  library=$(sed -n 's/^QUMO_IMGUI_LIBRARY:FILEPATH=//p' "$build/CMakeCache.txt")
  [ -f "$library" ] || library=$(find "$build" -name libimgui.a | head -n 1)
  nm -C --defined-only "$library" | sed -n 's/^[0-9a-f]* [tTwW] //p' | sort -u >"$out/imgui-functions"
  for dump in "$out"/frames.*; do
    name=$(sed -n 's/^desc: Trigger: Client Request: \(.*\) frames=.*/\1/p' "$dump")
    case $name in
      "ModRender width cold "* | "Floor width cold "* | "ModRender cold-steady "*)
        echo "  $name"
        awk -v event=ILmr "$code_by_group$dump_walk" "$out/imgui-functions" "$dump"
        ;;
    esac
  done
  rm -rf "$out"
done
