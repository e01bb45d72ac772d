#!/usr/bin/env bash
# Builds a sanitizer preset and runs every test under it: asan (AddressSanitizer with
# UndefinedBehaviorSanitizer) or tsan (ThreadSanitizer). Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

preset=${1:?usage: scripts/sanitize.sh asan|tsan [ctest arguments...]}
shift
bash scripts/install-deps.sh
cmake --preset "$preset"
cmake --build --preset "$preset" -j "$(qumo_jobs)"
# The sanitizer options (a finding fails its test) come with the test preset's environment, so
# `ctest --preset asan` by hand fails on a finding too; options of the caller's are added after them.
ctest --preset "$preset" "$@"
