#!/usr/bin/env bash
# Fuzzes the readers of outside input, the combat message decoder, the mod.json load and colour
# texts, with libFuzzer under AddressSanitizer and UBSan (preset `fuzz`, clang). Each runs for
# QUMO_FUZZ_SECONDS (default 60) from its seed corpus in tools/fuzz/corpus (and what earlier runs
# found, kept in build/fuzz/corpus-*) with its dictionary. A finding fails the run and leaves its
# input in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/jobs.sh
source scripts/lib/apt-get-waiting.sh

bash scripts/install-deps.sh
missing=()
for package in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  apt_get update
  DEBIAN_FRONTEND=noninteractive apt_get install -y --no-install-recommends "${missing[@]}"
fi

cmake --preset fuzz
cmake --build --preset fuzz -j "$(qumo_jobs)"

seconds=${QUMO_FUZZ_SECONDS:-60}
findings=build/fuzz/findings
mkdir -p "$findings"
run() {  # fuzzer, longest input
  local name=$1 corpus=build/fuzz/corpus-$1
  mkdir -p "$corpus"
  echo "fuzzing $name for $seconds s"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "build/fuzz/tools/qumo_fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -max_len="$2" -dict="tools/fuzz/$name.dict" -print_final_stats=1 -artifact_prefix="$findings/$name-" \
      "$corpus" "tools/fuzz/corpus/$name"
}
run decoder 65536
run settings 65536
run color 256
