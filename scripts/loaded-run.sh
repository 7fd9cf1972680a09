#!/usr/bin/env bash
# Runs a suite's shards on the cores given beside busy loops pinned to the same cores, as
# many as asked, so that every thread a test waits on (OpenAL's mixing, the board's thread
# and the simulated board, the link's network thread, a child program, the X server, a
# fiber on its frame) is kept from the CPU as a busy machine keeps it; then prints every
# failing test with the seed its shard's order was shuffled with and how to repeat it.
# It changes nothing on the machine: the busy loops are its own processes, ended by their
# ids however the run ends.
#
#   scripts/loaded-run.sh [--suite plain|asan|tsan] [--shards all|threads|LABEL,...]
#                         [--cores LIST] [--loops N] [--times N]
#
# --suite   the plain build (build/), AddressSanitizer (build-asan/, its two phases) or
#           ThreadSanitizer (build-tsan/), each with the settings CI runs it with
#           (scripts/suites.sh); plain by default.
# --shards  every entry of the suite (all, the default), the entries of the executables
#           with a test that starts a thread of the program's own or a process (threads,
#           as the plain suite noted them in build/thread-tests/), those of the labels
#           named (gl, al, pty, net), or one entry by its name (race_gl_tests/2); several,
#           apart by commas, run together.
# --cores   the CPUs the run and its busy loops share (a taskset list; 0-3 by default).
# --loops   the busy loops beside it (12 by default).
# --times   how many times the shards run, one after the other (once by default).
#
# GTEST_RANDOM_SEED=N in the environment gives every shard that order again: a failure
# is repeated in its own shard, under the same load, with the line printed for it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/suites.sh"

suite=plain shards=all cores=0-3 loops=12 times=1
while (( $# )); do
  case $1 in
    --suite) suite=$2 ;;
    --shards) shards=$2 ;;
    --cores) cores=$2 ;;
    --loops) loops=$2 ;;
    --times) times=$2 ;;
    *) sed -n '10,26s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
  esac
  shift 2
done
case $suite in
  plain) dir=$root/build phases=(plain) ;;
  asan) dir=$root/build-asan phases=(asan asan-gl) ;;
  tsan) dir=$root/build-tsan phases=(tsan) ;;
  *) echo "no suite $suite (plain, asan, tsan)" >&2; exit 2 ;;
esac
export ALSOFT_DRIVERS=null LP_NUM_THREADS=2
source "$root/scripts/shader-cache-env.sh"

# This shell and all it starts stay on the cores given (nproc then counts them, so two
# shards a core run at once, as in CI).
taskset -cp "$cores" $$ >/dev/null
busy=()
end_busy_loops() {
  (( ${#busy[@]} )) && kill "${busy[@]}" 2>/dev/null
  busy=()
}
trap end_busy_loops EXIT
trap 'exit 130' INT TERM

# The names of the build's ctest entries that ctest's arguments select.
entries() {
  (cd "$dir" && ctest -N "$@") | sed -n 's/^ *Test *#[0-9]*: //p'
}

# The entries of the phase's own selection that the shards asked for pick, as a ctest -R
# pattern.
selected_entries() {
  local wanted=() selector
  for selector in ${shards//,/ }; do
    case $selector in
      all) wanted+=($(entries)) ;;
      */*) wanted+=("$selector") ;;
      threads) note_thread_tests && wanted+=($(entries -R "^($(paste -sd'|' - <<<"$thread_executables"))/")) ;;
      *) wanted+=($(entries -L "^$selector\$")) ;;
    esac
  done
  local names
  names=$(comm -12 <(entries "${suite_ctest[@]}" | sort -u) <(printf '%s\n' "${wanted[@]}" | sort -u) | paste -sd'|' -)
  [[ -n $names ]] && echo "^($names)\$"
}

# Every failed test of a ctest log: its entry, its name (or, when the shard ended in the
# middle of a test, the test it was running) and its shard's seed.
failures() {
  awk '
    function flush() { if (failed && !named) print entry, (running == "" ? "(the whole shard)" : running), seed }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
      flush(); entry = $4; failed = /\*\*\*/; named = 0; running = ""; seed = "?"; next
    }
    /^The following tests FAILED:/ { flush(); failed = 0 }
    !failed { next }
    /^Note: Randomizing tests. orders with a seed of / { seed = $NF == "." ? $(NF - 1) : $NF }
    /^\[ RUN      \] / { running = $4 }
    /^\[       OK \] / { running = "" }
    /^\[  FAILED  \] [^ ]+ \([0-9]+ ms\)$/ { print entry, $4, seed; named = 1; running = "" }
    END { flush() }' "$1"
}

# One phase of the suite once: its shards beside the busy loops, then what failed.
run_phase() {
  local log=$1 pattern status=0
  pattern=$(selected_entries) || { echo "no entries of $phase among $shards"; return 0; }
  SUITE_LOG=$log run_suite "$dir" -R "$pattern" || status=$?
  failures "$log" >>"$found"
  return "$status"
}

found=$(mktemp)
trap 'end_busy_loops; rm -f "$found"' EXIT
for (( i = 0; i < loops; i++ )); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
times_taken=()
for (( pass = 1; pass <= times; pass++ )); do
  for phase in "${phases[@]}"; do
    start=$SECONDS
    log=$dir/loaded-run.$phase.$pass.log
    status=0
    with_suite "$phase" run_phase "$log" || status=$?
    times_taken+=("$phase, pass $pass: $(( SECONDS - start )) s, ctest status $status, log $log")
  done
done
end_busy_loops

echo "== loaded run: suite $suite, shards $shards, cores $cores, $loops busy loops =="
printf '%s\n' "${times_taken[@]}"
if [[ ! -s $found ]]; then
  echo "no test failed"
  exit 0
fi
echo "== failed (entry, test, its shard's seed) and how to repeat each =="
while read -r entry test seed; do
  echo "$entry $test seed $seed"
  echo "  in its shard, loaded: GTEST_RANDOM_SEED=$seed scripts/loaded-run.sh --suite $suite --shards $entry --cores $cores --loops $loops"
  echo "  alone: cd ${dir#"$root"/} && xvfb-run -a tests/${entry%/*} --gtest_filter='$test' --gtest_shuffle --gtest_random_seed=$seed"
done <"$found"
exit 1
