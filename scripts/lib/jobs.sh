# Sourced by the scripts that run jobs side by side: qumo_jobs [OVERRIDE] prints how many a script
# uses: OVERRIDE, the script's own variable (QUMO_MATRIX_JOBS, QUMO_RELEASE_JOBS, ...), where it is
# set; else QUMO_JOBS, the one count for every script; else DEFAULT (every core unless a second
# argument gives another).
qumo_jobs() {
  echo "${1:-${QUMO_JOBS:-${2:-$(nproc)}}}"
}
