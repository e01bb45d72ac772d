# Sourced by the matrix and the release scripts. run_side_by_side AT_ONCE LOG_FORMAT FUNCTION ITEM...
# runs `FUNCTION ITEM` for every item, AT_ONCE of them at a time, each with its output in its own
# log (LOG_FORMAT with %s for the item), and prints each log's last line as that item ends.
# Returns when all have ended; what each did is in its log.
run_side_by_side() {
  local at_once=$1 log_format=$2 run=$3 item log running=0
  shift 3
  for item in "$@"; do
    if [ "$running" -ge "$at_once" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    log=$(printf "$log_format" "$item")
    ( "$run" "$item" >"$log" 2>&1 || true
      tail -n 1 "$log" ) &
    running=$((running + 1))
  done
  wait
}
