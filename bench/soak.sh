#!/usr/bin/env bash
# The soak run: the built program plays unattended for a long span on a fresh copy of the
# generated data tree, in a virtual X server of its own, with "-testdrive" (the soak-test
# input inserts a service credit every 30,000 frames, presses START every 10,800 and
# drives). Before that it starts the program STARTS times (default 3), each only until
# its first picture is shown, and ends it again. At the end it reports the time from each
# timed start to its first picture and their median (as measured here, from before the
# program is started to its first buffer swap, and as the program reports it), how the program ended (exit status
# or signal), the resident memory over time, the frame-time distribution, the time from
# start to the first picture and to the first attract frame, the credits played and the
# children seen, and checks that the program went through attract loops, credits, races,
# results, continues and game overs and back to the attract loop, and that the
# bookkeeping and ranking files are valid in both save folders. Not part of CI.
#
#   bench/soak.sh [SECONDS]
#
# SECONDS is the span (default 3600); 0 times the starts alone. Mesa keeps the compiled
# shaders in MESA_SHADER_CACHE_DIR (default the machine's folder of
# scripts/shader-cache-env.sh), so the starts are warm once any run has filled it; an
# empty folder there times a cold start. A_ELF names the program and MAKE_DATA_TREE the
# generator (default: build-game/, built as scripts/run-game.sh builds it when missing);
# SAMPLE the seconds between resident-memory samples (default 30); SOAK_OUT the folder
# that keeps the run (program output, frame times, samples, saves; default a new folder
# under /tmp); SHOTS a folder to take a screenshot into every SHOT_SECONDS (default 20),
# named by the time into the run and the child on screen. COINS sets the operator's coin
# settings: "1" (the default) a play and a continue cost one credit, "factory" keeps the
# factory's two, "free" is free play. The soak-test input counts frames, and on a software
# renderer, at a fraction of 60 frames a second, a two-credit play every 60,000 frames
# leaves an hour one play or none; in free play each START (every 10,800 frames) starts
# one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/shader-cache-env.sh"
span=${1:-3600}
sample=${SAMPLE:-30}
shot_every=${SHOT_SECONDS:-20}
elf=${A_ELF:-$root/build-game/a.elf}
maker=${MAKE_DATA_TREE:-$root/build-game/tests/support/make_data_tree}
if [ ! -x "$elf" ] || [ ! -x "$maker" ]; then
  "$root/scripts/build.sh" "$root/build-game" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
fi
elf=$(realpath "$elf")
out=${SOAK_OUT:-$(mktemp -d /tmp/soak.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
rm -rf "$out/run" && mkdir -p "$out/run/save0" "$out/run/save1"
"$maker" "$out/run" > "$out/make_data_tree.txt"
if [ -n "${SHOTS:-}" ] && ! command -v import >/dev/null; then
  echo "SHOTS needs ImageMagick's import (apt-get install imagemagick)" >&2
  exit 2
fi
coins=${COINS:-1}
if [ "$coins" != factory ]; then
  cost=1 free=0
  [ "$coins" = free ] && free=1
  [ "$coins" = free ] || cost=$coins
  printf -- '--define\nTRUE = 1\nFALSE = 0\nGAME_COST = %d\nCONTINUE_COST = %d\nFREE_PLAY = %s\nCHECK_SUM = %d\n' \
    "$cost" "$cost" "$([ "$free" = 1 ] && echo TRUE || echo FALSE)" $(( 2 * cost + free )) |
    python3 "$root/bench/save_container.py" write "$out/run" testmode/testmode_coin.lua
fi
cc -shared -fPIC -O2 -o "$out/swap_times.so" "$root/bench/swap_times.c" -ldl

xvfb=
pid=
cleanup() {
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null || true
  [ -z "$xvfb" ] || { kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; }
}
trap cleanup EXIT

# A virtual X server on the first display number no other server holds.
start_xvfb() {
  local n
  for n in $(seq 90 189); do
    if [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; then
      continue
    fi
    Xvfb ":$n" -screen 0 1360x768x24 -nolisten tcp > "$out/xvfb.txt" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      kill -0 "$xvfb" 2>/dev/null || break
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        return
      fi
      sleep 0.1
    done
    # Another server took the number first.
    wait "$xvfb" 2>/dev/null || true
    xvfb=
  done
  echo "no free display for Xvfb" >&2
  exit 1
}
start_xvfb

# Starts the program STARTS times, each until its first buffer swap, then asks it to
# end and waits for it; starts.txt keeps "<start> <first frame> <reported>" for each, the
# last the seconds the program itself reports from its start to its first picture.
time_starts() {
  : > "$out/starts.txt"
  local i t0 first
  for i in $(seq "${STARTS:-3}"); do
    rm -f "$out/start_frames.txt"
    t0=$(date +%s.%N)
    (cd "$out/run" && DISPLAY=$display ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2} \
      SWAP_TIMES_FILE="$out/start_frames.txt" LD_PRELOAD="$out/swap_times.so" exec "$elf") \
      > "$out/start_$i.txt" 2>&1 &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [ ! -s "$out/start_frames.txt" ]; do
      sleep 0.02
    done
    first=$(head -n 1 "$out/start_frames.txt" 2>/dev/null || true)
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    pid=
    reported=$(sed -n 's/^first picture \([0-9.]*\) s after the start$/\1/p' "$out/start_$i.txt" | head -n 1)
    echo "$t0 ${first:-none} ${reported:-none}" >> "$out/starts.txt"
  done
}
time_starts
if [ "$span" = 0 ]; then
  cleanup
  xvfb=
  python3 "$root/bench/soak_report.py" --starts "$out"
  exit
fi

# The child on screen: the last one the program started.
current_child() {
  grep -o '\[Create Thread : [A-Za-z0-9_]*' "$out/out.txt" 2>/dev/null | tail -n 1 | sed 's/.* : //'
}

# Every output line is stamped with the moment it was written.
start=$(date +%s.%N)
echo "$start $span $coins" > "$out/start.txt"
cd "$out/run"
DISPLAY=$display ALSOFT_DRIVERS=null LP_NUM_THREADS=${LP_NUM_THREADS:-2} \
  SWAP_TIMES_FILE="$out/frames.txt" LD_PRELOAD="$out/swap_times.so" "$elf" -testdrive \
  > >(perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf "%.6f %s", time, $_' > "$out/out.txt") 2>&1 &
pid=$!
cd "$out"

: > "$out/rss.txt"
: > "$out/rss_split.txt"
end=$(( $(date +%s) + span ))
next_sample=0
next_shot=0
elapsed=0
while kill -0 "$pid" 2>/dev/null && [ "$(date +%s)" -lt "$end" ]; do
  elapsed=$(( $(date +%s) - ${start%.*} ))
  if [ "$elapsed" -ge "$next_sample" ]; then
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -z "$rss" ] || echo "$(date +%s.%N) $rss" >> "$out/rss.txt"
    # The same moment split into the process's own anonymous memory (heap, driver buffers,
    # compiled shaders) and the mapped files' pages, which the kernel may drop.
    awk '/^RssAnon/ { anon = $2 } /^RssFile/ { file = $2 } END { if (anon) print anon, file }' \
      "/proc/$pid/status" 2>/dev/null | sed "s/^/$(date +%s.%N) /" >> "$out/rss_split.txt" || true
    next_sample=$(( next_sample + sample ))
  fi
  if [ -n "${SHOTS:-}" ] && [ "$elapsed" -ge "$next_shot" ]; then
    mkdir -p "$SHOTS"
    DISPLAY=$display import -window root "$SHOTS/$(printf '%05d' "$elapsed")-$(current_child).png" ||
      echo "no screenshot at ${elapsed} s" >&2
    next_shot=$(( next_shot + shot_every ))
  fi
  sleep 1
done

# Still running at the end: a window-close request, on which it shuts down in order and
# writes its counts.
asked_to_end=0
if kill -0 "$pid" 2>/dev/null; then
  asked_to_end=1
  kill -TERM "$pid"
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
fi
status=0
wait "$pid" || status=$?
pid=
# The stamping of the last lines.
sleep 1
echo "$(date +%s.%N) $status $asked_to_end" > "$out/end.txt"
cleanup
xvfb=
python3 "$root/bench/soak_report.py" "$out"
