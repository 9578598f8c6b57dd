#!/usr/bin/env bash
# Installs what mmedit needs on a Debian machine, only when something is
# missing. Uses sudo when not root.
#   (no argument)  building and running: the compiler, the libraries, and
#                  the emulator and ROM that F5 starts (optional: when they
#                  cannot be installed the editor runs without play-testing)
#   --test         all that, and what the tests, benchmarks, fuzzers and
#                  package checks use
set -euo pipefail

packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev zlib1g-dev scdoc)
# The emulator that F5 starts, and a free 48K ROM for it.
optional=(fuse-emulator-sdl opense-basic)
if [ "${1:-}" = "--test" ]; then
  packages+=("${optional[@]}")
  optional=()
  packages+=(libgtest-dev libbenchmark-dev clang z80dasm z80asm xvfb xdotool imagemagick x11-utils
    tmux openbox fuse-emulator-utils jq)
  # The package and install checks.
  packages+=(lintian desktop-file-utils appstream bash-completion man-db dpkg-dev file binutils
    shared-mime-info xdg-utils libxml2-utils)
  # The fuzzers: clang-14 with libFuzzer.
  packages+=(clang-14 libclang-rt-14-dev libfuzzer-14-dev)
  # The web page's tests: Emscripten builds it, Chromium runs it, Node.js
  # drives it. A Node.js from elsewhere brings its own npm, which Debian's
  # npm package would conflict with.
  packages+=(emscripten chromium chromium-driver nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
fi

not_installed() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(not_installed "${packages[@]}")
mapfile -t missing_optional < <(not_installed "${optional[@]}")
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    if [ ${#missing[@]} -gt 0 ]; then
      echo "mmedit: need root or sudo to install: ${missing[*]} ${missing_optional[*]}" >&2
      exit 1
    fi
    echo "mmedit: not installing ${missing_optional[*]} (no root or sudo): F5 needs an emulator;" \
      "the editor works without it" >&2
    exit 0
  fi
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
apt_get() {
  $sudo apt-get -o DPkg::Lock::Timeout=900 "$@"
}
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  apt_get update -qq >&2
  updated=1
  apt_get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  echo "Installing (optional, for F5): ${missing_optional[*]}" >&2
  if ! { [ "$updated" -eq 1 ] || apt_get update -qq >&2; } ||
    ! apt_get install -y -qq --no-install-recommends "${missing_optional[@]}" >&2; then
    echo "mmedit: could not install ${missing_optional[*]}; the editor works without them," \
      "but F5 (play-testing) needs an emulator (see --emulator)" >&2
  fi
fi
exit 0
