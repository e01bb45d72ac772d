#!/usr/bin/env bash
# Builds the module and runs it in the headless test host against the sample meter server:
# load, ModInit, a few frames while broadcasts arrive, ModUnInit (which writes mod.json beside
# the host), unload.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

run_dir=$(mktemp -d)
build/default/tools/qumo_meter_server --port 10501 --interval 200 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$run_dir"' EXIT
cp build/default/tools/qumo_test_host "$run_dir/"
"$run_dir/qumo_test_host" "$PWD/build/default/src/qumo.so" init frames=30 sleep=1500 frames=30 uninit unload
echo "mod.json written by ModUnInit:"
cat "$run_dir/mod.json"
