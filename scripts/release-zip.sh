#!/usr/bin/env bash
# scripts/release-zip.sh IMGUI_VERSION [JOBS]: one zip of scripts/release.sh, which runs several
# side by side. Builds qumo.dll with the `windows` preset's settings as a player's build (Dear
# ImGui's asserts told in qumo.log, QUMO_IMGUI_ASSERTS=LOG) in the release's player tree of
# scripts/windows.sh, build/windows-imgui-<version>+player (only the module and what it links),
# packs it with CPack into dist/qumo-<version>-imgui-<version>-win64.zip and checks the zip: its
# files, the DLL's imports and exports, its assert mode, its version resource, the notices and the
# README. Its last line says how it went. Expects what release.sh installs and fetches first
# (MinGW, unzip, jsoncpp's source).
# --split instead builds only the release's split player build for the universal package
# (QUMO_SPLIT_CORE=ON: the build beside qumo-core-<version>.dll) in the player tree of
# `QUMO_SPLIT_CORE=1 scripts/windows.sh`, build/windows-split-imgui-<version>+player, and packs
# nothing: scripts/release-universal.sh packs those builds.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/imgui-releases.sh

split=()
if [ "${1:-}" = --split ]; then
  split=(-DQUMO_SPLIT_CORE=ON)
  shift
fi
imgui=$1
jobs=${2:-2}
start=$SECONDS
step=configure
what=$imgui
[ ${#split[@]} -eq 0 ] || what="$imgui split build"
trap 'status=$?
  if [ $status -eq 0 ]; then echo "release: $what passed in $((SECONDS - start)) s"
  else echo "release: $what FAILED ($step) after $((SECONDS - start)) s"; fi' EXIT

version=$(sed -n 's/^project(qumo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
build=build/windows-imgui-$imgui+player
[ ${#split[@]} -eq 0 ] || build=build/windows-split-imgui-$imgui+player
name=qumo-$version-imgui-$imgui-win64
echo "=== $name"

# jsoncpp's source: release.sh's one copy, unless the tree has its own from scripts/windows.sh.
mkdir -p "$build/deps"
[ -e "$build/deps/jsoncpp" ] || ln -sfn ../../deps/jsoncpp "$build/deps/jsoncpp"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mapfile -t build_options < <(imgui_build_options "$imgui+player")
[ ${#build_options[@]} -gt 0 ] || exit 1
cmake --preset windows -B "$build" "${build_options[@]}" -DQUMO_IMGUI_SOURCE_DIR= \
      -DQUMO_JSONCPP_SOURCE_DIR="$PWD/$build/deps/jsoncpp" "${launcher[@]}" "${split[@]}"
step=build
cmake --build "$build" --target qumo -j "$jobs"  # a split build's core with it
[ ${#split[@]} -eq 0 ] || exit 0
step=pack
rm -f "dist/$name.zip"
(cd "$build" && cpack -G ZIP -C RelWithDebInfo >/dev/null)
[ -f "dist/$name.zip" ] || { echo "cpack did not write dist/$name.zip" >&2; exit 1; }

step=check
# The zip holds exactly the player's files, at its top level.
files=$(unzip -Z1 "dist/$name.zip" | sort | tr '\n' ' ')
expected="LICENSE README.txt THIRD-PARTY-NOTICES.txt qumo.dll "
if [ "$files" != "$expected" ]; then
  echo "dist/$name.zip holds [$files], expected [$expected]" >&2
  exit 1
fi
check=$build/release-check
rm -rf "$check" && mkdir -p "$check" && unzip -q "dist/$name.zip" -d "$check"
cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DDLL="$check/qumo.dll" -P tests/module/dll_imports_exports.cmake
# A player's game never aborts on a failed Dear ImGui assert: the DLL tells of it instead.
asserts=$(cmake -DOBJDUMP=x86_64-w64-mingw32-objdump -DDLL="$check/qumo.dll" -DEXPECTED=LOG \
                -P tests/module/dll_assert_mode.cmake 2>&1) || { echo "$asserts" >&2; exit 1; }
echo "$asserts"
cmake -DWINDRES=x86_64-w64-mingw32-windres -DDLL="$check/qumo.dll" -DVERSION="$version" -DIMGUI="$imgui" \
      -P tests/module/dll_version_resource.cmake
# The notices carry this release's own Dear ImGui licence; the README names the release.
archive_license=$(tar -xzOf "../shared/imgui/imgui-$imgui.tar.gz" --wildcards '*/LICENSE.txt' '*/LICENSE' 2>/dev/null | grep -m 1 '^Copyright' || true)
if [ -z "$archive_license" ] || ! grep -qF "$archive_license" "$check/THIRD-PARTY-NOTICES.txt"; then
  echo "THIRD-PARTY-NOTICES.txt of $name lacks the release's own line \"$archive_license\"" >&2
  exit 1
fi
grep -q "built for hosts on Dear ImGui ${imgui%-docking}" "$check/README.txt" ||
  { echo "README.txt of $name does not name Dear ImGui $imgui" >&2; exit 1; }
# It carries README.md's player guide: every heading and every symptom of its table, wherever
# the lines are wrapped.
readme_text=$(tr -d '\r' <"$check/README.txt" | tr -s ' \n' '  ')
guide_items=$(bash scripts/player-guide-items.sh README.md)
while IFS= read -r item; do
  [[ "$readme_text" == *"$item"* ]] ||
    { echo "README.txt of $name lacks \"$item\" of README.md's player guide" >&2; exit 1; }
done <<<"$guide_items"
echo "dist/$name.zip: $files(Dear ImGui asserts: ${asserts##*asserts })"
