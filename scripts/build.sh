#!/usr/bin/env bash
# Builds into the folder given (default build/) with any extra CMake arguments; with
# BUILD_TARGETS set (names apart by spaces or lines), just those targets and what they need.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
targets=()
if [[ -n ${BUILD_TARGETS:-} ]]; then
  read -r -d '' -a targets <<<"$BUILD_TARGETS" || true
  targets=(--target "${targets[@]}")
fi
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
