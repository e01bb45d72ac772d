# Sourced by scripts/windows.sh: the Wine steps that are not tests, the prefix's creation and the
# start of Wine's services. Now and then Wine fails in its own start-up, outside our code (once:
# `wineboot --init` exiting with status 53 on a busy machine, and fine at the next six tries), so
# each step gets one more attempt after undoing what the first left; a second failure fails the
# step with Wine's output. Each attempt's output stays in LOG_DIR as <step>.<attempt>.log.
# Needs $wine, $wineserver and WINEPREFIX.

# wine_step NAME LOG_DIR UNDO COMMAND...: runs COMMAND, and on its failure UNDO and COMMAND once more.
wine_step() {
  local name=$1 log_dir=$2 undo=$3 attempt status
  shift 3
  mkdir -p "$log_dir"
  rm -f "$log_dir/$name".[12].log
  for attempt in 1 2; do
    status=0
    "$@" >"$log_dir/$name.$attempt.log" 2>&1 </dev/null || status=$?
    if [ "$status" -eq 0 ]; then
      [ "$attempt" -eq 1 ] || echo "$name: passed at the second attempt"
      return 0
    fi
    echo "$name: Wine failed with status $status (its output: $log_dir/$name.$attempt.log)" >&2
    if [ "$attempt" -eq 1 ]; then
      "$undo" >/dev/null 2>&1 </dev/null || true
    fi
  done
  for attempt in 1 2; do
    echo "--- $name, attempt $attempt: Wine's output" >&2
    cat "$log_dir/$name.$attempt.log" >&2
  done
  echo "$name failed twice" >&2
  return 1
}

# Wine's own error lines go to the step's log; the tests keep Wine silent.
wine_step_run() { WINEDEBUG=fixme-all "$@"; }

make_wine_prefix() { wine_step_run "$wine" wineboot --init && wine_step_run "$wineserver" --wait; }
# The half-made prefix goes, with the wineserver that still serves it.
remove_wine_prefix() {
  "$wineserver" --kill || true
  rm -rf "$WINEPREFIX"
}
# One persistent wineserver serves every program of the run (one may serve this prefix already);
# Wine's services start with the first program and would hold on to its output, so a first
# program with its output elsewhere starts them before the tests.
start_wine_services() {
  "$wineserver" --persistent 2>/dev/null || true
  wine_step_run "$wine" wineboot
}
stop_wineserver() { "$wineserver" --kill || true; }

# create_wine_prefix LOG_DIR: the prefix WINEPREFIX names, unless it is there already.
create_wine_prefix() {
  [ ! -f "$WINEPREFIX/system.reg" ] || return 0
  echo "creating the Wine prefix in $WINEPREFIX"
  wine_step wine-prefix "$1" remove_wine_prefix make_wine_prefix
}

# start_wine LOG_DIR: Wine's services, with a wineserver of their own for the second attempt.
start_wine() { wine_step wine-start "$1" stop_wineserver start_wine_services; }
