#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test under a virtual X server with
# OpenAL on its null back-end; then builds again under AddressSanitizer and under
# ThreadSanitizer and runs the suite there too (every build stops on a compiler warning);
# last, when clang is there, fuzzes every reader of outside bytes for a short while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
export ALSOFT_DRIVERS=null
# Mesa's software renderer starts a thread per core for every context; the suite runs
# many GL tests side by side, so two each are enough.
export LP_NUM_THREADS=2

# Tests at once: one a core, or fewer when each needs `per_job_gb` of the memory there is.
jobs_for_memory() {
  local per_job_gb=$1
  local available_kb jobs
  available_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo)
  jobs=$(( available_kb / (per_job_gb * 1024 * 1024) ))
  (( jobs < 1 )) && jobs=1
  (( jobs > $(nproc) )) && jobs=$(nproc)
  echo "$jobs"
}

run_suite() {
  local dir=$1
  shift
  (cd "$dir" && xvfb-run -a -s "-screen 0 1360x768x24" \
     ctest --output-on-failure --no-tests=error -j "${SUITE_JOBS:-$(nproc)}" "$@")
}

# Every suite runs each test in a process of its own. The sanitizer builds can run the
# executables that neither draw nor play as shards of many tests a process
# (`-DTEST_SHARDS=N`), which cuts their start-up time by three quarters, but not until
# every executable passes in any grouping: in eight shards under ASan a race test failed
# on what an earlier test of its shard left behind.
sanitizer_build() {
  "$root/scripts/build.sh" "$1" -DSANITIZE="$2" -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON
}

"$root/scripts/build.sh" "$root/build" -DWARNINGS_AS_ERRORS=ON
run_suite "$root/build"

# The feature runs play a screen or a race through the whole program in real time:
# thousands of frames drawn by the software renderer, minutes each under a sanitizer.
# What they reach runs under the sanitizers in its own tests, and the whole-program runs
# of start-up, game flow and shut-down stay in every suite; the feature runs themselves
# run in the plain suite only, which keeps the three suites within CI's budget.
feature_runs='^(RaceFixtureRun|RaceConsoleFixtureRun|RaceGaugesRun|RaceConsoleMarkersRun|NameEntryRankingProgram|SelectScreensProgram|RaceSingleAppMain|RaceTimeAttackAppMain|TitleProgram|RaceOnGameTreeTest)\.'
# The end-to-end credit (a whole credit through the program, a few minutes) runs in the
# plain suite and under AddressSanitizer, which it must pass clean; the ThreadSanitizer
# suite leaves it out with the feature runs: the threads it meets there run in their own
# whole-program tests.
whole_credit='^OneCredit\.'

echo "== the same suite under AddressSanitizer =="
sanitizer_build "$root/build-asan" address
# Leaks are checked where our code alone allocates; Mesa's JIT and SDL keep memory to
# the end in ways the fast unwinder cannot attribute, so GL and sound tests skip it.
ASAN_OPTIONS="detect_leaks=1" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  run_suite "$root/build-asan" -LE "gl|al"
ASAN_OPTIONS="detect_leaks=0" run_suite "$root/build-asan" -L "gl|al" -E "$feature_runs"

echo "== the same suite under ThreadSanitizer =="
sanitizer_build "$root/build-tsan" thread
# The system libraries under the program (Mesa, SDL, X, OpenAL, the unwinder) are not
# built with the sanitizer and lock in their own ways: only calls from our code count.
# Mesa's drawing threads are left out (the software renderer then draws on the calling
# thread): the sanitizer's runtime has been seen to crash inside them.
# A test that starts the built program holds it and itself under the sanitizer, about
# 5 GB together: no more run at once than the memory holds.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1" \
  LP_NUM_THREADS=0 SUITE_JOBS="$(jobs_for_memory 5)" run_suite "$root/build-tsan" -E "$feature_runs|$whole_credit"

if command -v clang++ >/dev/null; then
  echo "== every reader fuzzed for a short while =="
  "$root/scripts/fuzz.sh" "${FUZZ_SMOKE_SECONDS:-20}"
fi
