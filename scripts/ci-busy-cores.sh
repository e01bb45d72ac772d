#!/usr/bin/env bash
# scripts/ci-busy-cores.sh CPUS [COMMIT]: runs .ci/run as CI would, from a fresh clone of COMMIT
# (default HEAD), pinned to CPUS (for example 0,1) while a second tree builds in a loop on the same
# cores. Works in /tmp/qumo-busy-CPUS, with ../shared linked beside the clone as CI has it; the log
# is ci.log there, and the last lines give each stage's time. Exits with .ci/run's status.
set -euo pipefail
cd "$(dirname "$0")/.."

cpus=${1:?usage: scripts/ci-busy-cores.sh CPUS [COMMIT]}
commit=$(git rev-parse "${2:-HEAD}")
repo=$PWD
shared=$(realpath ../shared)
work=/tmp/qumo-busy-${cpus//,/-}
rm -rf "$work"
mkdir -p "$work"
ln -s "$shared" "$work/shared"
git clone -q "$repo" "$work/main"
git -C "$work/main" checkout -q "$commit"
git clone -q "$repo" "$work/load"

# The load: the default preset built from scratch, again and again, on the same cores, in a
# session of its own so that it goes with all its compilers at the end.
setsid bash -c '
  cd "$1"
  bash scripts/install-deps.sh >/dev/null
  taskset -c "$2" cmake --preset default >/dev/null
  while :; do
    taskset -c "$2" cmake --build build/default --clean-first -j 2 >/dev/null 2>&1 || sleep 1
  done' load "$work/load" "$cpus" &
load=$!
trap 'kill -- -$load 2>/dev/null || true' EXIT

start=$SECONDS
status=0
(cd "$work/main" && CI=true taskset -c "$cpus" bash .ci/run </dev/null >"$work/ci.log" 2>&1) || status=$?
echo "$commit on cpus $cpus: .ci/run exited $status after $((SECONDS - start)) s (log: $work/ci.log)"
exit $status
