#!/usr/bin/env bash
# Installs the Debian 12 packages the program, its build and its tests need; packages
# already present are left alone. Sent SIGTERM, SIGINT or SIGHUP, it ends the running
# apt-get with every process it started.
set -euo pipefail
source "$(dirname "$0")/steps.sh"
trap end_script EXIT
trap 'end_or_hold 143' TERM
trap 'end_or_hold 130' INT
trap 'end_or_hold 129' HUP

packages=(build-essential cmake pkg-config xvfb xauth libgl1-mesa-dri libgl-dev
          libglu1-mesa-dev mesa-utils libsdl1.2-compat-dev libopenal-dev liblua5.1-0-dev
          libgtest-dev libgmock-dev libbenchmark-dev iproute2 ccache
          clang libclang-rt-14-dev lld)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "installing: ${missing[*]}"
# sudo asks for the password here, at the terminal, in the script's own process group:
# the other steps run in groups of their own, which cannot read it. It waits at its
# prompt as a step, so that a request to end reaches it there.
[ -z "$sudo" ] || run_step_here sudo -v
run_step $sudo apt-get update -qq
run_step env DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
