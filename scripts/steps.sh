# Sourced by the scripts that run long steps (an install, a build, the data tree) and must
# be able to end them: run_step starts a step in a process group of its own, so that
# ending it reaches every process it started (a build's compilers, an install's
# downloads), and end_step returns only once none of them runs.
#
# A script sets `trap end_script EXIT` and, for each signal that ends it, a trap that
# calls end_or_hold with the status to end with, before its first step. While a child is
# being started, a request is held until the child's id is known (a trap runs between any
# two commands, also between the start and the line that keeps the id), then acted on.
# A script's trap runs only once the command in its foreground has ended: whatever may
# take long runs as a step, which the script waits for in the background.
#
# For the tests: STEP_KILL_AFTER=<seconds> shortens the ten seconds a step's group is
# given between SIGTERM and SIGKILL.
step=
# Whether the step has a process group of its own (run_step) or runs in the script's
# (run_step_here).
step_group=
starting=
held=

# For a script's traps: ends the script with the status $1, or holds the request while a
# child is being started.
end_or_hold() {
  if [ -n "$starting" ]; then
    held=$1
  else
    exit "$1"
  fi
}

# To call once a started child's id is kept: a request held meanwhile ends the script.
started() {
  starting=
  [ -z "$held" ] || exit "$held"
}

# The script's EXIT trap: ends the running step; a request that comes while it ends
# changes nothing.
end_script() {
  trap '' TERM INT HUP
  end_step
}

# Runs "$@" as the step and returns its status.
run_step() {
  step_group=1
  starting=1
  set -m
  "$@" &
  step=$!
  set +m
  started
  finish_step
}

# Runs "$@" as the step in the script's own process group, for a step that asks at the
# terminal (sudo's password; a group of its own could not) and ends what it started
# itself when sent SIGTERM.
run_step_here() {
  step_group=
  starting=1
  "$@" &
  step=$!
  started
  finish_step
}

finish_step() {
  wait_for "$step"
  step=
  return "$ended_status"
}

# Waits until the child $1 has ended, however often a trap cuts the wait short; its
# status is then in ended_status.
ended_status=0
wait_for() {
  while :; do
    wait "$1" && ended_status=0 || ended_status=$?
    kill -0 "$1" 2>/dev/null || return 0
  done
}

# Whether a process of the group $1 still runs (one that has ended and waits for its
# parent to take its status aside).
group_runs() {
  local stat line state
  for stat in /proc/[0-9]*/stat; do
    { read -r line < "$stat"; } 2>/dev/null || continue
    # The fields after the command's name: state, parent, group, ...
    line=${line##*) }
    state=${line%% *}
    line=${line#* }
    line=${line#* }
    [ "${line%% *}" = "$1" ] && [ "$state" != Z ] && return 0
  done
  return 1
}

# The time since the system started, in hundredths of a second, into $now: a clock that
# a change of the system's time does not move.
now=0
read_now() {
  local uptime
  read -r uptime _ < /proc/uptime
  now=$((10#${uptime/./}))
}

# Ends the running step, if there is one: SIGTERM to every process of its group (or to
# the step alone, which ends its own), SIGKILL to what still runs of the group ten
# seconds after the SIGTERM, whether the step's first process has ended or not.
end_step() {
  [ -n "$step" ] || return 0
  if [ -z "$step_group" ]; then
    kill -TERM "$step" 2>/dev/null || true
  else
    kill -TERM -- "-$step" 2>/dev/null || true
    read_now
    local kill_at=$((now + 100 * ${STEP_KILL_AFTER:-10}))
    while group_runs "$step"; do
      read_now
      if [ -n "$kill_at" ] && [ "$now" -ge "$kill_at" ]; then
        kill -KILL -- "-$step" 2>/dev/null || true
        kill_at=
      fi
      sleep 0.1
    done
  fi
  wait_for "$step"
  step=
}
