#!/usr/bin/env bash
# Builds a sanitizer preset and runs every test under it: asan (AddressSanitizer with
# UndefinedBehaviorSanitizer) or tsan (ThreadSanitizer). Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:?usage: scripts/sanitize.sh asan|tsan [ctest arguments...]}
shift
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(nproc)"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  ctest --preset "$preset" "$@"
