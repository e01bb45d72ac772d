#!/usr/bin/env bash
# scripts/host-recipes.sh: runs the host integration recipes of docs/host-integration.md as the page
# shows them, so that a recipe that breaks fails CI. The commands are read from the page: every
# fenced block after a "<!-- recipe: NAME -->" line, the blocks of one recipe in one shell, in
# their order. They run against one release archive of ../shared/imgui, unpacked afresh into
# build/host-recipes, with a small user config; then this script checks what they made. The
# recipes' checks use the test hosts of build/default and build/windows, built here when missing.
# QUMO_RECIPES_IMGUI names the release (default: 1.92.9b; not 1.86, the test hosts' own release);
# the recipe for a tree that is not a release runs against a snapshot of ../shared/imgui-snapshots,
# QUMO_RECIPES_SNAPSHOT (default: docking-20260806).
# QUMO_RECIPES names the recipes to run (default: all of them).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt-get-waiting.sh

doc=docs/host-integration.md
release=${QUMO_RECIPES_IMGUI:-1.92.9b}
snapshot=${QUMO_RECIPES_SNAPSHOT:-docking-20260806}
recipes=(linux mingw between)

# The blocks of one recipe, one after the other.
recipe_blocks() {  # NAME
  awk -v name="$1" '
    $0 == "<!-- recipe: " name " -->" { wanted = 1; next }
    wanted && /^```/ { if (inside) { inside = 0; wanted = 0 } else inside = 1; next }
    inside { print }
  ' "$doc"
}

# Every recipe of the page is run here, and every recipe run here is on the page.
found=$(sed -n 's/^<!-- recipe: \(.*\) -->$/\1/p' "$doc" | sort -u | tr '\n' ' ')
expected=$(printf '%s\n' "${recipes[@]}" | sort -u | tr '\n' ' ')
if [ "$found" != "$expected" ]; then
  echo "$doc has the recipes [$found], this script runs [$expected]" >&2
  exit 1
fi

# The four names the recipes use. The user config is the kind a host keeps beside its copy of
# Dear ImGui, with a setting that shows in the build's description.
export QUMO=$PWD
export OUT=$PWD/build/host-recipes
export IMGUI=$OUT/imgui-$release
export CONFIG=$OUT/host_imconfig.h
rm -rf "$OUT"
mkdir -p "$OUT"
# unpack FOLDER NAME: the archive imgui-NAME.tar.gz of FOLDER, checked against its MANIFEST.tsv
# (whose last column is the sha256), into $OUT/imgui-NAME.
unpack() {
  local archive=$1/imgui-$2.tar.gz expected_sum
  expected_sum=$(awk -F'\t' -v file="imgui-$2.tar.gz" '$1 == file { print $NF }' "$1/MANIFEST.tsv")
  [ -n "$expected_sum" ] && echo "$expected_sum  $archive" | sha256sum --quiet -c - ||
    { echo "$archive is not the one MANIFEST.tsv lists" >&2; exit 1; }
  tar -xzf "$archive" -C "$OUT"
}
unpack ../shared/imgui "$release"
unpack ../shared/imgui-snapshots "$snapshot"
# The snapshot's own version text, as its build names it.
snapshot_text=$(sed -n 's/^#define IMGUI_VERSION  *"\(.*\)"/\1/p' "$OUT/imgui-$snapshot/imgui.h")
[[ $snapshot != docking-* ]] || snapshot_text+=" (docking)"
cat > "$CONFIG" <<'CONFIG'
// The host's own Dear ImGui settings.
#pragma once
#define IMGUI_USE_WCHAR32
CONFIG

# The recipes' checks load their products into this repository's test hosts for Debian's 1.86:
# the Linux one, and the Windows one under Wine with its prefix.
if [ ! -x build/default/tools/qumo_test_host ]; then
  bash scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default --target qumo_test_host
fi
if [[ " ${QUMO_RECIPES:-mingw} " == *" mingw "* ]] &&
   { [ ! -f build/windows/tools/qumo_test_host.exe ] || [ ! -f build/windows/wineprefix/system.reg ]; }; then
  bash scripts/windows.sh
fi

export DEBIAN_FRONTEND=noninteractive
timings=()
read -ra recipes <<<"${QUMO_RECIPES:-${recipes[*]}}"
for recipe in "${recipes[@]}"; do
  echo "=== host recipe: $recipe"
  if [ "$recipe" = between ]; then export IMGUI=$OUT/imgui-$snapshot; else export IMGUI=$OUT/imgui-$release; fi
  script=$OUT/recipe-$recipe.sh
  # The page's apt-get, waiting for another install's package lock as every script here does.
  { echo 'source "$QUMO/scripts/lib/apt-get-waiting.sh"'; recipe_blocks "$recipe" | sed 's/\bapt-get /apt_get /g'; } >"$script"
  start=$SECONDS
  bash -euxo pipefail "$script" 2>&1 | tee "$OUT/recipe-$recipe.log"
  timings+=("$recipe: $((SECONDS - start)) s")
done

# What the recipes made.
fail() { echo "host recipes: $*" >&2; exit 1; }
ran() { [[ " ${recipes[*]} " == *" $1 "* ]]; }
declare -A module_of=([linux]=$OUT/linux/src/qumo.so [between]=$OUT/between/src/qumo.so)
declare -A refusal_dir=([linux]=refusal [mingw]=refusal-windows [between]=refusal-between)
declare -A described=([linux]=$release [mingw]=$release [between]=$snapshot_text)
sizes=()
for recipe in "${recipes[@]}"; do
  so=${module_of[$recipe]:-}
  if [ -n "$so" ]; then
    exports=$(nm -D --defined-only "$so" | awk '{ print $3 }' | sort | tr '\n' ' ')
    [ "$exports" = "ModInit ModRender ModUnInit QumoHostCheck " ] || fail "$so exports [$exports]"
    sizes+=("$recipe qumo.so $(stat -c %s "$so") bytes")
  fi
  refusal=$(grep -h 'QUMO stays inactive' "$OUT/recipe-$recipe.log" | grep -v '^+' || true)
  [[ "$refusal" == *"built for Dear ImGui ${described[$recipe]}, ImWchar 32-bit, ImDrawIdx 16-bit"* ]] ||
    fail "the $recipe recipe's refusal line does not name the build: [$refusal]"
  # A refused module leaves mod.json alone, here: unmade.
  [ ! -e "$OUT/${refusal_dir[$recipe]}/mod.json" ] || fail "the refused module wrote $OUT/${refusal_dir[$recipe]}/mod.json"
done
if ran between; then
  grep -qF "Dear ImGui build: $snapshot_text, ImWchar 32-bit, ImDrawIdx 16-bit, user config host_imconfig.h" \
    "$OUT/recipe-between.log" || fail "configure does not name the snapshot's own version text ($snapshot_text)"
fi

if ran mingw; then
  dll=$OUT/dll/qumo.dll
  version=$(sed -n 's/^project(qumo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
  cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DDLL="$dll" -P tests/module/dll_imports_exports.cmake
  cmake -DWINDRES=x86_64-w64-mingw32-windres -DDLL="$dll" -DVERSION="$version" -DIMGUI="$release" \
        -P tests/module/dll_version_resource.cmake
  x86_64-w64-mingw32-windres -J coff -O rc -i "$dll" | grep -qF 'ImWchar 32-bit, ImDrawIdx 16-bit, user config host_imconfig.h' ||
    fail "the version resource does not name the user config's build"
  if x86_64-w64-mingw32-objdump -h "$dll" | grep -q '\.debug'; then
    fail "$dll is not stripped"
  fi
  for file in README.txt LICENSE THIRD-PARTY-NOTICES.txt; do
    [ -f "$OUT/dll/$file" ] || fail "$OUT/dll lacks $file"
  done
  sizes+=("qumo.dll $(stat -c %s "$OUT/windows/src/qumo.dll") bytes, stripped $(stat -c %s "$dll") bytes")
fi

printf -v sizes_text '%s, ' "${sizes[@]}"
echo "host recipes passed ($(nproc) cores): ${timings[*]}; ${sizes_text%, }"
