#!/usr/bin/env bash
# The unload loop: builds a preset (default, or asan for AddressSanitizer with LeakSanitizer) and
# loads and unloads the module in one process, 200 cycles unless --cycles says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

preset=default
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  preset=$1
  shift
fi
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(qumo_jobs)" --target qumo_unload_loop
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  "build/$preset/tools/unload_loop/qumo_unload_loop" "$@"
