#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game in its 1360x768 window (under a
# virtual X server of its own when no DISPLAY is set). Extra arguments go to the game.
# SIGTERM, SIGINT or SIGHUP (the terminal closed) to this command asks the game for its
# orderly end (it saves first); once the game has ended, its X server and board console
# end too. The command ends with the game's status. Asked to end before the game runs
# (during the install, the build or the data tree), it ends what it started, waits until
# none of it runs and ends with 143, 130 or 129 (TERM, INT, HUP).
#
# The game runs in run/. By default run/data holds the synthetic data tree (written by
# make_data_tree: stand-ins for the art, textures and sounds the game reads) with the
# program's own data from data/ (shaders, factory saves) linked beside it. With
# GAME_DATA=<folder>, run/data points at that folder instead (a real data tree, which
# must hold the program's own data as well).
#
# With BOARD=1 the game boots on the simulated I/O board of the board console
# (build-game/tests/support/board_console): it works the cabinet's controls by the lines
# written into run/board.fifo ("coin 2", "start 200", "test on", ...; the list is in
# tests/support/common/BoardConsole.h) and echoes them into run/board.log.
#
# For the tests: GAME_BUILD=<folder> starts the game of a build made already (with its
# tests' support programs) and skips the install and the build; GAME_RUN=<folder> runs it
# there instead of in run/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/steps.sh"

# The processes started here. An end asked for before the game runs ends the running
# step and the command; once the game runs, the game is asked to end and waited for. The
# X server and the board console end last, whatever ended the command, and a request
# that comes while the command ends changes nothing.
game=
helpers=()
end_all() {
  end_script
  local pid
  for pid in "${helpers[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait_for "$pid"
  done
}
end_requested() {
  if [ -n "$game" ]; then
    kill -TERM "$game" 2>/dev/null || true
  else
    end_or_hold "$1"
  fi
}
trap end_all EXIT
trap 'end_requested 143' TERM
trap 'end_requested 130' INT
trap 'end_requested 129' HUP

# Starts "$@" in the background with SIGHUP ignored: a terminal closed under the command
# sends it to the command's whole process group, and the command ends the game in order
# and its helpers after it itself.
start_past_hangup() {
  (trap '' HUP && exec "$@") &
}

# Starts "$@" as a helper, which ends after the game.
start_helper() {
  starting=1
  start_past_hangup "$@"
  helpers+=($!)
  started
}

if [ -n "${GAME_BUILD:-}" ]; then
  # Taken whole before the command changes folder.
  build=$(realpath -m -- "$GAME_BUILD")
else
  build=$root/build-game
  run_step_here "$root/scripts/install-deps.sh"
  run_step "$root/scripts/build.sh" "$build" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF
fi
programs=(a.elf)
[ -n "${GAME_DATA:-}" ] || programs+=(tests/support/make_data_tree)
[ "${BOARD:-0}" != 1 ] || programs+=(tests/support/board_console)
for program in "${programs[@]}"; do
  if [ ! -x "$build/$program" ]; then
    echo "no game to start: $build/$program is missing (build it with ./scripts/build.sh $build)" >&2
    exit 2
  fi
done

# The game reads data/ from its working folder and keeps its saves beside it.
mkdir -p "${GAME_RUN:-"$root/run"}"
run=$(cd "${GAME_RUN:-"$root/run"}" && pwd)
mkdir -p "$run/save0" "$run/save1"
if [ -n "${GAME_DATA:-}" ]; then
  data=$(cd "$GAME_DATA" && pwd)
  [ -L "$run/data" ] || rm -rf "$run/data"
  ln -sfn "$data" "$run/data"
else
  run_step "$build/tests/support/make_data_tree" "$run"
  # The tree keeps the configuration it has; the board console an earlier BOARD=1 run
  # named there is gone.
  config="$run/data/lua/config.lua"
  if grep -q -- '-- the board console$' "$config"; then
    sed -i -e '/-- the board console$/d' -e 's/^USE_SYSTEM = .*/USE_SYSTEM = 0/' "$config"
  fi
fi

if [ "${BOARD:-0}" = 1 ]; then
  if [ -n "${GAME_DATA:-}" ]; then
    echo "BOARD=1 sets up the generated tree's configuration; with GAME_DATA, name the board's port" \
         "in your tree's data/lua/config.lua yourself (USE_SYSTEM = 1, JVIO_PORT = '<port>')" >&2
    exit 2
  fi
  rm -f "$run/board.port" "$run/board.fifo"
  mkfifo "$run/board.fifo"
  start_helper "$build/tests/support/board_console" "$run/board.port" "$run/board.fifo" > "$run/board.log" 2>&1
  for _ in $(seq 100); do
    [ -s "$run/board.port" ] && break
    sleep 0.1
  done
  sed -i 's/^USE_SYSTEM = .*/USE_SYSTEM = 1/' "$config"
  echo "JVIO_PORT = '$(cat "$run/board.port")' -- the board console" >> "$config"
  echo "The I/O board takes its lines in $run/board.fifo (echo 'coin 2' > run/board.fifo)."
fi

if [ -z "${DISPLAY:-}" ]; then
  # A session of its own keeps a Ctrl-C or a hang-up at the terminal from ending the
  # server under the game; the server writes its display number, and a line's end, once
  # it listens.
  rm -f "$run/x.display"
  start_helper setsid Xvfb -displayfd 3 -screen 0 1360x768x24 -nolisten tcp 3> "$run/x.display" > /dev/null 2>&1
  until [ "$(wc -l < "$run/x.display")" -gt 0 ]; do
    kill -0 "${helpers[-1]}" 2>/dev/null || { echo "the virtual X server did not start" >&2; exit 1; }
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$run/x.display")"
fi

source "$root/scripts/shader-cache-env.sh"
cd "$run"
starting=1
start_past_hangup "$build/a.elf" "$@"
game=$!
starting=
# A request held while the game was started ends it as any other.
if [ -n "$held" ]; then
  kill -TERM "$game" 2>/dev/null || true
fi
# A signal's trap cuts the wait short: wait_for waits again until the game has ended.
wait_for "$game"
exit "$ended_status"
