#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The framework as its users get it. Installs the static build, with the API
# reference, into a scratch prefix; builds the Debian packages (tools/package.sh:
# a static and a shared build tree for /usr) and installs the shared tree into a
# second prefix. Against each, builds the C++17 consumer that includes
# <SDL_syswm.h> and <X11/Xlib.h> beside <orvane/orvane.h>, through find_package
# (once more after the consumer made its own PkgConfig::SDL) and through
# pkg-config, checks which library it linked and runs it headless; compiles the
# README's example as written, and links the static libraries where the shared
# ones are installed too, as the README says. Builds and installs the core and the
# media layer alone (ORVANE_CORE_ONLY) into a third prefix and, with SDL out of
# pkg-config's reach (libpng in it), builds the core example against it and
# against the static install's core and media layer, through find_package and
# pkg-config, and checks what find_package says of the missing SDL layer, and of
# libpng out of reach. Then checks the shared library exports only the public API,
# the packages' contents, Depends and lintian's verdict, and builds and runs from
# the unpacked packages.
# Usage: install_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1 build_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/orvane-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/check.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
consumer_dir=$source_dir/examples/consumer
warnings=(-Wall -Wextra -Werror)
upstream=$(sed -n 's/^project(Orvane VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

# The folder holding the installed libraries and pkgconfig/ under a prefix.
libdir_of() {
    local pc
    pc=$(find "$1" -name orvane.pc -path '*/pkgconfig/*' | head -n 1)
    [ -n "$pc" ] || fail "no orvane.pc under $1"
    dirname "$(dirname "$pc")"
}

# Runs a built consumer with the prefix's libraries reachable, after checking it
# linked the kind of library (static or shared) it was meant to.
run_consumer() { # PROGRAM PREFIX KIND WHAT
    local program=$1 prefix=$2 kind=$3 what=$4 libdir linked=static
    libdir=$(libdir_of "$prefix")
    if readelf -d "$program" | grep -q 'NEEDED.*liborvane\.so\.'; then linked=shared; fi
    [ "$linked" = "$kind" ] || fail "$what linked the $linked library, not the $kind one"
    LD_LIBRARY_PATH=$libdir "$program" >"$work/consumer.out" 2>&1 ||
        fail "$what did not draw its frame: $(cat "$work/consumer.out")"
    grep -q "frame drawn and checked" "$work/consumer.out" || fail "$what printed: $(cat "$work/consumer.out")"
    echo "ok: $what ($kind)"
}

consumer_by_cmake() { # NAME PREFIX KIND [CMAKE ARGUMENTS...]
    local name=$1 prefix=$2 kind=$3
    shift 3
    cmake -S "$consumer_dir" -B "$work/$name" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="${warnings[*]}" "$@" \
        >"$work/$name.log" 2>&1 || fail "find_package consumer $name did not configure: $(tail -n 20 "$work/$name.log")"
    cmake --build "$work/$name" >>"$work/$name.log" 2>&1 ||
        fail "find_package consumer $name did not build: $(tail -n 30 "$work/$name.log")"
    run_consumer "$work/$name/consumer" "$prefix" "$kind" "find_package consumer $name"
}

consumer_by_pkg_config() { # NAME PREFIX KIND SOURCE
    local name=$1 prefix=$2 kind=$3 source=$4 flags
    flags=$(PKG_CONFIG_PATH=$(libdir_of "$prefix")/pkgconfig pkg-config --cflags --libs orvane) ||
        fail "pkg-config does not know orvane in $prefix"
    # shellcheck disable=SC2086 # the flags are words
    c++ -std=c++17 "${warnings[@]}" -o "$work/$name" "$source" $flags || fail "pkg-config consumer $name did not build"
}

# Every way a consumer finds one install: CMake (alone, and after its own
# PkgConfig::SDL) and pkg-config.
consumers_of_install() { # KIND PREFIX
    local kind=$1 prefix=$2
    consumer_by_cmake "$kind-cmake" "$prefix" "$kind"
    consumer_by_cmake "$kind-cmake-own-sdl" "$prefix" "$kind" -DCONSUMER_OWN_SDL=ON
    consumer_by_pkg_config "$kind-pkg-config" "$prefix" "$kind" "$consumer_dir/consumer.cpp"
    run_consumer "$work/$kind-pkg-config" "$prefix" "$kind" "pkg-config consumer $kind-pkg-config"
}

# 1. The static install, and the version project() states in the pkg-config files.
static=$work/static
cmake --install "$build_dir" --prefix "$static" >/dev/null
consumers_of_install static "$static"
for pc in orvane orvane_media orvane_core; do
    version=$(PKG_CONFIG_PATH=$(libdir_of "$static")/pkgconfig pkg-config --modversion "$pc") ||
        fail "pkg-config does not know $pc in $static"
    [ "$version" = "$upstream" ] || fail "$pc.pc says version $version, project() $upstream"
done
echo "ok: orvane.pc, orvane_media.pc and orvane_core.pc say $upstream"
# The API reference comes with the development files.
for page in index.html rotozoom_8h.html structorvane_1_1Screen.html; do
    [ -f "$static/share/doc/orvane/html/$page" ] || fail "the install lacks the reference's $page"
done
echo "ok: the API reference is installed in share/doc/orvane/html"

# 2. The packages, and the shared install from their shared build tree.
"$source_dir/tools/package.sh" "$work/packages" "$work" >"$work/package.log" 2>&1 ||
    fail "tools/package.sh failed: $(tail -n 30 "$work/package.log")"
shared=$work/shared
cmake --install "$work/package-shared" --prefix "$shared" >/dev/null
consumers_of_install shared "$shared"
# Where both kinds are installed the linker takes the shared libraries; naming the
# static ones (as the README shows) links them.
shared_pc=$(libdir_of "$shared")/pkgconfig
# shellcheck disable=SC2046 # the flags are words
c++ -std=c++17 "${warnings[@]}" -o "$work/named-static" "$consumer_dir/consumer.cpp" \
    $(PKG_CONFIG_PATH=$shared_pc pkg-config --cflags --libs-only-L orvane) -l:liborvane.a -l:liborvane_media.a \
    -l:liborvane_core.a $(pkg-config --libs sdl SDL_image SDL_mixer libpng) ||
    fail "the consumer did not link the static libraries by name"
run_consumer "$work/named-static" "$shared" static "pkg-config consumer naming the static libraries"

# 3a. The core alone: a core-only build installs the core's and the media layer's
# libraries and headers, their targets files and orvane_core.pc and
# orvane_media.pc, and nothing of the SDL layer.
core_build=$work/core-build core=$work/core
cmake -S "$source_dir" -B "$core_build" -DORVANE_CORE_ONLY=ON -DORVANE_BUILD_TESTS=OFF -DORVANE_BUILD_EXAMPLES=OFF \
    -DORVANE_WERROR=ON -DCMAKE_BUILD_TYPE=Release >"$work/core-build.log" 2>&1 &&
    cmake --build "$core_build" -j2 >>"$work/core-build.log" 2>&1 &&
    cmake --install "$core_build" --prefix "$core" >>"$work/core-build.log" 2>&1 ||
    fail "the core-only build did not build and install: $(tail -n 30 "$work/core-build.log")"
core_files=$(cd "$core" && find . -type f | sort)
core_libdir=$(dirname "$(find "$core" -name liborvane_core.a)")
for path in liborvane_core.a liborvane_media.a cmake/Orvane/OrvaneConfig.cmake \
    cmake/Orvane/OrvaneCoreTargets-static.cmake cmake/Orvane/OrvaneMediaTargets-static.cmake pkgconfig/orvane_core.pc \
    pkgconfig/orvane_media.pc; do
    [ -f "$core_libdir/$path" ] || fail "the core-only install lacks $path: $core_files"
done
for header in export.h version.h video/screen.h video/cpu.h images/image.h images/sprite_blit.h \
    images/scaled_blit.h fx/rotozoom.h images/png_file.h images/media_file.h; do
    [ -f "$core/include/orvane/$header" ] || fail "the core-only install lacks <orvane/$header>"
done
# (share/doc/orvane holds the API reference, a development file like the headers.)
stray=$(grep -E 'liborvane\.|OrvaneSdl|orvane\.pc|/orvane\.h$|present\.h$|clock\.h$|image_loader|/bin/|/share/(orvane|man)/' \
    <<<"$core_files" || true)
[ -z "$stray" ] || fail "the core-only install holds parts of the SDL layer or the demo: $stray"
echo "ok: the core-only install holds $(wc -l <<<"$core_files") files, the core's and the media layer's alone"

# 3b. With SDL out of reach (pkg-config sees the prefix's own files and libpng's
# alone), the core example, which saves its frames with the media layer, builds
# against the core-only install and against the static install, through
# find_package(Orvane COMPONENTS media) and pkg-config (orvane_media).
core_example=$source_dir/examples/core_frames.cpp
check_frames() { # PROGRAM WHAT
    mkdir -p "$work/frames"
    "$1" "$work/frames" 2 >"$work/frames.out" 2>&1 || fail "$2 failed: $(cat "$work/frames.out")"
    [ "$(head -c 4 "$work/frames/frame_001.png" | tail -c 3)" = PNG ] || fail "$2 wrote no frames"
    rm -r "$work/frames"
}
core_consumer() { # NAME PREFIX COMPONENTS: configures, and on success builds and runs
    cmake -S "$source_dir/tests/install/core_consumer" -B "$work/$1" -DCMAKE_PREFIX_PATH="$2" \
        -DORVANE_COMPONENTS="$3" -DEXAMPLE_SOURCE="$core_example" -DCMAKE_CXX_FLAGS="${warnings[*]}" \
        >"$work/$1.log" 2>&1 || return 1
    cmake --build "$work/$1" >>"$work/$1.log" 2>&1 || fail "core consumer $1 did not build: $(tail -n 30 "$work/$1.log")"
    check_frames "$work/$1/core_frames" "core consumer $1"
    "$work/$1/version_check" || fail "core consumer $1: the versions disagree"
    echo "ok: find_package(Orvane COMPONENTS $3) in $2, SDL out of reach"
}
# find_package(Orvane) fails, saying which component is missing and why (CMake
# wraps the message: it is read as one line).
expect_not_found() { # NAME PREFIX COMPONENTS PATTERN
    local said
    if core_consumer "$1" "$2" "$3"; then fail "find_package(Orvane COMPONENTS $3) in $2 succeeded"; fi
    said=$(tr -s ' \n' '  ' <"$work/$1.log")
    grep -qE "$4" <<<"$said" || fail "find_package(Orvane COMPONENTS $3) in $2 said: $(tail -n 20 "$work/$1.log")"
    echo "ok: find_package(Orvane${3:+ COMPONENTS $3}) in $2 refused: $(grep -oE "$4" <<<"$said")"
}
# pkg-config, and CMake through it, see the prefix's own .pc files alone, and
# libpng's (and zlib's, which it names) unless asked to hide them too.
hide_sdl() { # PREFIX [all]
    # The prefix's own folder itself, not links to its files: a .pc file finds its
    # prefix from the folder it is read in.
    local seen=$work/pkgconfig-$(basename "$1")${2:+-$2} file own
    own=$(dirname "$(find "$1" -name '*.pc' -path '*/pkgconfig/*' | head -n 1)")
    rm -rf "$seen"
    mkdir -p "$seen"
    if [ "${2:-}" != all ]; then
        for file in libpng libpng16 zlib; do
            ln -s "$(env -u PKG_CONFIG_LIBDIR -u PKG_CONFIG_PATH pkg-config --variable=pcfiledir "$file")/$file.pc" "$seen/"
        done
    fi
    export PKG_CONFIG_LIBDIR=$own:$seen PKG_CONFIG_PATH=
    if pkg-config --exists sdl; then fail "pkg-config still finds SDL beside $1"; fi
}
for prefix in "$core" "$static"; do
    name=$(basename "$prefix")
    hide_sdl "$prefix"
    core_consumer "core-$name" "$prefix" media ||
        fail "core consumer core-$name did not configure: $(tail -n 20 "$work/core-$name.log")"
    flags=$(pkg-config --cflags --libs orvane_media) || fail "pkg-config does not know orvane_media in $prefix"
    # shellcheck disable=SC2086 # the flags are words
    c++ -std=c++17 "${warnings[@]}" -o "$work/core-$name-pc" "$core_example" $flags ||
        fail "the pkg-config orvane_media consumer did not build in $prefix"
    check_frames "$work/core-$name-pc" "pkg-config orvane_media consumer in $prefix"
    echo "ok: pkg-config orvane_media in $prefix, SDL out of reach"
done
hide_sdl "$core"
expect_not_found all-core "$core" "" \
    "component sdl is missing: the SDL layer \(Orvane::orvane\) is not installed in [^ ]*/core, which holds the core and the media layer alone"
hide_sdl "$static"
expect_not_found all-static "$static" "" \
    "component sdl is missing: it needs SDL 1\.2, SDL_image and SDL_mixer, and pkg-config does not know sdl, SDL_image, SDL_mixer"
expect_not_found sdl-static "$static" "sdl" "component sdl is missing: it needs SDL 1\.2"
expect_not_found unknown-static "$static" "core;sound" \
    "there is no component 'sound' \(there are core, media, sdl, static and shared\)"
hide_sdl "$static" all
expect_not_found media-static-no-png "$static" "media" \
    "component media is missing: its static library needs libpng, and pkg-config does not know libpng"
unset PKG_CONFIG_LIBDIR PKG_CONFIG_PATH

# 3c. The README's example, exactly as printed, against both installs.
# shellcheck disable=SC2016 # backquotes of a Markdown fence, not a command
sed -n '/^```cpp$/,/^```$/{/^```/d;p}' "$source_dir/README.md" >"$work/readme_example.cpp"
grep -q "int main" "$work/readme_example.cpp" || fail "no C++ example found in README.md"
consumer_by_pkg_config readme-static "$static" static "$work/readme_example.cpp"
consumer_by_pkg_config readme-shared "$shared" shared "$work/readme_example.cpp"
echo "ok: the README's example compiles as C++17 against both installs"

# 4. Each shared library exports its public API and nothing else: every symbol is
# in namespace orvane (beside the linker's own), and no fast path is among them.
all_exported=""
for library in "$(libdir_of "$shared")"/liborvane*.so.0; do
    soname=$(readelf -d "$library" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
    [ "$soname" = "$(basename "$library")" ] || fail "$library has the SONAME '$soname'"
    exported=$(nm -DC --defined-only "$library" | cut -d ' ' -f 3-)
    stray=$(grep -vE '^(orvane::|_edata$|_end$|__bss_start$)' <<<"$exported" || true)
    [ -z "$stray" ] || fail "$soname exports names outside the public API: $stray"
    fast=$(grep -E 'Sse2|Avx2|Avx512' <<<"$exported" || true)
    [ -z "$fast" ] || fail "$soname exports its fast paths: $fast"
    echo "ok: $soname exports $(wc -l <<<"$exported") names, all public"
    all_exported+=$exported$'\n'
done
grep -qx 'orvane::drawRotozoom(orvane::Image const&, float, float, int, int, orvane::Screen&)' <<<"$all_exported" ||
    fail "the shared libraries do not export drawRotozoom"

# 5. An installed launcher finds its media from any working directory, and a
# close request (SDL makes one of SIGTERM) ends the demo with status 0.
run_launcher() { # LAUNCHER [LIBRARY_DIR]
    cd "$work"
    LD_LIBRARY_PATH=${2:-} "$1" >"$work/out.txt" 2>"$work/err.txt" &
    local pid=$! status=0
    sleep 2
    kill -TERM "$pid"
    wait "$pid" || status=$?
    [ "$status" = 0 ] || fail "$1 ended with $status: $(cat "$work/err.txt")"
    [ "$(head -n 1 "$work/out.txt")" = "Loading the images.." ] || fail "$1 printed: $(cat "$work/out.txt")"
    if grep -q "Something went wrong" "$work/out.txt"; then
        fail "$1 did not find its images: $(cat "$work/err.txt")"
    fi
    echo "ok: $1 found its media"
}
run_launcher "$static/bin/framework_test"

# 6. The packages: each holds its part, depends on what it needs, and lintian
# reports nothing (what it would say and why it is not fixed is in the overrides).
version=$upstream-1
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
runtime=$work/packages/liborvane0_${version}_$arch.deb
media=$work/packages/liborvane-media0_${version}_$arch.deb
core=$work/packages/liborvane-core0_${version}_$arch.deb
dev=$work/packages/liborvane-dev_${version}_$arch.deb
demo=$work/packages/orvane-demo_${version}_$arch.deb
for deb in "$runtime" "$media" "$core" "$dev" "$demo"; do
    [ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work/packages")"
done
check_package() { # DEB DEPENDS-PATTERN PATHS...
    local deb=$1 depends_pattern=$2 contents depends
    shift 2
    contents=$(dpkg-deb -c "$deb")
    for path in "$@"; do
        grep -q " \./$path\( -> .*\)\?\$" <<<"$contents" || fail "$(basename "$deb") lacks $path"
    done
    depends=$(dpkg-deb -f "$deb" Depends)
    grep -qE "$depends_pattern" <<<"$depends" || fail "$(basename "$deb") depends on: $depends"
    echo "== $(basename "$deb"), Depends: $depends"
    awk '{print $1, $6, $7, $8}' <<<"$contents"
}
lib=usr/lib/$multiarch
check_package "$runtime" "liborvane-media0 \(= $version\).*libsdl1\.2debian|libsdl1\.2debian.*liborvane-media0 \(= $version\)" \
    "$lib/liborvane.so.0" "$lib/liborvane.so.$upstream" usr/share/doc/liborvane0/copyright \
    usr/share/doc/liborvane0/changelog.Debian.gz
# The soundtrack player is the SDL layer's, so the library, not the demo, plays through SDL_mixer.
if ! dpkg-deb -f "$runtime" Depends | grep -q libsdl-mixer1\.2; then fail "liborvane0 does not depend on SDL_mixer"; fi
# The media layer needs libpng and the core, and no SDL.
check_package "$media" "liborvane-core0 \(= $version\).*libpng16-16|libpng16-16.*liborvane-core0 \(= $version\)" \
    "$lib/liborvane_media.so.0" "$lib/liborvane_media.so.$upstream" usr/share/doc/liborvane-media0/copyright
if dpkg-deb -f "$media" Depends | grep -q sdl; then fail "liborvane-media0 depends on SDL"; fi
# The drawing core needs nothing but the C++ runtime: no SDL.
check_package "$core" 'libstdc\+\+6' "$lib/liborvane_core.so.0" "$lib/liborvane_core.so.$upstream" \
    usr/share/doc/liborvane-core0/copyright
if dpkg-deb -f "$core" Depends | grep -q sdl; then fail "liborvane-core0 depends on SDL"; fi
check_package "$dev" "liborvane0 \(= $version\).*libsdl1\.2-dev.*libsdl-image1\.2-dev.*libsdl-mixer1\.2-dev.*libpng-dev" \
    "$lib/liborvane.a" "$lib/liborvane.so" "$lib/liborvane_media.a" "$lib/liborvane_media.so" "$lib/liborvane_core.a" \
    "$lib/liborvane_core.so" usr/include/orvane/orvane.h usr/include/orvane/export.h \
    usr/include/orvane/video/screen.h usr/include/orvane/version.h usr/include/orvane/images/png_file.h \
    "$lib/cmake/Orvane/OrvaneConfig.cmake" \
    "$lib/cmake/Orvane/OrvaneCoreTargets-static.cmake" "$lib/cmake/Orvane/OrvaneCoreTargets-shared.cmake" \
    "$lib/cmake/Orvane/OrvaneMediaTargets-static.cmake" "$lib/cmake/Orvane/OrvaneMediaTargets-shared.cmake" \
    "$lib/cmake/Orvane/OrvaneSdlTargets-static.cmake" "$lib/cmake/Orvane/OrvaneSdlTargets-shared.cmake" \
    "$lib/pkgconfig/orvane.pc" "$lib/pkgconfig/orvane_media.pc" "$lib/pkgconfig/orvane_core.pc" \
    usr/share/doc/orvane/html/index.html usr/share/doc/orvane/html/rotozoom_8h.html \
    usr/share/doc-base/liborvane-dev.orvane-reference
check_package "$demo" "liborvane0 \(= $version\)" usr/bin/framework_test \
    usr/bin/framework_test_fullscreen usr/bin/upscale usr/libexec/orvane/framework_test \
    usr/libexec/orvane/framework_test_fullscreen usr/share/orvane/data/images/tumblewisp2.png \
    usr/share/orvane/data/music/hollowmere2.mp3 usr/share/man/man1/framework_test.1.gz \
    usr/share/man/man1/upscale.1.gz
for deb in "$runtime" "$media" "$core"; do
    if dpkg-deb -c "$deb" | grep -qE '\.a$|\.h$|/bin/'; then fail "$(basename "$deb") holds more than its library"; fi
done
if dpkg-deb -c "$demo" | grep -qE 'liborvane|/include/'; then fail "orvane-demo holds library files"; fi

lintian --fail-on error,warning "$work"/packages/*.deb >"$work/lintian.txt" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.txt")"
# (Shown overrides count toward --fail-on, so they are listed by a second run.)
echo "lintian: no errors, no warnings; overridden:"
lintian --show-overrides "$work"/packages/*.deb 2>/dev/null | grep '^O:' || true

# 7. Built from the unpacked packages: the CMake package picks the static
# library when asked and the shared one by default, and the demo runs.
root=$work/root
for deb in "$runtime" "$media" "$core" "$dev" "$demo"; do dpkg-deb -x "$deb" "$root"; done
consumer_by_cmake unpacked-static "$root/usr" static -DOrvane_SHARED_LIBS=OFF
consumer_by_cmake unpacked-shared "$root/usr" shared
run_launcher "$root/usr/bin/framework_test_fullscreen" "$root/$lib"

echo "PASS: consumers built and ran against the static, shared and packaged installs; packages lintian-clean"
