#!/usr/bin/env bash
# scripts/imgui-mismatch.sh [MODULE:HOST...]
# scripts/imgui-mismatch.sh --every BUILD...       (every ordered pair of the builds, each with itself)
# scripts/imgui-mismatch.sh --neighbours BUILD...  (each build with itself, with its three nearest
#     neighbours on either side among the builds given, in the archive list's order and on its own
#     line: the main line and the docking line apart, and with its docking twin where that is
#     given, both ways; a snapshot lies by date after the release it follows, on the line of its
#     branch, and a docking snapshot's twin is the main line's release or snapshot of the same
#     version text)
# scripts/imgui-mismatch.sh --variants RELEASE...  (each release's default build against its builds
#     with a 32-bit ImWchar, a 32-bit ImDrawIdx and without obsolete functions, both ways)
# Without arguments: every ordered pair of the builds that have a build directory, as the matrix
# leaves them (or a fixed set of pairs where there is none).
#
# A build is a release or a snapshot with its variants (1.86, 1.92.9b-docking, master-20260807,
# 1.86+wchar32, 1.86+idx32, 1.92.9b+no-obsolete: scripts/lib/imgui-releases.sh). Loads the module built for one build into the
# test host built for another (1.86:1.92.9b) and runs it: init, three frames, the overlay's dump,
# uninit, the unload, and the host destroying its context. Each pair must end one of two ways:
# - refused: every export returns 0, nothing is drawn, the module writes exactly one line to the
#   standard error stream naming QUMO's version and its own Dear ImGui build, and mod.json stays as
#   it was;
# - accepted, and then it works: the window drawn as the module draws it in its own build's host
#   (the same dump), mod.json rewritten, no assert and no other line on the standard error stream,
#   and the host ends normally.
# Anything else (a crash, an assert, a refusal that did something) fails the pair. A pair of one
# build (1.86:1.86) must be accepted. Ends with a line per pair, the counts of refused and accepted
# pairs with the accepted ones named, and fails when any pair failed.
#
# Uses the matrix's build directories build/imgui-<build> (configured as the matrix configures
# them where new), building only `qumo` and `qumo_test_host`, several builds side by side.
# QUMO_MATRIX_JOBS: jobs in all (default: QUMO_JOBS, or all cores); QUMO_MATRIX_AT_ONCE: builds side by side
# (default: a third of the jobs, at least 1). QUMO_MISMATCH_HOST_FONT=1: the host adds a font of its
# own before ModInit (the test host's host-font step), as many hosts do, in every run.
# QUMO_MISMATCH_OLD_RENDERER=1: the host's renderer takes no new textures (from 1.92; the test host's
# renderer-without-new-textures step), as a renderer written before 1.92, in every run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/imgui-releases.sh
source scripts/lib/jobs.sh

jobs=$(qumo_jobs "${QUMO_MATRIX_JOBS:-}")
at_once=${QUMO_MATRIX_AT_ONCE:-$(( jobs / 3 > 1 ? jobs / 3 : 1 ))}
build_jobs=$(( jobs / at_once > 1 ? jobs / at_once : 1 ))
qumo_version=$(sed -n 's/^project(qumo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
steps=(init frames=3 dump uninit unload)
expected_refusal=$'ModInit 0\nModRender 0\nwindow none\nModUnInit 0\nunloaded'
if [ "${QUMO_MISMATCH_HOST_FONT:-0}" = 1 ]; then
  steps=(host-font "${steps[@]}")
  expected_refusal=$'host font\n'$expected_refusal
fi
if [ "${QUMO_MISMATCH_OLD_RENDERER:-0}" = 1 ]; then
  steps=(renderer-without-new-textures "${steps[@]}")
  expected_refusal=$'renderer without new textures\n'$expected_refusal
fi

pairs=()
declare -A listed
add_pair() {
  [ -z "${listed[$1:$2]:-}" ] || return 0
  listed[$1:$2]=1
  pairs+=("$1:$2")
}

every_pair() {
  local module host
  for module in "$@"; do
    for host in "$@"; do
      add_pair "$module" "$host"
    done
  done
}

# The position of a build's release in the archive list.
declare -A manifest_index
for i in "${!supported_imgui_releases[@]}"; do
  manifest_index[${supported_imgui_releases[$i]}]=$i
done

# position_of BUILD: where the build lies on its line, as two numbers: a release's place in the
# archive list and 0; a snapshot's, the place of the release it follows and its date.
position_of() {
  local release
  release=$(imgui_build_release "$1")
  if [ -n "${imgui_snapshot_date[$release]:-}" ]; then
    echo "${manifest_index[${imgui_snapshot_after[$release]}]:-} ${imgui_snapshot_date[$release]}"
  else
    echo "${manifest_index[$release]:-} 0"
  fi
}
# line_of BUILD: main or docking (a docking snapshot is on the docking line before its tags too).
line_of() {
  case $(imgui_build_release "$1") in
    *-docking | docking-*) echo docking ;;
    *) echo main ;;
  esac
}

neighbour_pairs() {
  local build line others=() sorted=() i j position
  for build in "$@"; do
    position=$(position_of "$build")
    [ "${position% *}" != "" ] || { echo "unknown release: $build" >&2; exit 2; }
    add_pair "$build" "$build"
  done
  for line in main docking; do
    others=()
    for build in "$@"; do
      [ "$(line_of "$build")" != $line ] || others+=("$build")
    done
    [ ${#others[@]} -gt 0 ] || continue
    mapfile -t sorted < <(for build in "${others[@]}"; do
                            echo "$(position_of "$build") $build"
                          done | sort -n -k1,1 -k2,2 | cut -d' ' -f3)
    for i in "${!sorted[@]}"; do
      for j in $((i + 1)) $((i + 2)) $((i + 3)); do
        [ "$j" -lt ${#sorted[@]} ] || continue
        add_pair "${sorted[$i]}" "${sorted[$j]}"
        add_pair "${sorted[$j]}" "${sorted[$i]}"
      done
    done
  done
  for build in "$@"; do
    local release=$(imgui_build_release "$build") twin
    case $release in *-docking) continue ;; esac
    twin=$release-docking${build#"$release"}
    for other in "$@"; do
      if [ "$other" = "$twin" ]; then
        add_pair "$build" "$twin"
        add_pair "$twin" "$build"
      fi
    done
  done
  # A docking snapshot and the main line's tree of the same version text: the release of that
  # name (docking-20190731 says "1.72b") or a master snapshot that says the same ("1.93.0 WIP").
  local other_release version
  for build in "$@"; do
    release=$(imgui_build_release "$build")
    version=${imgui_snapshot_version[$release]:-}
    [ -n "$version" ] && [ "$(line_of "$build")" = docking ] || continue
    for other in "$@"; do
      other_release=$(imgui_build_release "$other")
      [ "$(line_of "$other")" = main ] && [ "${other#"$other_release"}" = "${build#"$release"}" ] || continue
      if [ "$other_release" = "$version" ] || [ "${imgui_snapshot_version[$other_release]:-}" = "$version" ]; then
        add_pair "$build" "$other"
        add_pair "$other" "$build"
      fi
    done
  done
}

variant_pairs() {
  local release variant
  for release in "$@"; do
    for variant in wchar32 idx32 no-obsolete; do
      # Older releases keep ImWchar 16-bit whatever the configuration: no such build exists.
      if [ "$variant" = wchar32 ] &&
         [[ $(tar -xzOf "../shared/imgui/imgui-$release.tar.gz" --wildcards '*/imgui.h' 2>/dev/null) != *IMGUI_USE_WCHAR32* ]]; then
        echo "$release+wchar32: left out, $release has no IMGUI_USE_WCHAR32"
        continue
      fi
      add_pair "$release" "$release+$variant"
      add_pair "$release+$variant" "$release"
    done
  done
}

case ${1:-} in
  --every) shift; every_pair "$@" ;;
  --neighbours) shift; neighbour_pairs "$@" ;;
  --variants) shift; variant_pairs "$@" ;;
  "")
    built_versions=()
    for cache in build/imgui-*/CMakeCache.txt; do
      [ -f "$cache" ] || continue
      version=${cache#build/imgui-}
      built_versions+=("${version%/CMakeCache.txt}")
    done
    [ ${#built_versions[@]} -eq 0 ] || every_pair "${built_versions[@]}" ;;
  *) for pair in "$@"; do add_pair "${pair%%:*}" "${pair#*:}"; done ;;
esac
if [ ${#pairs[@]} -eq 0 ]; then
  for pair in 1.86:1.86 1.86:1.52 1.86:1.80 1.86:1.87 1.86:1.92.0 1.86:1.92.9b 1.87:1.86 1.52:1.86 1.92.9b:1.86 \
              1.92.9b:1.92.9b-docking 1.92.9b-docking:1.92.9b; do
    add_pair "${pair%%:*}" "${pair#*:}"
  done
fi

# The builds: every pair's module and host, and each module's own host for its reference dump.
builds=()
declare -A wanted
for pair in "${pairs[@]}"; do
  for build in "${pair%%:*}" "${pair#*:}"; do
    [ -n "${wanted[$build]:-}" ] || { wanted[$build]=1; builds+=("$build"); }
  done
done

cmake_options=(-DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DCMAKE_C_FLAGS_DEBUG=-O0)
if command -v ccache >/dev/null; then
  cmake_options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-10G}
fi

# Configures build/imgui-<build> where it is new and builds the module and the test host; the
# last line of build/imgui-<build>.mismatch.log says how it went.
build_one() {
  local build=$1 dir=build/imgui-$1 options
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    mapfile -t options < <(imgui_build_options "$build")
    [ ${#options[@]} -gt 0 ] && cmake -S . -B "$dir" "${cmake_options[@]}" "${options[@]}" || return 1
  fi
  cmake --build "$dir" -j "$build_jobs" --target qumo qumo_test_host
}

mkdir -p build
echo "=== Dear ImGui mismatch: ${#pairs[@]} pairs of ${#builds[@]} builds, $at_once builds at once, steps ${steps[*]}"
running=0
for build in "${builds[@]}"; do
  if [ "$running" -ge "$at_once" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  ( if build_one "$build" >"build/imgui-$build.mismatch.log" 2>&1; then echo built >>"build/imgui-$build.mismatch.log"
    else echo "build FAILED" >>"build/imgui-$build.mismatch.log"; fi ) &
  running=$((running + 1))
done
wait
declare -A build_ok
for build in "${builds[@]}"; do
  if [ "$(tail -n 1 "build/imgui-$build.mismatch.log")" = built ]; then
    build_ok[$build]=1
  else
    echo "--- $build does not build (build/imgui-$build.mismatch.log):"
    grep -m 5 -E 'error|Error' "build/imgui-$build.mismatch.log" || tail -n 5 "build/imgui-$build.mismatch.log"
  fi
done

# The module's description as its line gives it: "1.92.9b (docking), ImWchar 16-bit, ...".
described_as() {
  local release
  release=$(imgui_build_release "$1")
  if [ -n "${imgui_snapshot_version[$release]:-}" ]; then
    # A snapshot says its tree's own version text.
    case $release in
      docking-*) echo "${imgui_snapshot_version[$release]} (docking), " ;;
      *) echo "${imgui_snapshot_version[$release]}, " ;;
    esac
    return
  fi
  case $release in
    *-docking) echo "${release%-docking} (docking), " ;;
    *) echo "$release, " ;;
  esac
}

settings='{"opacity": 37, "websocket_port": "1"}'
repo=$PWD
# run_pair MODULE HOST: runs the module in the host in a directory of its own; sets status, out,
# err and saved.
run_pair() {
  local dir
  dir=$(mktemp -d)
  cp "build/imgui-$2/tools/qumo_test_host" "$dir/"
  printf '%s' "$settings" >"$dir/mod.json"
  set +e
  (cd "$dir" && timeout 60 ./qumo_test_host "$repo/build/imgui-$1/src/qumo.so" "${steps[@]}" >out 2>err) 2>/dev/null
  status=$?
  set -e
  out=$(cat "$dir/out") err=$(cat "$dir/err")
  saved=$(cat "$dir/mod.json" 2>/dev/null || echo "(none)")
  rm -rf "$dir"
}

# What a module draws in its own build's host, for the same-picture check.
declare -A reference
# Leaves status, out, err and saved as the pair's own run set them.
reference_of() {
  [ -z "${reference[$1]+set}" ] || return 0
  local status out err saved
  run_pair "$1" "$1"
  if [ $status -eq 0 ] && grep -q '^window [0-9]' <<<"$out"; then reference[$1]=$out; else reference[$1]=""; fi
}

# The worker's reports of the refused connection to the absent meter server are expected.
other_errors() {
  grep -v '^connect: Connection refused' <<<"$1" | grep . || true
}

declare -A outcome
refused=() accepted=() failed_pairs=()
for pair in "${pairs[@]}"; do
  module=${pair%%:*} host=${pair#*:}
  if [ -z "${build_ok[$module]:-}" ] || [ -z "${build_ok[$host]:-}" ]; then
    outcome[$pair]="FAILED: does not build"
    failed_pairs+=("$pair")
    continue
  fi
  run_pair "$module" "$host"

  problems=()
  expected="QUMO $qumo_version is built for Dear ImGui $(described_as "$module")"
  if [ $status -ne 0 ]; then
    if [ $status -gt 128 ]; then problems+=("crashed (signal $((status - 128)))"); else problems+=("exit status $status"); fi
    problems+=("standard error: $(head -c 400 <<<"$err")")
  elif [[ "$err" == "$expected"* ]]; then
    [ "$module" != "$host" ] || problems+=("a build refused its own host")
    [ "$out" = "$expected_refusal" ] || problems+=("output: $out")
    [ "$(wc -l <<<"$err")" -eq 1 ] || problems+=("standard error: $err")
    [ "$saved" = "$settings" ] || problems+=("mod.json changed: $saved")
    verdict="refused (${err##*does not match it (}"
    verdict="${verdict%%)*})"
    kind=refused
  else
    [ -z "$(other_errors "$err")" ] || problems+=("standard error: $(other_errors "$err" | head -c 400)")
    grep -q '^window [0-9]' <<<"$out" || problems+=("no window drawn")
    [ "$saved" != "$settings" ] || problems+=("mod.json not rewritten")
    if [ "$module" != "$host" ] && [ ${#problems[@]} -eq 0 ]; then
      reference_of "$module"
      own=${reference[$module]}
      [ -n "$own" ] || problems+=("no reference: the module draws nothing in its own host")
      [ "$out" = "$own" ] || problems+=("not the picture it draws in its own host: $(diff <(echo "$own") <(echo "$out") | head -n 6 | tr '\n' ' ')")
    fi
    verdict="accepted, drawn as in its own host, mod.json rewritten"
    kind=accepted
  fi
  if [ ${#problems[@]} -eq 0 ]; then
    outcome[$pair]="passed: $verdict"
    if [ $kind = refused ]; then refused+=("$pair"); else accepted+=("$pair"); fi
  else
    outcome[$pair]="FAILED: ${problems[*]}"
    failed_pairs+=("$pair")
  fi
  echo "$module in $host: ${outcome[$pair]}"
done

echo "=== Dear ImGui mismatch pairs (module in host)"
for pair in "${pairs[@]}"; do
  echo "  ${pair%%:*} in ${pair#*:}: ${outcome[$pair]}"
done
same=0 accepted_others=()
for pair in "${accepted[@]}"; do
  if [ "${pair%%:*}" = "${pair#*:}" ]; then same=$((same + 1)); else accepted_others+=("${pair%%:*} in ${pair#*:}"); fi
done
echo "=== ${#pairs[@]} pairs: ${#refused[@]} refused, ${#accepted[@]} accepted ($same of one build with itself), ${#failed_pairs[@]} failed"
if [ ${#accepted_others[@]} -gt 0 ]; then
  echo "accepted pairs of two builds:"
  printf '  %s\n' "${accepted_others[@]}"
fi
[ ${#failed_pairs[@]} -eq 0 ]
