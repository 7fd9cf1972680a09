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
source "$root/scripts/suites.sh"
phase "install" "$root/scripts/install-deps.sh"
# The layer check proves itself first by planting wrong includes in a copy of the tree.
phase "layer check" "$root/scripts/check-layers.sh" --self-check
export ALSOFT_DRIVERS=null
# Mesa's software renderer starts a thread per core for every context; the suite runs
# many GL tests side by side, so two each are enough.
export LP_NUM_THREADS=2
source "$root/scripts/shader-cache-env.sh"

sanitizer_build() {
  "$root/scripts/build.sh" "$@" -DBUILD_BENCHMARKS=OFF -DWARNINGS_AS_ERRORS=ON
}

phase "build" "$root/scripts/build.sh" "$root/build" -DWARNINGS_AS_ERRORS=ON
with_suite plain phase "suite" run_suite "$root/build"

# The AddressSanitizer build also makes the fuzz targets as replayers of their seeds. The
# libraries that take a linked peer's values (the link, the race, the screens and race
# scenes) carry the undefined-behaviour checks as well; the whole tree under them costs
# more to compile than a cold run on two cores has (-DSANITIZE=address,undefined, under
# which the whole suite is clean; see docs/ci.md).
phase "build, AddressSanitizer" sanitizer_build "$root/build-asan" -DSANITIZE=address \
  "-DSANITIZE_UNDEFINED_IN=network;race;seq" -DBUILD_FUZZ_REPLAY=ON
with_suite asan phase "suite, AddressSanitizer" run_suite "$root/build-asan"
with_suite asan-gl phase "suite, AddressSanitizer, GL and sound" run_suite "$root/build-asan"

# ThreadSanitizer looks for races between threads: it runs the tests that start a thread
# of the program's own or the program itself, which the plain suite noted in thread-tests/
# (tests/support/main/TestMain.cpp), and builds just their executables. The other tests
# start no thread the sanitizer could watch.
note_thread_tests
BUILD_TARGETS=$thread_executables \
  phase "build, ThreadSanitizer" sanitizer_build "$root/build-tsan" -DSANITIZE=thread
with_suite tsan phase "suite, ThreadSanitizer" run_suite "$root/build-tsan"

# Every fuzz target replays its seeds (and what fuzzing on this machine learnt before) in
# the AddressSanitizer build; the timed rounds that look for new faults are
# `scripts/fuzz.sh SECONDS`'s (clang and libFuzzer), outside CI: FUZZ_SMOKE_SECONDS=n gives
# CI n CPU seconds of them.
echo "== every fuzz target replays its seeds =="
if (( ${FUZZ_SMOKE_SECONDS:-0} > 0 )) && command -v clang++ >/dev/null; then
  phase "fuzz" "$root/scripts/fuzz.sh" --total "$FUZZ_SMOKE_SECONDS"
else
  UBSAN_OPTIONS=$ubsan_options ASAN_OPTIONS="$asan_options:detect_leaks=1" LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
    phase "fuzz" "$root/scripts/fuzz.sh" --replay "$root/build-asan"
fi
