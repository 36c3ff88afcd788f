#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Runs the end-to-end tests of a built tree once more on sdl12-compat, the SDL 1.2
# API on SDL2 that newer distributions ship in place of the classic library.
# Debian's libsdl1.2-compat is downloaded (once; kept in the cache folder) and
# unpacked there, and LD_LIBRARY_PATH puts its libSDL-1.2.so.0 before the
# system's; the installed packages are not touched. SDL_image and SDL_mixer stay
# the system's and load the compat library too.
# Usage: tools/sdl12_compat_test.sh [PRESET [CACHE_DIR]]   (default: release, build/sdl12-compat)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:-release}
cache=$(realpath -m "${2:-$root/build/sdl12-compat}")
. "$root/tests/support/check.sh"

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
mkdir -p "$cache"
# The compat library, and SDL2's runtime when the system lacks it.
packages=(libsdl1.2-compat)
ldconfig -p | grep 'libSDL2-2\.0\.so\.0 ' >/dev/null || packages+=(libsdl2-2.0-0)
download() { (cd "$cache" && apt-get download "$1" >/dev/null 2>"$cache/download.log"); }
for package in "${packages[@]}"; do
    # Kept from an earlier run, or left in apt's cache; else from the mirror, once
    # more after refreshing the package lists (a fresh machine may have none).
    if ! compgen -G "$cache/${package}_*.deb" >/dev/null; then
        cp /var/cache/apt/archives/"${package}"_*.deb "$cache/" 2>/dev/null ||
            download "$package" ||
            { sudo=(); [ "$(id -u)" -eq 0 ] || sudo=(sudo); "${sudo[@]}" apt-get update -qq && download "$package"; } ||
            fail "cannot download $package from Debian's mirror: $(cat "$cache/download.log")"
    fi
    dpkg-deb -x "$(compgen -G "$cache/${package}_*.deb" | head -n 1)" "$cache/root"
done
libdir=$cache/root/usr/lib/$multiarch/sdl12-compat
[ -e "$libdir/libSDL-1.2.so.0" ] || fail "the libsdl1.2-compat package holds no libSDL-1.2.so.0 in $libdir"
export LD_LIBRARY_PATH=$libdir:$cache/root/usr/lib/$multiarch${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}

# The programs must load the compat library, and it must find SDL2.
program=$root/build/$preset/demo/framework_test
[ -x "$program" ] || fail "$program is not built (cmake --build --preset $preset)"
resolved=$(ldd "$program" | awk '$1 == "libSDL-1.2.so.0" {print $3}')
[ "$(realpath "$resolved")" = "$(realpath "$libdir/libSDL-1.2.so.0")" ] ||
    fail "framework_test loads libSDL-1.2.so.0 from $resolved, not from sdl12-compat"
cd "$root"
banner=$(SDL12COMPAT_DEBUG_LOGGING=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout -s TERM 3 "$program" 2>&1 >/dev/null | grep -m 1 'sdl12-compat' || true)
[ -n "$banner" ] || fail "sdl12-compat did not announce itself when framework_test started"
echo "${banner#INFO: }"

# The window and full-run tests of both programs, upscale, and of the bad inputs
# those whose outcome goes through SDL: no music, and images that cannot serve.
BAD_INPUT_CASES='^(music missing|alumin1\.jpg missing|alumin2\.jpg empty|sprite cut short|alumin4\.jpg the sprite|sprite a texture)$' \
    ctest --preset "$preset" -R '^e2e\.(framework_test(_fullscreen)?\.(window|full_run)|bad_input|upscale)$'
