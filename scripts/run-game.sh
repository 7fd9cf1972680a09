#!/usr/bin/env bash
# Installs what is needed, builds, and starts the game in its 1360x768 window (under a
# virtual X server when this machine has no display). Extra arguments go to the game.
#
# The game runs in run/. By default run/data holds the synthetic data tree (written by
# make_data_tree: stand-ins for the art, textures and sounds the game reads) with the
# program's own data from data/ (shaders, factory saves) linked beside it. With
# GAME_DATA=<folder>, run/data points at that folder instead (a real data tree, which
# must hold the program's own data as well).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build-game" -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=OFF

# The game reads data/ from its working folder and keeps its saves beside it.
run="$root/run"
mkdir -p "$run/save0" "$run/save1"
if [ -n "${GAME_DATA:-}" ]; then
  data=$(cd "$GAME_DATA" && pwd)
  [ -L "$run/data" ] || rm -rf "$run/data"
  ln -sfn "$data" "$run/data"
else
  "$root/build-game/tests/support/make_data_tree" "$run"
fi
source "$root/scripts/shader-cache-env.sh"
cd "$run"
if [ -n "${DISPLAY:-}" ]; then
  exec "$root/build-game/a.elf" "$@"
fi
exec xvfb-run -a -s "-screen 0 1360x768x24" "$root/build-game/a.elf" "$@"
