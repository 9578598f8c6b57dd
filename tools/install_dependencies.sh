#!/usr/bin/env bash
# Installs what building, running and testing mmedit needs on a Debian
# machine, only when something is missing. Uses sudo when not root.
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev libgtest-dev libbenchmark-dev
  scdoc)
if [ "${1:-}" = "--test" ]; then
  packages+=(clang z80dasm xvfb xdotool imagemagick x11-utils tmux openbox fuse-emulator-utils jq)
  # The package and install checks, and the emulator that F5 starts.
  packages+=(lintian desktop-file-utils appstream bash-completion man-db dpkg-dev file binutils
    fuse-emulator-sdl opense-basic)
  # The fuzzers: clang-14 with libFuzzer.
  packages+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
  # The web page's tests: Emscripten builds it, Chromium runs it, Node.js
  # drives it. A Node.js from elsewhere brings its own npm, which Debian's
  # npm package would conflict with.
  packages+=(emscripten chromium chromium-driver nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "mmedit: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq >&2
$sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >&2
