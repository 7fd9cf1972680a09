# Sourced by the CI scripts: `phase NAME COMMAND...` runs a command as a named phase and
# notes its wall and CPU seconds (user + system of every process it waited for, the X
# server's included); when the script ends, however it ends, a table of the phases and
# the 15 slowest tests of the suites run in build*/ follows. A failing phase ends the
# script with the phase's status, as the command alone would.
ci_phases=()
ci_root=${ci_root:-${root:?}}

ci_children_ticks() {
  # cutime and cstime of this shell: what its finished children used.
  awk '{ print $16 + $17 }' "/proc/$$/stat"
}

phase() {
  local name=$1 start ticks status=0
  shift
  start=$(date +%s.%N)
  ticks=$(ci_children_ticks)
  "$@" || status=$?
  ci_phases+=("$(awk -v name="$name" -v start="$start" -v end="$(date +%s.%N)" -v ticks=$(( $(ci_children_ticks) - ticks )) \
    -v hz="$(getconf CLK_TCK)" -v status="$status" \
    'BEGIN { printf "%-40s %8.0f %8.0f%s", name, end - start, ticks / hz, status ? "  failed" : "" }')")
  return "$status"
}

# Each test's seconds: the shards' own reports of their tests, and ctest's time for an
# entry that is one test.
ci_test_times() {
  local dir suite
  for dir in "$ci_root"/build*/; do
    suite=$(basename "$dir")
    [ -f "$dir/ctest.log" ] || continue
    sed -n 's|^ *[0-9]*/[0-9]* Test *#[0-9]*: \([^ ]*\) [ .]*[^0-9]*\([0-9.]*\) sec$|\2 \1|p' "$dir/ctest.log" |
      awk -v suite="$suite" '$2 !~ /\/[0-9]+$/ { print $1, suite, $2 }'
    cat "$dir"/test-times/*.xml 2>/dev/null |
      sed -n 's|.*<testcase name="\([^"]*\)".* time="\([0-9.]*\)".* classname="\([^"]*\)".*|\2 \3.\1|p' |
      awk -v suite="$suite" '{ print $1, suite, $2 }'
  done
}

# What failed in the suites run, in few lines: the failed tests, each failed check with
# the lines that explain it, and the sanitizers' reports, so the end of a long log tells.
ci_failures() {
  local dir
  for dir in "$ci_root"/build*/; do
    [ -f "$dir/ctest.log" ] || continue
    grep -q -E '\*\*\*(Failed|Timeout|Exception)|^\[  FAILED  \]' "$dir/ctest.log" || continue
    echo "-- $(basename "$dir")"
    grep -E '\*\*\*(Failed|Timeout|Exception)' "$dir/ctest.log"
    grep -E '^\[  FAILED  \] .*\([0-9]+ ms\)$' "$dir/ctest.log" | sort -u
    grep -A6 -E ': Failure$|^(WARNING|ERROR): (Thread|Address|Leak)Sanitizer|: runtime error: |^SUMMARY: ' "$dir/ctest.log" | head -60
  done
}

ci_report() {
  local status=$?
  # The report must not change how the run ended: `head` closing the pipe early is no fault.
  set +eo pipefail
  if [[ $status -ne 0 ]]; then
    echo
    echo "== what failed =="
    ci_failures
  fi
  echo
  echo "== phases =="
  printf '%-40s %8s %8s\n' phase "wall s" "CPU s"
  printf '%s\n' "${ci_phases[@]}"
  echo
  echo "== the 15 slowest tests (seconds, build folder, test) =="
  ci_test_times | sort -rn | head -15
  exit "$status"
}
trap ci_report EXIT
