#!/usr/bin/env bash
# Builds the module and runs it in the headless test host: load, ModInit, a few frames,
# ModUnInit (which writes mod.json beside the host), unload.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"

run_dir=$(mktemp -d)
trap 'rm -rf "$run_dir"' EXIT
cp build/default/tools/qumo_test_host "$run_dir/"
"$run_dir/qumo_test_host" "$PWD/build/default/src/qumo.so" init frames=60 uninit unload
echo "mod.json written by ModUnInit:"
cat "$run_dir/mod.json"
