#!/usr/bin/env bash
# scripts/imgui-mismatch.sh [MODULE:HOST...]
# scripts/imgui-mismatch.sh --every VERSION...   (every ordered pair of the versions, each with itself)
# Without arguments: every ordered pair of the releases that have a build directory, as the matrix
# leaves them (or a fixed set of pairs where there is none).
# Loads the module built for one Dear ImGui release into the test host built for another (for
# example 1.86:1.92.9b) and checks that the module refuses the host's context: the host exits
# normally, every export returns 0, nothing is drawn, the module writes exactly one line to the
# standard error stream naming QUMO's version and its own Dear ImGui build, and mod.json stays as
# it was. A pair of one build (1.86:1.86) is checked the other way: no such line, the window
# drawn, mod.json rewritten. Uses the matrix's build directories build/imgui-<version>,
# configuring and building only `qumo` and `qumo_test_host` where needed; VERSION+no-obsolete is
# that release built with IMGUI_DISABLE_OBSOLETE_FUNCTIONS, as in the matrix. Ends with a line per
# pair and fails when any pair failed. QUMO_MATRIX_JOBS sets the build's parallel jobs (default:
# all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

every_pair() {
  for module_version in "$@"; do
    for host_version in "$@"; do
      pairs+=("$module_version:$host_version")
    done
  done
}

pairs=()
if [ "${1:-}" = --every ]; then
  shift
  every_pair "$@"
elif [ $# -gt 0 ]; then
  pairs=("$@")
else
  built_versions=()
  for cache in build/imgui-*/CMakeCache.txt; do
    [ -f "$cache" ] || continue
    version=${cache#build/imgui-}
    built_versions+=("${version%/CMakeCache.txt}")
  done
  [ ${#built_versions[@]} -eq 0 ] || every_pair "${built_versions[@]}"
fi
[ ${#pairs[@]} -gt 0 ] || pairs=(1.86:1.86 1.86:1.52 1.86:1.80 1.86:1.87 1.86:1.92.0 1.86:1.92.9b 1.87:1.86
                                 1.52:1.86 1.92.9b:1.86 1.92.9b:1.92.9b-docking 1.92.9b-docking:1.92.9b)
jobs=${QUMO_MATRIX_JOBS:-$(nproc)}
qumo_version=$(sed -n 's/^project(qumo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)

# Builds one target of build/imgui-<version> once per run, configuring the directory first if it is new.
declare -A built
build_target() {
  local version=$1 target=$2 build=build/imgui-$1
  [ -z "${built[$version:$target]:-}" ] || return "${built[$version:$target]}"
  built[$version:$target]=1
  if [ ! -f "$build/CMakeCache.txt" ]; then
    local release=${version%+no-obsolete} obsolete=OFF
    [ "$release" = "$version" ] || obsolete=ON
    mkdir -p build
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUMO_IMGUI_VERSION="$release" \
      -DQUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS=$obsolete >"$build.configure.log" 2>&1 ||
      { tail -n 20 "$build.configure.log"; return 1; }
  fi
  cmake --build "$build" -j "$jobs" --target "$target" >"$build.$target.log" 2>&1 ||
    { grep -m 5 -E 'error|Error' "$build.$target.log"; return 1; }
  built[$version:$target]=0
}

# The module's description as its line gives it: "1.92.9b (docking), ImWchar 16-bit, ...".
described_as() {
  local version=${1%+no-obsolete}
  case $version in
    *-docking) echo "${version%-docking} (docking), " ;;
    *) echo "$version, " ;;
  esac
}

declare -A outcome
failed=0
for pair in "${pairs[@]}"; do
  module_version=${pair%%:*} host_version=${pair#*:}
  echo "=== module $module_version in host $host_version"
  # One release in two configurations (with and without obsolete functions) is a mismatch the
  # check cannot see in general (1.90.9 with and without them share the fields it reads): such a
  # pair is not checked, as a 32-bit ImWchar is not.
  if [ "$module_version" != "$host_version" ] && [ "${module_version%+no-obsolete}" = "${host_version%+no-obsolete}" ]; then
    outcome[$pair]="not checked: one release in two configurations"
    echo "${outcome[$pair]}"
    continue
  fi
  if ! build_target "$module_version" qumo || ! build_target "$host_version" qumo_test_host; then
    outcome[$pair]="FAILED: does not build"
    failed=1
    continue
  fi
  module=$PWD/build/imgui-$module_version/src/qumo.so
  dir=$(mktemp -d)
  cp "build/imgui-$host_version/tools/qumo_test_host" "$dir/"
  settings='{"opacity": 37, "websocket_port": "1"}'
  printf '%s' "$settings" >"$dir/mod.json"
  set +e
  (cd "$dir" && timeout 60 ./qumo_test_host "$module" init frames=3 dump uninit unload >out 2>err)
  status=$?
  set -e
  out=$(cat "$dir/out") err=$(cat "$dir/err")
  saved=$(cat "$dir/mod.json" 2>/dev/null || echo "(none)")
  problems=()
  [ $status -eq 0 ] || problems+=("exit status $status")
  if [ "$module_version" = "$host_version" ]; then
    # The worker's reports of the refused connection to the absent meter server are expected.
    ! grep -v '^connect: Connection refused' <<<"$err" | grep -q . || problems+=("standard error: $err")
    grep -q '^window [0-9]' <<<"$out" || problems+=("no window drawn")
    [ "$saved" != "$settings" ] || problems+=("mod.json not rewritten")
    verdict="accepted, window drawn, mod.json rewritten"
  else
    expected="QUMO $qumo_version is built for Dear ImGui $(described_as "$module_version")"
    [ "$out" = $'ModInit 0\nModRender 0\nwindow none\nModUnInit 0\nunloaded' ] || problems+=("output: $out")
    [ "$(wc -l <<<"$err")" -eq 1 ] && [[ "$err" == "$expected"* ]] || problems+=("standard error: $err")
    [ "$saved" = "$settings" ] || problems+=("mod.json changed: $saved")
    verdict="refused (${err##*does not match it (}"
    verdict="${verdict%%)*}), nothing drawn, mod.json untouched"
  fi
  rm -rf "$dir"
  if [ ${#problems[@]} -eq 0 ]; then
    outcome[$pair]="passed: $verdict"
  else
    outcome[$pair]="FAILED: ${problems[*]}"
    failed=1
  fi
  echo "${outcome[$pair]}"
done

echo "=== Dear ImGui mismatch pairs (module in host)"
for pair in "${pairs[@]}"; do
  echo "  ${pair%%:*} in ${pair#*:}: ${outcome[$pair]}"
done
exit $failed
