#!/usr/bin/env bash
# scripts/release.sh [IMGUI_VERSION...]: the zips a player downloads. For each Dear ImGui release
# of ../shared/imgui (default: every supported one) builds qumo.dll with the `windows` preset's
# settings in the release's tree of scripts/windows.sh, build/windows-imgui-<version> (only the
# module and what it links), packs it with CPack into dist/qumo-<version>-imgui-<version>-win64.zip
# and checks the zip: its files, the DLL's imports and exports, and its version resource.
# QUMO_JOBS sets the parallel jobs (default: 6).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/apt-get-waiting.sh
source scripts/imgui-releases.sh

versions=("$@")
[ ${#versions[@]} -gt 0 ] || versions=("${supported_imgui_releases[@]}")
jobs=${QUMO_JOBS:-6}

bash scripts/install-windows-deps.sh
if ! command -v unzip >/dev/null; then  # for the checks of the zips
  export DEBIAN_FRONTEND=noninteractive
  apt_get update && apt_get install -y --no-install-recommends unzip
fi

version=$(sed -n 's/^project(qumo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
mkdir -p dist
for imgui in "${versions[@]}"; do
  build=build/windows-imgui-$imgui
  name=qumo-$version-imgui-$imgui-win64
  echo "=== $name"
  # Debian's jsoncpp source, unpacked once per build tree as scripts/windows.sh does.
  if [ ! -e "$build/deps/jsoncpp" ]; then
    mkdir -p "$build/deps"
    (cd "$build/deps" && apt_get source -qq libjsoncpp >/dev/null 2>&1) || { echo "apt-get source libjsoncpp failed" >&2; exit 1; }
    unpacked=$(cd "$build/deps" && ls -d libjsoncpp-*/ | head -n 1)
    ln -sfn "${unpacked%/}" "$build/deps/jsoncpp"
  fi
  cmake --preset windows -B "$build" -DQUMO_IMGUI_VERSION="$imgui" -DQUMO_IMGUI_SOURCE_DIR= \
        -DQUMO_JSONCPP_SOURCE_DIR="$PWD/$build/deps/jsoncpp" >"$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
  cmake --build "$build" --target qumo -j "$jobs"
  rm -f "dist/$name.zip"
  (cd "$build" && cpack -G ZIP -C RelWithDebInfo >/dev/null)
  [ -f "dist/$name.zip" ] || { echo "cpack did not write dist/$name.zip" >&2; exit 1; }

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
  echo "dist/$name.zip: $files"
done
