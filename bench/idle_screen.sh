#!/usr/bin/env bash
# Measures the built program idling on the screen it shows in a virtual X server
# (Mesa's software renderer when there is no GPU): the main thread's share of one core,
# the whole process's CPU, every thread's CPU and the CPUs it may run on, the frames
# shown, and the resident memory. With HEAP=1 a second run under heaptrack splits the live heap into
# what the GL driver, SDL/X, OpenAL and Lua hold and what the program holds itself.
#
#   bench/idle_screen.sh [DATA_FOLDER] [SECONDS]
#
# DATA_FOLDER is what the program sees as data/ (default: the repository's data/, as
# scripts/run-game.sh links it); SECONDS the measured span (default 10). A_ELF names the
# program (default build/a.elf); WARMUP the seconds it runs before the span (default 3);
# HEAP_REPORT a file to keep heaptrack's full report in.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/shader-cache-env.sh"
data=$(cd "${1:-$root/data}" && pwd)
span=${2:-10}
warmup=${WARMUP:-3}
elf=$(realpath "${A_ELF:-$root/build/a.elf}")
hz=$(getconf CLK_TCK)

work=$(mktemp -d)
child=

# The program's process id: the one started, or its child when a wrapper started it.
program_pid() {
  local started
  started=$(cat "$work/pid")
  if [ "$(realpath /proc/"$started"/exe 2>/dev/null)" = "$elf" ]; then
    echo "$started"
  else
    pgrep -P "$started" -f "$elf"
  fi
}

# Ends the program with the signal given; xvfb-run then ends its X server and itself.
stop_program() {
  kill -"$1" "$(program_pid)" 2>/dev/null || true
  wait "$child" 2>/dev/null || true
  child=
}

cleanup() {
  [ -z "$child" ] || stop_program KILL
  rm -rf "$work"
}
trap cleanup EXIT

# Counts the frames the program shows: a preloaded wrapper of SDL_GL_SwapBuffers writes
# the running count into $work/frames.
cc -shared -fPIC -O2 -o "$work/swapcount.so" -x c - -ldl <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
void SDL_GL_SwapBuffers(void)
{
    static void (*real)(void);
    static unsigned long count;
    static int fd = -2;
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    real();
    if (fd == -2) fd = open(getenv("SWAP_COUNT_FILE"), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char text[32];
    int length = snprintf(text, sizeof text, "%020lu\n", ++count);
    if (fd >= 0) pwrite(fd, text, length, 0);
}
EOF

# Starts the program in a fresh folder holding data/, save0/ and save1/ (optionally
# under a wrapper such as heaptrack) and waits until it has started the game.
start_program() {
  rm -rf "$work/run" && mkdir -p "$work/run/save0" "$work/run/save1"
  ln -s "$data" "$work/run/data"
  (cd "$work/run" && exec xvfb-run -a -s "-screen 0 1360x768x24" \
     sh -c 'echo $$ > ../pid; exec "$@"' sh "$@" > ../out.txt 2>&1) &
  child=$!
  for _ in $(seq 600); do
    grep -q "drop_caches" "$work/out.txt" 2>/dev/null && break
    kill -0 "$child" 2>/dev/null || { cat "$work/out.txt" >&2; echo "the program ended early" >&2; exit 1; }
    sleep 0.1
  done
  sleep "$warmup"
}

# "tid ticks" for every thread of the process.
thread_ticks() {
  for task in /proc/"$1"/task/*; do
    # Fields after the command name, which may hold spaces: utime and stime are 14 and 15.
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    set -- ${stat##*) }
    echo "$(basename "$task") $(( ${12} + ${13} ))"
  done
}

frames() { sed 's/^0*//' "$work/frames" 2>/dev/null || echo 0; }

start_program env SWAP_COUNT_FILE="$work/frames" LD_PRELOAD="$work/swapcount.so" "$elf"
pid=$(program_pid)
before=$(thread_ticks "$pid")
frames_before=$(frames)
sleep "$span"
after=$(thread_ticks "$pid")
frames_after=$(frames)

echo "idle screen, ${span} s, $(nproc) CPUs, $(basename "$elf") pid $pid"
printf '%-8s %-16s %-10s %s\n' tid name cpus "% of a core"
total=0
while read -r tid ticks; do
  start=$(awk -v t="$tid" '$1 == t { print $2 }' <<< "$before")
  used=$(( ticks - ${start:-0} ))
  total=$(( total + used ))
  name=$(cat /proc/"$pid"/task/"$tid"/comm 2>/dev/null || echo "?")
  cpus=$(awk '/Cpus_allowed_list/ { print $2 }' /proc/"$pid"/task/"$tid"/status 2>/dev/null || echo "?")
  share=$(awk -v u="$used" -v h="$hz" -v s="$span" 'BEGIN { printf "%.1f", 100 * u / h / s }')
  [ "$tid" = "$pid" ] && main_share=$share
  printf '%-8s %-16s %-10s %s\n' "$tid" "$name" "$cpus" "$share"
done <<< "$after"
echo "main thread: ${main_share}% of a core"
awk -v f="$(( frames_after - frames_before ))" -v s="$span" -v m="$main_share" \
  'BEGIN { printf "frames shown: %.1f per second, main thread %.2f ms of CPU per frame\n", f / s, f ? 10 * m * s / f : 0 }'
awk -v u="$total" -v h="$hz" -v s="$span" 'BEGIN { printf "process: %.1f%% of a core\n", 100 * u / h / s }'
grep -E '^(VmRSS|RssAnon|RssFile|RssShmem)' /proc/"$pid"/status
# Anonymous memory outside the malloc heap: large allocations (under llvmpipe the render
# targets and textures), thread stacks, the JIT's code.
awk '/^[0-9a-f]+-/ { heap = ($NF == "[heap]") } heap && /^Rss:/ { printf "[heap] resident: %d kB\n", $2; h = $2 }
     /^RssAnon:/ { a = $2 } END { printf "anonymous outside [heap]: %d kB\n", a - h }' \
  /proc/"$pid"/smaps /proc/"$pid"/status
# A window-close event: the program shuts down in order.
stop_program TERM

[ "${HEAP:-0}" = 1 ] || exit 0
command -v heaptrack >/dev/null || { echo "HEAP=1 needs heaptrack" >&2; exit 1; }
# The heap live at the moment the program is killed, grouped by the first library
# below the program's own frames on each allocation's stack.
start_program heaptrack -o "$work/heap" "$elf"
sleep "$span"
# heaptrack runs the program as its child and writes out what it has when that ends.
stop_program KILL
report=${HEAP_REPORT:-$work/heap.txt}
heaptrack_print -f "$work"/heap.* --print-peaks 0 --print-allocators 0 --print-temporary 0 \
  --print-leaks 1 --peak-limit 100000 --sub-peak-limit 100000 > "$report" 2>/dev/null
python3 "$root/bench/heap_owners.py" < "$report"
