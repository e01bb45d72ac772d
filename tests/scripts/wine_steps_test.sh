#!/usr/bin/env bash
# The Wine steps of scripts/windows.sh before the tests, against a stand-in Wine that fails its
# first N starts: one failure is undone (the half-made prefix goes, or the wineserver is
# restarted) and the step passes at its second attempt; two fail it with Wine's output printed
# and both attempts' logs kept.
set -euo pipefail
scripts_dir=$(cd "$(dirname "$0")/../../scripts" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Every call goes to calls.txt; a wine64 start fails while failures.txt holds a count above 0,
# after leaving a half-made prefix behind.
cat >"$work/wine64" <<'FAKE'
#!/usr/bin/env bash
echo "wine64 $*" >>"$FAKE_WINE_DIR/calls.txt"
mkdir -p "$WINEPREFIX/drive_c"
left=$(cat "$FAKE_WINE_DIR/failures.txt")
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) >"$FAKE_WINE_DIR/failures.txt"
  touch "$WINEPREFIX/half-made"
  echo "wine: could not start the services ($left)"
  exit 53
fi
[ "$1 ${2:-}" != "wineboot --init" ] || touch "$WINEPREFIX/system.reg"
FAKE
cat >"$work/wineserver64" <<'FAKE'
#!/usr/bin/env bash
echo "wineserver64 $*" >>"$FAKE_WINE_DIR/calls.txt"
FAKE
chmod +x "$work/wine64" "$work/wineserver64"

# run_step FAILURES STEP: the step in a shell of its own, as scripts/windows.sh runs it; its
# output goes to $work/out.txt and its status to $status.
run_step() {
  echo "$1" >"$work/failures.txt"
  : >"$work/calls.txt"
  rm -rf "$work/logs"
  status=0
  FAKE_WINE_DIR=$work WINEPREFIX=$work/prefix bash -c "source '$scripts_dir/lib/wine-steps.sh' &&
    wine='$work/wine64' wineserver='$work/wineserver64' && $2 '$work/logs'" >"$work/out.txt" 2>&1 || status=$?
}

run_step 1 create_wine_prefix
[ "$status" -eq 0 ] || fail "a prefix creation failing once fails the step: $(cat "$work/out.txt")"
[ -f "$work/prefix/system.reg" ] && [ ! -e "$work/prefix/half-made" ] ||
  fail "the half-made prefix of the first attempt is still there"
grep -q 'wineserver64 --kill' "$work/calls.txt" || fail "the first attempt's wineserver was not killed"
[ "$(grep -c 'wine64 wineboot --init' "$work/calls.txt")" -eq 2 ] || fail "wineboot --init did not run twice"
grep -q 'could not start the services (1)' "$work/logs/wine-prefix.1.log" || fail "the first attempt's log lost Wine's output"

run_step 0 create_wine_prefix
[ "$status" -eq 0 ] && [ ! -s "$work/calls.txt" ] || fail "a prefix that is there already is made again"

rm -rf "$work/prefix"
run_step 2 create_wine_prefix
[ "$status" -ne 0 ] || fail "a prefix creation failing twice passes"
grep -q 'could not start the services (2)' "$work/out.txt" && grep -q 'could not start the services (1)' "$work/out.txt" ||
  fail "two failures do not print Wine's output: $(cat "$work/out.txt")"
[ -s "$work/logs/wine-prefix.1.log" ] && [ -s "$work/logs/wine-prefix.2.log" ] || fail "the attempts' logs are not kept"

mkdir -p "$work/prefix" && touch "$work/prefix/system.reg"
run_step 1 start_wine
[ "$status" -eq 0 ] || fail "a start of Wine's services failing once fails the step: $(cat "$work/out.txt")"
[ -f "$work/prefix/system.reg" ] || fail "a failed start of Wine's services removed the prefix"
[ "$(grep -c 'wineserver64 --persistent' "$work/calls.txt")" -eq 2 ] &&
  grep -q 'wineserver64 --kill' "$work/calls.txt" || fail "the second start has not a wineserver of its own"

run_step 2 start_wine
[ "$status" -ne 0 ] && grep -q 'could not start the services (1)' "$work/out.txt" ||
  fail "a start of Wine's services failing twice passes or hides Wine's output"
echo "the Wine steps pass at their second attempt and fail at a second failure with Wine's output"
