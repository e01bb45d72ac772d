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

# The trees between releases (../shared/imgui-snapshots, or QUMO_IMGUI_SNAPSHOT_DIR), named as
# their archives name them (master-20260807, docking-20190731), oldest listed first per line:
# imgui_snapshots lists them; imgui_snapshot_version, imgui_snapshot_date and
# imgui_snapshot_after give each one's IMGUI_VERSION text, commit date (20260807) and the release
# it follows (1.92.9b, or 1.72b for the docking branch after it merged 1.72b). A build of a
# snapshot is made like a release's: CMake finds its archive in either folder. Without the folder
# the list is empty.
qumo_imgui_snapshot_dir=${QUMO_IMGUI_SNAPSHOT_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/../shared/imgui-snapshots}
imgui_snapshots=()
declare -A imgui_snapshot_version=() imgui_snapshot_date=() imgui_snapshot_after=()
if [ -f "$qumo_imgui_snapshot_dir/MANIFEST.tsv" ]; then
  while IFS=$'\t' read -r file _ _ date version _ between _; do
    [[ $file =~ ^imgui-(.+)\.tar\.gz$ ]] || continue
    name=${BASH_REMATCH[1]}
    imgui_snapshots+=("$name")
    imgui_snapshot_version[$name]=$version
    imgui_snapshot_date[$name]=${date//-/}
    # "v1.61..v1.62", "after v1.92.9b-docking (newest)", "v1.72b merged into docking"
    between=${between#after }
    between=${between%%..*}
    between=${between%% *}
    imgui_snapshot_after[$name]=${between#v}
  done < <(tail -n +2 "$qumo_imgui_snapshot_dir/MANIFEST.tsv")
  unset name between
fi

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
