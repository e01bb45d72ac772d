#!/usr/bin/env bash
# The soak run: builds QUMO and runs qumo_soak for QUMO_SOAK_SECONDS (default 60): the module in
# the host core, the sample meter server broadcasting 24 combatants every 20 ms, 144 frames a
# second. It prints its figures and fails when memory grew after the warm-up.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh

bash scripts/install-deps.sh
cmake --preset default
cmake --build --preset default -j "$(qumo_jobs)"

build/default/tools/soak/qumo_soak --seconds "${QUMO_SOAK_SECONDS:-60}"
