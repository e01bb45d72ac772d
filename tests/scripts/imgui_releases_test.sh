#!/usr/bin/env bash
# The supported Dear ImGui releases are the archives MANIFEST.tsv lists, in its order: a new line
# there adds a release, a line that names no archive adds none, and without the manifest the list
# is refused rather than empty. Against the real archive folder too: every listed archive is there.
# The snapshots (trees between releases) come from their own folder's list.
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

# The snapshots: each with its version text, its date and the release it follows, read from
# every form the list's "between" column takes; none without their folder.
snapshots=$folder/snapshots
mkdir "$snapshots"
{
  printf 'file\tbranch\tcommit\tdate\tIMGUI_VERSION\tIMGUI_VERSION_NUM\tbetween\tsha256\n'
  printf 'imgui-master-20180605.tar.gz\tmaster\tc\t2018-06-05\t1.62 WIP\t-\tv1.61..v1.62\ts\n'
  printf 'imgui-docking-20260806.tar.gz\tdocking\tc\t2026-08-06\t1.93.0 WIP\t19293\tafter v1.92.9b-docking (newest)\ts\n'
  printf 'imgui-docking-20190731.tar.gz\tdocking\tc\t2019-07-31\t1.72b\t17202\tv1.72b merged into docking\ts\n'
} >"$snapshots/MANIFEST.tsv"
read_snapshots='for s in "${imgui_snapshots[@]}"; do echo "$s|${imgui_snapshot_version[$s]}|${imgui_snapshot_date[$s]}|${imgui_snapshot_after[$s]}"; done'
listed=$(QUMO_IMGUI_ARCHIVE_DIR=$folder QUMO_IMGUI_SNAPSHOT_DIR=$snapshots bash -c "source '$scripts_dir/lib/imgui-releases.sh' && $read_snapshots" | tr '\n' ' ')
[ "$listed" = "master-20180605|1.62 WIP|20180605|1.61 docking-20260806|1.93.0 WIP|20260806|1.92.9b-docking docking-20190731|1.72b|20190731|1.72b " ] ||
  fail "three snapshots give '$listed'"
listed=$(QUMO_IMGUI_ARCHIVE_DIR=$folder QUMO_IMGUI_SNAPSHOT_DIR=$folder/none bash -c "source '$scripts_dir/lib/imgui-releases.sh' && $read_snapshots")
[ -z "$listed" ] || fail "no snapshot folder gives '$listed'"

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
