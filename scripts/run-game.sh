#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game in its 1360x768 window (under a
# virtual X server when this machine has no display). Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-game" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF

# The game reads data/ from its working folder and keeps its saves beside it.
run="$root/run"
mkdir -p "$run/save0" "$run/save1"
ln -sfn "$root/data" "$run/data"
cd "$run"
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build-game/a.elf" "$@"
fi
exec xvfb-run -a -s "-screen 0 1360x768x24" "$root/build-game/a.elf" "$@"
