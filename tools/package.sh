#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Builds the Debian packages liborvane0, liborvane-core0, liborvane-dev and
# orvane-demo into OUT_DIR (default build/packages): a static build of the
# library and a shared build of everything, both for the prefix /usr (so
# libraries go to Debian's multiarch folder), then CPack from the shared one,
# which takes the static library in. Leaves the two build trees in WORK_DIR
# (default build/package-*).
# Usage: tools/package.sh [OUT_DIR [WORK_DIR]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/build/packages}")
work=$(realpath -m "${2:-$root/build}")
jobs=$(nproc)

# Debian's own compiler and linker flags, hardening included, without -g: the
# packages carry no debugging information (CPack strips the programs and the
# shared library, but not the static one).
flags() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1") | sed -E 's/(^| )-g( |$)/ /'; }
common=(-DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)"
    -DCMAKE_SHARED_LINKER_FLAGS="$(flags LDFLAGS)" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DORVANE_WERROR=ON
    -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_BENCHMARKS=OFF -DORVANE_BUILD_EXAMPLES=OFF)
cmake -S "$root" -B "$work/package-static" "${common[@]}" -DBUILD_SHARED_LIBS=OFF >/dev/null
cmake --build "$work/package-static" -j"$jobs" --target orvane >/dev/null
cmake -S "$root" -B "$work/package-shared" "${common[@]}" -DBUILD_SHARED_LIBS=ON \
    -DORVANE_PACKAGE_STATIC_BUILD="$work/package-static" >/dev/null
cmake --build "$work/package-shared" -j"$jobs" >/dev/null
mkdir -p "$out"
(cd "$work/package-shared" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
