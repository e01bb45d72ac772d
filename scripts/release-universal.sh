#!/usr/bin/env bash
# scripts/release-universal.sh IMGUI_VERSION...: the one package a player downloads,
# dist/qumo-<version>-win64.zip, from the split player trees that scripts/release.sh --universal has
# just built (build/windows-split-imgui-<version>+player: each release's qumo.dll beside the shared
# qumo-core-<version>.dll). At its top the front qumo.dll, built in the newest release's tree, with
# README.txt, LICENSE and THIRD-PARTY-NOTICES.txt; beside it qumo-builds/ with one stripped build per
# release, qumo-imgui-<release>.dll, and the one stripped core, from the newest release's tree (the
# core includes no Dear ImGui: every tree builds the same). Checks the zip (its files, the front's
# version resource, the front's, the core's and each build's imports and exports, the README) and
# prints its size and what each part costs.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/imgui-releases.sh

[ $# -gt 0 ] || { echo "usage: $0 IMGUI_VERSION..." >&2; exit 2; }
version=$(sed -n 's/^project(qumo VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
name=qumo-$version-win64
strip=x86_64-w64-mingw32-strip
objdump=x86_64-w64-mingw32-objdump

# The front is the same in every tree; the newest release's tree (the last of the manifest's
# order among those given) builds it and gives the notices and the README.
newest=
for release in "${supported_imgui_releases[@]}"; do
  for given in "$@"; do [ "$given" != "$release" ] || newest=$release; done
done
[ -n "$newest" ] || { echo "none of $* is a supported release" >&2; exit 1; }
tree() { echo "build/windows-split-imgui-$1+player"; }
front_tree=$(tree "$newest")
core=qumo-core-$version.dll
cmake --build "$front_tree" --target qumo_front_module -j "${QUMO_RELEASE_JOBS:-2}" >/dev/null

stage=build/universal-win64
rm -rf "$stage" && mkdir -p "$stage/qumo-builds"
"$strip" -o "$stage/qumo.dll" "$front_tree/universal/qumo.dll"
"$strip" -o "$stage/qumo-builds/$core" "$front_tree/src/$core"
for release in "$@"; do
  build=$(tree "$release")/src/qumo.dll
  [ -f "$build" ] || { echo "$build is missing: build the release first (scripts/release.sh --universal)" >&2; exit 1; }
  "$strip" -o "$stage/qumo-builds/qumo-imgui-$release.dll" "$build"
done
cp "$front_tree/package/README-universal.txt" "$stage/README.txt"
cp "$front_tree/package/THIRD-PARTY-NOTICES.txt" LICENSE "$stage/"
rm -f "dist/$name.zip"
mkdir -p dist
(cd "$stage" && cmake -E tar cf "../../dist/$name.zip" --format=zip -- qumo.dll qumo-builds README.txt LICENSE \
   THIRD-PARTY-NOTICES.txt)

# The zip holds the player's files: the four at its top, and in the folder one build per release
# and their core.
files=$(unzip -Z1 "dist/$name.zip" | grep -v '/$' | sort | tr '\n' ' ')
expected=$( (printf '%s\n' LICENSE README.txt THIRD-PARTY-NOTICES.txt qumo.dll "qumo-builds/$core"
             for release in "$@"; do echo "qumo-builds/qumo-imgui-$release.dll"; done) | sort | tr '\n' ' ')
if [ "$files" != "$expected" ]; then
  echo "dist/$name.zip holds [$files], expected [$expected]" >&2
  exit 1
fi
# The checks read the zip's own files, unpacked where the Windows suite can run through them
# (docs/building-and-testing.md).
check=$stage-check
rm -rf "$check" && mkdir -p "$check" && unzip -q "dist/$name.zip" -d "$check"
cmake -DOBJDUMP="$objdump" -DDLL="$check/qumo.dll" -DFRONT=ON -P tests/module/dll_imports_exports.cmake >/dev/null
cmake -DWINDRES=x86_64-w64-mingw32-windres -DDLL="$check/qumo.dll" -DVERSION="$version" -DFRONT=ON \
      -P tests/module/dll_version_resource.cmake >/dev/null
cmake -DOBJDUMP="$objdump" -DDLL="$check/qumo-builds/$core" -DCORE=ON -P tests/module/dll_imports_exports.cmake >/dev/null
for release in "$@"; do
  cmake -DOBJDUMP="$objdump" -DDLL="$check/qumo-builds/qumo-imgui-$release.dll" -DALSO_IMPORTS="$core" \
        -P tests/module/dll_imports_exports.cmake >/dev/null
done
readme_text=$(tr -d '\r' <"$check/README.txt" | tr -s ' \n' '  ')
while IFS= read -r item; do
  [[ "$readme_text" == *"$item"* ]] ||
    { echo "README.txt of $name lacks \"$item\" of README.md's player guide" >&2; exit 1; }
done < <(bash scripts/player-guide-items.sh README.md)

size() { stat -c %s "$1"; }
zipped() { unzip -v "dist/$name.zip" "$1" | awk -v file="$1" '$NF == file { print $3 }'; }  # its size in the zip
builds_zipped=0
for release in "$@"; do builds_zipped=$((builds_zipped + $(zipped "qumo-builds/qumo-imgui-$release.dll"))); done
echo "in the zip: front qumo.dll $(zipped qumo.dll), core $(zipped "qumo-builds/$core"), $# builds" \
     "$builds_zipped (on average $((builds_zipped / $#)))"
builds_bytes=$(du -cb "$stage"/qumo-builds/qumo-imgui-*.dll | tail -n 1 | cut -f 1)
echo "dist/$name.zip: $(size "dist/$name.zip") bytes; unpacked: front qumo.dll $(size "$stage/qumo.dll")," \
     "core $(size "$stage/qumo-builds/$core"), $# builds $builds_bytes (on average $((builds_bytes / $#)))"
