# Sourced by the set-up scripts: apt_get runs apt-get so that it waits for another install's package
# lock (up to 10 minutes) instead of failing at once.
apt_lock_seconds=600

apt_get() {
  # `apt-get update` does not wait on the package lists' lock by itself, so that wait is ours.
  local log status waited=0
  log=$(mktemp)
  while :; do
    status=0
    apt-get -o DPkg::Lock::Timeout=$apt_lock_seconds "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if [ "$status" -ne 0 ] && [ "$waited" -lt "$apt_lock_seconds" ] && grep -q 'Could not get lock' "$log"; then
      echo "apt-get: waiting for the package lock held by another install" >&2
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    rm -f "$log"
    return "$status"
  done
}
