# The Dear ImGui releases QUMO supports: every archive that the archive folder's MANIFEST.tsv lists
# (../shared/imgui, or QUMO_IMGUI_ARCHIVE_DIR), in its order, oldest first, named as the archive
# names it (1.92.9b-docking). A new archive in the folder and the manifest is a new release.
# Sourced by the matrix and the release scripts.
qumo_imgui_archive_dir=${QUMO_IMGUI_ARCHIVE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/../shared/imgui}
if [ ! -f "$qumo_imgui_archive_dir/MANIFEST.tsv" ]; then
  echo "no Dear ImGui archive list $qumo_imgui_archive_dir/MANIFEST.tsv" >&2
  return 1
fi
mapfile -t supported_imgui_releases < <(
  awk -F '\t' 'NR > 1 && $1 ~ /^imgui-.+\.tar\.gz$/ { name = $1; sub(/^imgui-/, "", name); sub(/\.tar\.gz$/, "", name); print name }' \
    "$qumo_imgui_archive_dir/MANIFEST.tsv")

# A build of a release is named RELEASE[+VARIANT...]: +no-obsolete builds it with
# IMGUI_DISABLE_OBSOLETE_FUNCTIONS, +wchar32 with IMGUI_USE_WCHAR32, +idx32 with a 32-bit
# ImDrawIdx (1.86+idx32, 1.92.9b+no-obsolete+wchar32), +player as the release zips are, with Dear
# ImGui's asserts told in qumo.log instead of aborting (QUMO_IMGUI_ASSERTS=LOG; otherwise ON). imgui_build_release NAME prints the release;
# imgui_build_options NAME prints the CMake options of the build, one a line, and fails on a
# variant it does not know.
imgui_build_release() {
  echo "${1%%+*}"
}
imgui_build_options() {
  local variants=${1#"${1%%+*}"} obsolete=OFF wchar32=OFF idx32=OFF asserts=ON variant
  IFS=+ read -ra variants <<<"${variants#+}"
  for variant in "${variants[@]}"; do
    case $variant in
      no-obsolete) obsolete=ON ;;
      wchar32) wchar32=ON ;;
      idx32) idx32=ON ;;
      player) asserts=LOG ;;
      *) echo "unknown build variant +$variant in $1" >&2; return 1 ;;
    esac
  done
  printf '%s\n' -DQUMO_IMGUI_VERSION="$(imgui_build_release "$1")" -DQUMO_IMGUI_DISABLE_OBSOLETE_FUNCTIONS=$obsolete \
    -DQUMO_IMGUI_USE_WCHAR32=$wchar32 -DQUMO_IMGUI_DRAWIDX32=$idx32 -DQUMO_IMGUI_ASSERTS=$asserts
}
