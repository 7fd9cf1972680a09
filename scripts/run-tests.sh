#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test under a virtual X server with
# OpenAL on its null back-end; then builds again under AddressSanitizer (with the
# undefined-behaviour checks on the libraries that take a linked peer's values) and under
# ThreadSanitizer and runs the suite there too (every build stops on a compiler warning);
# last, every fuzz target replays its seeds in the AddressSanitizer build. Ends with a
# table of each phase's wall and CPU seconds and the slowest tests (also when a phase
# failed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/ci-phases.sh"
phase "install" "$root/scripts/install-deps.sh"
# The layer check proves itself first by planting wrong includes in a copy of the tree.
phase "layer check" "$root/scripts/check-layers.sh" --self-check
export ALSOFT_DRIVERS=null
# Mesa's software renderer starts a thread per core for every context; the suite runs
# many GL tests side by side, so two each are enough.
export LP_NUM_THREADS=2
source "$root/scripts/shader-cache-env.sh"

# Tests at once: two a core, since a test waits on its board, its child program or Xvfb
# about as often as it computes, and a core that waits is lost on a two-core machine; or
# fewer when each needs `per_job_gb` of the memory there is. Runs of this script on one
# machine share its memory: each notes what its running suite may take (its shards at
# once times what each needs) in a claim file named by its process, and a suite that
# starts leaves room for the claims of the other runs still alive, however little they
# hold yet (a sanitizer shard grows over its tests).
memory_claims=${CI_MEMORY_CLAIMS:-/tmp/arcade-bike-ci-memory}
mkdir -p "$memory_claims"

others_claimed_kb() {
  local claim pid total=0
  for claim in "$memory_claims"/*; do
    [ -f "$claim" ] || continue
    pid=${claim##*/}
    [ "$pid" = "$$" ] && continue
    if [ -d "/proc/$pid" ]; then
      total=$(( total + $(cat "$claim") ))
    else
      rm -f "$claim"
    fi
  done
  echo "$total"
}

jobs_for_memory() {
  local per_job_kb=$(( $1 * 1024 * 1024 ))
  local available_kb unclaimed_kb jobs
  available_kb=$(awk '/MemAvailable/ {print $2}' /proc/meminfo)
  unclaimed_kb=$(( $(awk '/MemTotal/ {print $2}' /proc/meminfo) - $(others_claimed_kb) ))
  (( unclaimed_kb < available_kb )) && available_kb=$unclaimed_kb
  jobs=$(( available_kb / per_job_kb ))
  (( jobs < 1 )) && jobs=1
  (( jobs > 2 * $(nproc) )) && jobs=$(( 2 * $(nproc) ))
  echo $(( jobs * per_job_kb )) > "$memory_claims/$$"
  echo "$jobs"
}

# Runs the build's ctest entries (shards of many tests a process) under a virtual X
# server, keeping ctest's report for the table of slowest tests; the suite's memory claim
# ends with it.
run_suite() {
  local dir=$1 status=0
  shift
  rm -rf "$dir/test-times"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1360x768x24" \
     ctest --output-on-failure --no-tests=error -j "${SUITE_JOBS:-$(jobs_for_memory 2)}" "$@") | tee "$dir/ctest.log" ||
    status=$?
  rm -f "$memory_claims/$$"
  return "$status"
}

sanitizer_build() {
  "$root/scripts/build.sh" "$@" -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON
}

phase "build" "$root/scripts/build.sh" "$root/build" -DWARNINGS_AS_ERRORS=ON
# The plain suite runs each shard's tests in a new order every time, so a test that
# leans on another's leftovers shows (GoogleTest prints the seed to repeat the order with).
GTEST_SHUFFLE=1 phase "suite" run_suite "$root/build"

# The feature runs play a screen or a race through the whole program in real time:
# thousands of frames drawn by the software renderer, minutes each under a sanitizer.
# What they reach runs under the sanitizers in its own tests, and the whole-program runs
# of start-up, game flow and shut-down stay in every suite; the feature runs themselves
# run in the plain suite only, which keeps the three suites within CI's budget.
feature_runs=(RaceFixtureRun RaceConsoleFixtureRun RaceGaugesRun RaceConsoleMarkersRun NameEntryRankingProgram
              SelectScreensProgram RaceSingleAppMain RaceTimeAttackAppMain TitleProgram RaceOnGameTreeTest
              RaceThroughTheMenusTest)
# The three-cabinet flow runs (seq_net_tests) play the game's own battle race in three
# processes at once, each paced at the game's frame rate and on the link's loss time: a
# sanitizer's slower frames would leave them neither cheap nor timed as the game is. They
# run in the plain suite only too; the two-cabinet battle races take the race and the
# link through both sanitizers.
feature_runs+=(LinkedFlowCabinets)
# The end-to-end credit (a whole credit through the program, a few minutes) runs in the
# plain suite and under AddressSanitizer, which it must pass clean; the ThreadSanitizer
# suite leaves it out with the feature runs: the threads it meets there run in their own
# whole-program tests. One feature run stays in it: a single race played in the whole
# program, from its start-up through the frame loop to its result and the shut-down.
whole_credit=OneCredit
whole_program_race=RaceSingleAppMain
# A GoogleTest filter leaving out the suites named.
without() {
  local filter="-" suite
  for suite in "$@"; do
    filter+="$suite.*:"
  done
  echo "${filter%:}"
}

# The AddressSanitizer build also makes the fuzz targets as replayers of their seeds. The
# libraries that take a linked peer's values (the link, the race, the screens and race
# scenes) carry the undefined-behaviour checks as well; the whole tree under them costs
# more to compile than a cold run on two cores has (-DSANITIZE=address,undefined, under
# which the whole suite is clean; see docs/ci.md).
phase "build, AddressSanitizer" sanitizer_build "$root/build-asan" -DSANITIZE=address \
  "-DSANITIZE_UNDEFINED_IN=network;race;seq" -DBUILD_FUZZ_REPLAY=ON
export UBSAN_OPTIONS=print_stacktrace=1
# The allocator keeps freed pages rather than handing them back to the system: the GL
# driver allocates and frees large buffers every frame, and each page handed back was
# faulted in and cleared again (half of a drawing test's time under the sanitizer).
asan_options="allocator_release_to_os_interval_ms=-1"
# Leaks are checked where our code alone allocates; Mesa's JIT and SDL keep memory to
# the end in ways the fast unwinder cannot attribute, so GL and sound tests skip it.
# The sanitizers' shards run shuffled as the plain suite's do.
export GTEST_SHUFFLE=1
ASAN_OPTIONS="$asan_options:detect_leaks=1" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  GTEST_FILTER=$(without "${feature_runs[@]}") phase "suite, AddressSanitizer" run_suite "$root/build-asan" -LE "gl|al"
ASAN_OPTIONS="$asan_options:detect_leaks=0" GTEST_FILTER=$(without "${feature_runs[@]}") SUITE_JOBS="$(jobs_for_memory 3)" \
  phase "suite, AddressSanitizer, GL and sound" run_suite "$root/build-asan" -L "gl|al"

# ThreadSanitizer looks for races between threads: it runs the tests that start a thread
# of the program's own or the program itself, which the plain suite noted in thread-tests/
# (tests/support/main/TestMain.cpp), and builds just their executables. The other tests
# start no thread the sanitizer could watch.
thread_tests=$(cat "$root"/build/thread-tests/*.txt 2>/dev/null | sort -u | paste -sd: -)
if [[ -z $thread_tests ]]; then
  echo "the plain suite noted no test that starts a thread" >&2
  exit 1
fi
thread_executables=$(find "$root/build/thread-tests" -name '*.txt' -printf '%f\n' | sed 's/\.[0-9]*\.txt$//' | sort -u)
BUILD_TARGETS=$thread_executables \
  phase "build, ThreadSanitizer" sanitizer_build "$root/build-tsan" -DSANITIZE=thread
# The system libraries under the program (Mesa, SDL, X, OpenAL, the unwinder) are not
# built with the sanitizer and lock in their own ways: only calls from our code count.
# Mesa's drawing threads are left out (the software renderer then draws on the calling
# thread): the sanitizer's runtime has been seen to crash inside them.
# The sanitizer resets the shadow of every block allocated; the GL driver allocates and
# frees thousands of blocks of a few kilobytes at every start (its shader compiler's)
# that our code never touches. Above a page, the middle of a block's shadow is
# handed back as fresh zero pages rather than written (by default only above 64 KB): a
# third less memory and a sixth less CPU time for each start of the program. Accesses
# from two threads to a block are compared as before; only the allocation itself counts
# as a write at the block's ends alone, as it already did for larger blocks.
# A shard that starts the built program holds it and itself under the sanitizer, up to
# 7.5 GB together (the shard's process grows over its tests): no more run at once than
# the memory holds.
thread_suite_left_out=()
for suite in "${feature_runs[@]}" "$whole_credit"; do
  [[ $suite == "$whole_program_race" ]] || thread_suite_left_out+=("$suite")
done
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 clear_shadow_mmap_threshold=4096" \
  LP_NUM_THREADS=0 SUITE_JOBS="$(jobs_for_memory 8)" \
  GTEST_FILTER="$thread_tests$(without "${thread_suite_left_out[@]}")" \
  phase "suite, ThreadSanitizer" run_suite "$root/build-tsan" -R "^($(paste -sd'|' - <<<"$thread_executables"))/"

# Every fuzz target replays its seeds (and what fuzzing on this machine learnt before) in
# the AddressSanitizer build; the timed rounds that look for new faults are
# `scripts/fuzz.sh SECONDS`'s (clang and libFuzzer), outside CI: FUZZ_SMOKE_SECONDS=n gives
# CI n CPU seconds of them.
echo "== every fuzz target replays its seeds =="
if (( ${FUZZ_SMOKE_SECONDS:-0} > 0 )) && command -v clang++ >/dev/null; then
  phase "fuzz" "$root/scripts/fuzz.sh" --total "$FUZZ_SMOKE_SECONDS"
else
  ASAN_OPTIONS="$asan_options:detect_leaks=1" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
    phase "fuzz" "$root/scripts/fuzz.sh" --replay "$root/build-asan"
fi
