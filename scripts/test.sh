#!/usr/bin/env bash
# Installs what the build needs, builds the default preset and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(qumo_jobs)"
ctest --preset default
