#!/usr/bin/env bash
# Builds the libFuzzer harnesses (CMake preset `fuzz`, clang with ASan and
# UBSan) and runs each for SECONDS seconds (default 20) on its seed corpus
# and the dictionary. New inputs go to build/fuzz/corpus/<harness>, findings
# to build/fuzz/findings/<harness>; the run fails when a harness finds one.
#
#   tests/fuzz/run_fuzzers.sh [SECONDS [JOBS]]
#
# JOBS (default 1) runs that many fuzzing processes per harness at once.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds="${1:-20}"
jobs="${2:-1}"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

status=0
for harness in build/fuzz/*_fuzz; do
  name="$(basename "$harness")"
  work="build/fuzz/corpus/$name"
  findings="build/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  log="build/fuzz/$name.log"
  echo "== $name: ${seconds}s x $jobs"
  extra=()
  if [ "$jobs" -gt 1 ]; then extra=(-fork="$jobs" -ignore_crashes=0); fi
  if ! "$harness" "$work" "tests/fuzz/corpus/$name" \
      -dict=tests/fuzz/kinrow.dict -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" "${extra[@]}" >"$log" 2>&1; then
    echo "!! $name found a failing input: see $log and $findings/"
    tail -n 40 "$log"
    status=1
  fi
  # One process reports its executions at the end; with JOBS > 1 the last
  # status line counts those of all the jobs.
  if [ "$jobs" -gt 1 ]; then
    grep -E '^#[0-9]+: cov' "$log" | tail -n 1 || true
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+.*DONE' "$log" | tail -n 2 || true
  fi
done
exit "$status"
