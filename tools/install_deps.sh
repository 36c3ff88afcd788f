#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, when any is missing: the
# compilers (clang for the fuzzers) and build tools, SDL 1.2 with SDL_image and SDL_mixer, the test and
# benchmark libraries, and the virtual X display with its tools for the window
# tests, valgrind, lintian for the packages, and SDL2's runtime, under which the
# end-to-end tests run once more on sdl12-compat; for the 64-bit ARM build of the
# drawing core, the cross compiler, qemu and GoogleTest for arm64 (with the arm64
# architecture added to dpkg), and llvm-mca for its cycle estimates. Uses sudo
# when not run as root.
set -euo pipefail

packages=(
    build-essential cmake pkg-config dpkg-dev
    libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev libjpeg-dev libx11-dev libsdl2-2.0-0
    libgtest-dev libbenchmark-dev libpixman-1-dev
    xvfb xauth xdotool x11-utils imagemagick time
    clang libclang-rt-14-dev valgrind lintian
    g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 llvm-14
)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# libgtest-dev:arm64 comes from the arm64 architecture, which dpkg must know
# before the package lists are updated below.
dpkg --print-foreign-architectures | grep -qx arm64 || "${sudo[@]}" dpkg --add-architecture arm64

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
