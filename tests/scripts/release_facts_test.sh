#!/usr/bin/env bash
# The release facts and CI's matrix sample hold together: every release where a fact of
# src/imgui_compat/imgui_features.h switches (the first supported release at or past each number
# it compares) is in .ci/run's sample, and no other file compares the release number.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
archive_dir=${1:?the archive folder}
facts=$root/src/imgui_compat/imgui_features.h
fail() { echo "FAIL: $*" >&2; exit 1; }

# The number is compared only in the facts (imgui_version.* define it and check it against the macros).
elsewhere=$(grep -rlE 'QUMO_IMGUI_VERSION_NUM *(<|>|==|!=)|(<|>|==|!=) *QUMO_IMGUI_VERSION_NUM' \
  "$root/src" "$root/tools" "$root/tests" --include='*.cpp' --include='*.h' | grep -v '/imgui_features\.h$' || true)
[ -z "$elsewhere" ] || fail "the release number is compared outside imgui_features.h: $elsewhere"

mapfile -t thresholds < <(grep -oE 'QUMO_IMGUI_VERSION_NUM (>=|<) [0-9]+' "$facts" | awk '{ print $3 }' | sort -un)
[ ${#thresholds[@]} -gt 10 ] || fail "only ${#thresholds[@]} release numbers read from $facts"

# The first releases=( ... ) of .ci/run: the sample of a machine of four cores or more.
sample=$(awk '/releases=\(/ { on = 1 } on { print } on && /\)/ { exit }' "$root/.ci/run" |
  sed -e 's/.*releases=(//' -e 's/).*//' | tr -s ' \n' '\n' | sed 's/+.*//' | grep -v '^$')

# Each release's number, as the build reads it: IMGUI_VERSION_NUM, or before 1.63 the version text.
numbers=$(mktemp)
trap 'rm -f "$numbers"' EXIT
source "$root/scripts/lib/imgui-releases.sh"
for release in "${supported_imgui_releases[@]}"; do
  header=$(tar -xzOf "$archive_dir/imgui-$release.tar.gz" --wildcards '*/imgui.h')
  number=$(sed -n 's/^#define IMGUI_VERSION_NUM *\([0-9]*\).*/\1/p' <<<"$header" | head -1)
  if [ -z "$number" ]; then
    text=$(sed -n 's/^#define IMGUI_VERSION *"\([0-9]*\)\.\([0-9]*\).*/\1 \2/p' <<<"$header" | head -1)
    read -r major minor <<<"$text"
    number=$((major * 10000 + 10#$minor * 100))
  fi
  echo "$number $release" >>"$numbers"
done

for threshold in "${thresholds[@]}"; do
  # The switch point: the lowest number at or past the threshold, its release without the docking tag.
  first=$(awk -v t="$threshold" '$1 >= t' "$numbers" | sort -n -k1,1 | awk 'NR == 1 { n = $1 } $1 == n { print $2 }')
  [ -n "$first" ] || fail "no supported release at or past $threshold"
  found=false
  for release in $first; do
    grep -qxF "${release%-docking}" <<<"$sample" && found=true
  done
  $found || fail "a fact switches at $threshold ($(echo $first)), which .ci/run's matrix sample leaves out"
done
echo "release facts: ${#thresholds[@]} switch points, each in .ci/run's matrix sample"
