# Sourced by the test command (run-tests.sh) and the loaded run (loaded-run.sh): what each
# suite runs and under which settings, and how a suite's shards are run. Needs `root`.

# Tests at once: two a core, since a test waits on its board, its child program or Xvfb
# about as often as it computes, and a core that waits is lost on a two-core machine; or
# fewer when each needs `per_job_gb` of the memory there is. Runs of these scripts on one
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
# server, the suite's own selection (`suite_ctest`) and the entries asked for after it,
# keeping ctest's report (ctest.log, or SUITE_LOG) for the table of slowest tests and the
# failures; the suite's memory claim ends with it.
run_suite() {
  local dir=$1 status=0
  shift
  rm -rf "$dir/test-times"
  (cd "$dir" && xvfb-run -a -s "-screen 0 1360x768x24" \
     ctest --output-on-failure --no-tests=error -j "${SUITE_JOBS:-$(jobs_for_memory "${suite_gb:-2}")}" \
       "${suite_ctest[@]}" "$@") |
    tee "${SUITE_LOG:-$dir/ctest.log}" || status=$?
  rm -f "$memory_claims/$$"
  return "$status"
}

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

# The allocator keeps freed pages rather than handing them back to the system: the GL
# driver allocates and frees large buffers every frame, and each page handed back was
# faulted in and cleared again (half of a drawing test's time under the sanitizer).
asan_options="allocator_release_to_os_interval_ms=-1"
ubsan_options="print_stacktrace=1"

# ThreadSanitizer runs the tests that start a thread of the program's own or the program
# itself, which the plain suite noted in thread-tests/ (tests/support/main/TestMain.cpp):
# their names (`thread_tests`, a filter) and executables (`thread_executables`).
note_thread_tests() {
  thread_tests=$(cat "$root"/build/thread-tests/*.txt 2>/dev/null | sort -u | paste -sd: -)
  if [[ -z $thread_tests ]]; then
    echo "the plain suite noted no test that starts a thread" >&2
    return 1
  fi
  thread_executables=$(find "$root/build/thread-tests" -name '*.txt' -printf '%f\n' | sed 's/\.[0-9]*\.txt$//' | sort -u)
}

# The settings of one suite: `suite_env` (NAME=VALUE words), `suite_ctest` (ctest's
# selection of entries) and `suite_gb` (the memory one of its shards may take, in GB).
# Every suite runs each shard's tests in a new order, so a test that leans on another's
# leftovers shows (GoogleTest prints the seed to repeat the order with). plain: every
# test. asan: the tests that neither draw nor play, leaks checked where our code alone
# allocates; asan-gl: the GL and sound tests, where Mesa's JIT and SDL keep memory to the
# end in ways the fast unwinder cannot attribute. tsan: the tests that start a thread; a
# shard that starts the built program holds it and itself under the sanitizer, up to
# 7.5 GB together (the shard's process grows over its tests), so no more run at once than
# the memory holds.
suite_settings() {
  suite_env=(GTEST_SHUFFLE=1)
  suite_ctest=()
  suite_gb=2
  case $1 in
    plain) ;;
    asan) suite_ctest=(-LE "gl|al") && asan_settings_ 1 ;;
    asan-gl) suite_ctest=(-L "gl|al") && suite_gb=3 && asan_settings_ 0 ;;
    tsan) suite_gb=8 && tsan_settings_ ;;
    *) echo "no suite $1 (plain, asan, asan-gl, tsan)" >&2; return 1 ;;
  esac
}

# AddressSanitizer, leak checks on (1) or off (0); the undefined-behaviour checks of the
# libraries that take a linked peer's values print where they found it.
asan_settings_() {
  suite_env+=("UBSAN_OPTIONS=$ubsan_options" "ASAN_OPTIONS=$asan_options:detect_leaks=$1"
              "LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp" "GTEST_FILTER=$(without "${feature_runs[@]}")")
}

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
tsan_settings_() {
  note_thread_tests || return 1
  local left_out=() suite
  for suite in "${feature_runs[@]}" "$whole_credit"; do
    [[ $suite == "$whole_program_race" ]] || left_out+=("$suite")
  done
  suite_env+=("TSAN_OPTIONS=halt_on_error=1 second_deadlock_stack=1 ignore_noninstrumented_modules=1 clear_shadow_mmap_threshold=4096"
              LP_NUM_THREADS=0 "GTEST_FILTER=$thread_tests$(without "${left_out[@]}")")
  suite_ctest=(-R "^($(paste -sd'|' - <<<"$thread_executables"))/")
}

# Runs COMMAND (a function too) with the settings of suite NAME: its environment
# exported to it, its selection and shards' memory for run_suite.
with_suite() {
  local suite=$1 setting suite_env suite_ctest suite_gb
  shift
  suite_settings "$suite" || return 1
  for setting in "${suite_env[@]}"; do
    local -x "$setting"
  done
  "$@"
}
