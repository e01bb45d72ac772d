#!/usr/bin/env bash
# The supported Dear ImGui releases are the archives MANIFEST.tsv lists, in its order: a new line
# there adds a release, a line that names no archive adds none, and without the manifest the list
# is refused rather than empty. Against the real archive folder too: every listed archive is there.
set -euo pipefail
scripts_dir=$(cd "$(dirname "$0")/../../scripts" && pwd)
real_dir=${1:?the archive folder}
fail() { echo "FAIL: $*" >&2; exit 1; }

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
printf 'file\ttag\tcommit\tsha256\n' >"$folder/MANIFEST.tsv"
printf 'imgui-1.50.tar.gz\tv1.50\tc\ts\nnotes.txt\t-\t-\t-\nimgui-1.92.9b-docking.tar.gz\tv1.92.9b-docking\tc\ts\nimgui-1.49.tar.gz\tv1.49\tc\ts\n' \
  >>"$folder/MANIFEST.tsv"
listed=$(QUMO_IMGUI_ARCHIVE_DIR=$folder bash -c "source '$scripts_dir/lib/imgui-releases.sh' && echo \"\${supported_imgui_releases[*]}\"")
[ "$listed" = "1.50 1.92.9b-docking 1.49" ] || fail "a manifest of three archives and a note gives '$listed'"

rm "$folder/MANIFEST.tsv"
if QUMO_IMGUI_ARCHIVE_DIR=$folder bash -c "source '$scripts_dir/lib/imgui-releases.sh'" 2>/dev/null; then
  fail "a folder without MANIFEST.tsv gives a list"
fi

releases=$(QUMO_IMGUI_ARCHIVE_DIR=$real_dir bash -c "source '$scripts_dir/lib/imgui-releases.sh' && printf '%s\n' \"\${supported_imgui_releases[@]}\"")
count=0
while read -r release; do
  [ -f "$real_dir/imgui-$release.tar.gz" ] || fail "the manifest lists imgui-$release.tar.gz, which is not in $real_dir"
  count=$((count + 1))
done <<<"$releases"
archives=$(find "$real_dir" -maxdepth 1 -name 'imgui-*.tar.gz' | wc -l)
[ "$count" -eq "$archives" ] || fail "$archives archives in $real_dir, $count releases listed"
echo "supported releases: $count, the archives of $real_dir"
