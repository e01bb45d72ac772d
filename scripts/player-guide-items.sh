#!/usr/bin/env bash
# scripts/player-guide-items.sh README.md: prints the headings and the first cell of each table
# row (not the header rows) of the README's player guide, without Markdown, one a line, so that
# scripts/release.sh can check that the zip's README.txt carries each of them.
set -euo pipefail
readme=${1:?usage: scripts/player-guide-items.sh README.md}

items=$(awk '
  /<!-- player guide: begin/ { on = 1; next }
  /<!-- player guide: end/   { on = 0 }
  !on { next }
  /^#+ /                     { sub(/^#+ /, ""); print; next }
  /^\|[-:| ]+\|$/            { next }
  /^\|/ { if (in_table) { split($0, cells, "|"); print cells[2] } else in_table = 1; next }
  { in_table = 0 }
' "$readme" | sed -e 's/[`*]//g' -e 's/^ *//' -e 's/ *$//')
[ -n "$items" ] || { echo "$readme: no player guide between its markers" >&2; exit 1; }
printf '%s\n' "$items"
