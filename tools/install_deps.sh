#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Installs the Debian 12 packages the project needs, when any is missing. Two sets:
#   demo  what building and running the demo needs: the compiler and build tools,
#         SDL 1.2 with SDL_image and SDL_mixer, libpng (the media layer saves
#         PNG files), and the virtual X display (with xauth) for a machine
#         without one
#   all   (the default) the demo's, and what the tests, benchmarks and tools need:
#         clang for the fuzzers, libjpeg, GoogleTest and Google
#         Benchmark, pixman (the benchmarks' peer), the X tools and ImageMagick
#         of the window tests, valgrind, lintian for the packages, doxygen for
#         the API reference (built and checked by the tests), and SDL2's
#         runtime, under which the end-to-end tests run once more on
#         sdl12-compat; for the 64-bit ARM build of the drawing core and the
#         media layer, the cross compiler, qemu, and GoogleTest and libpng (with
#         zlib) for arm64 (with the arm64 architecture added to dpkg), and
#         llvm-mca for its cycle estimates; for the web build (tools/demo.sh
#         --web included), Emscripten, GoogleTest's sources and Chromium for the
#         page test
# Uses sudo when not run as root.
# Usage: tools/install_deps.sh [demo|all]
set -euo pipefail

demo_packages=(
    build-essential cmake pkg-config
    libsdl1.2-dev libsdl-image1.2-dev libsdl-mixer1.2-dev libpng-dev
    xvfb xauth
)
test_packages=(
    dpkg-dev libjpeg-dev libx11-dev libsdl2-2.0-0
    libgtest-dev libbenchmark-dev libpixman-1-dev
    xdotool x11-utils imagemagick time
    clang libclang-rt-14-dev valgrind lintian doxygen
    g++-aarch64-linux-gnu qemu-user libgtest-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 llvm-14
    emscripten googletest chromium
)

set_name=${1:-all}
case $set_name in
demo) packages=("${demo_packages[@]}") ;;
all) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: tools/install_deps.sh [demo|all]  (not '$set_name')" >&2
    exit 2
    ;;
esac

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# The arm64 packages come from the arm64 architecture, which dpkg must know
# before the package lists are updated below.
if [ "$set_name" = all ]; then
    dpkg --print-foreign-architectures | grep -qx arm64 || "${sudo[@]}" dpkg --add-architecture arm64
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
