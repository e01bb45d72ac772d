#!/usr/bin/env bash
# Lays out the C++ sources with .clang-format (Debian 12's clang-format 14).
#   bash scripts/format.sh           rewrites every file that differs
#   bash scripts/format.sh --check   rewrites nothing; fails and names each line that differs
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/apt-get-waiting.sh

if ! command -v clang-format >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt_get update
  apt_get install -y --no-install-recommends clang-format
fi
# Another major version lays out some constructs differently, so it would report lines that 14 keeps.
version=$(clang-format --version | grep -o 'version [0-9]*' | cut -d' ' -f2)
[ "$version" = 14 ] || echo "format: clang-format $version here; the layout is that of clang-format 14" >&2

mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = --check ]; then
  if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "format: the lines above differ from .clang-format; bash scripts/format.sh lays them out" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files laid out as .clang-format says"
else
  clang-format -i "${files[@]}"
fi
