# The Dear ImGui releases QUMO supports: every archive that the archive folder's MANIFEST.tsv lists
# (../shared/imgui, or QUMO_IMGUI_ARCHIVE_DIR), in its order, oldest first, named as the archive
# names it (1.92.9b-docking). A new archive in the folder and the manifest is a new release.
# Sourced by the matrix and the release scripts.
qumo_imgui_archive_dir=${QUMO_IMGUI_ARCHIVE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/../shared/imgui}
if [ ! -f "$qumo_imgui_archive_dir/MANIFEST.tsv" ]; then
  echo "no Dear ImGui archive list $qumo_imgui_archive_dir/MANIFEST.tsv" >&2
  return 1
fi
mapfile -t supported_imgui_releases < <(
  awk -F '\t' 'NR > 1 && $1 ~ /^imgui-.+\.tar\.gz$/ { name = $1; sub(/^imgui-/, "", name); sub(/\.tar\.gz$/, "", name); print name }' \
    "$qumo_imgui_archive_dir/MANIFEST.tsv")
