#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and fuzzes them:
#   scripts/fuzz.sh SECONDS [target...]     each target for SECONDS
#   scripts/fuzz.sh --total SECONDS         every target, SECONDS of CPU time split among
#                                           them (0 only replays the seeds)
#   scripts/fuzz.sh --replay BUILD_DIR      every target of a build made with
#                                           BUILD_FUZZ_REPLAY replays the seeds, and what
#                                           fuzzing here learnt, once (CI, in its
#                                           AddressSanitizer build: no clang build to pay)
# (targets: save_container, csv, jvs_reply, ...). Every round first replays the target's
# seeds, written by the fixture writers at every run, and what the fuzzer learnt before;
# that stays in build-fuzz/fuzz-corpus/<target>/ for the next run, and inputs that crash,
# leak or hang go to build-fuzz/fuzz-findings/<target>/. A few targets run at once (half
# the cores). Prints executions, coverage and findings per target; fails when any target
# found one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: $0 SECONDS [target...] | $0 --total SECONDS | $0 --replay BUILD_DIR"

# Each target of the replay build reads its seeds and corpus once; a fault stops it
# through the sanitizer, with the report in its log.
replay() {
  local build=$1 exe name failed=0
  seeds=$(mktemp -d)
  trap 'rm -rf "$seeds"' EXIT
  "$build/fuzz/fuzz_seeds" "$seeds"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-"detect_leaks=1"}
  for exe in "$build"/fuzz/fuzz_*; do
    name=${exe##*/fuzz_}
    [ "$name" != seeds ] || continue
    local inputs=("$seeds/$name") corpus=$root/build-fuzz/fuzz-corpus/$name
    [ -d "$corpus" ] && inputs+=("$corpus")
    if ! "$exe" "${inputs[@]}" >"$seeds/$name.log" 2>&1; then
      failed=1
      echo "== $name failed on its inputs:"
      tail -40 "$seeds/$name.log"
    fi
    printf '%-16s %s\n' "$name" "$(tail -1 "$seeds/$name.log")"
  done
  return "$failed"
}
if [ "${1:-}" = --replay ]; then
  replay "${2:?$usage}"
  exit
fi
total=""
if [ "${1:-}" = --total ]; then
  total=${2:?$usage}
  shift 2
fi
seconds=${total:-${1:?$usage}}
[ -n "$total" ] || shift
dir=${FUZZ_BUILD_DIR:-"$root/build-fuzz"}

source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DBUILD_FUZZERS=ON -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$dir"/fuzz/fuzz_*; do
    name=${exe##*/fuzz_}
    [ "$name" != seeds ] && targets+=("$name")
  done
fi

if [ -n "$total" ]; then
  seconds=$(( total / ${#targets[@]} ))
fi

rm -rf "$dir/fuzz-seeds"
"$dir/fuzz/fuzz_seeds" "$dir/fuzz-seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-"detect_leaks=1"}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-"halt_on_error=1:print_stacktrace=1"}
run_target() {
  local name=$1
  local corpus=$dir/fuzz-corpus/$name findings=$dir/fuzz-findings/$name seeds=$dir/fuzz-seeds/$name
  mkdir -p "$corpus" "$findings" "$seeds" "$dir/fuzz-logs"
  touch "$dir/fuzz-logs/$name.start"
  # -runs=0 stops once the seeds and the corpus are replayed.
  local limit=(-max_total_time="$seconds")
  [ "$seconds" -gt 0 ] || limit=(-runs=0)
  "$dir/fuzz/fuzz_$name" "$corpus" "$seeds" "${limit[@]}" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" >"$dir/fuzz-logs/$name.log" 2>&1 || true
}

jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
for name in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_target "$name" &
done
wait

failed=0
printf '%-16s %12s %8s %8s  %s\n' target executions cov ft findings
for name in "${targets[@]}"; do
  log=$dir/fuzz-logs/$name.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  found=$(find "$dir/fuzz-findings/$name" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' \
          -o -name 'oom-*' \) -newer "$dir/fuzz-logs/$name.start" 2>/dev/null | wc -l)
  if [ -z "$runs" ] || [ "$found" -gt 0 ]; then
    failed=1
  fi
  printf '%-16s %12s %8s %8s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$found"
done
if [ "$failed" -ne 0 ]; then
  echo "fuzzing found faults (or a target did not run): see $dir/fuzz-logs and $dir/fuzz-findings" >&2
  exit 1
fi
