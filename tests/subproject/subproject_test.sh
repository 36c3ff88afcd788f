#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The framework as part of another project's source tree. Builds the parent game
# in parent/ that takes this source tree in (with add_subdirectory, or with
# FetchContent from the local folder, which asks for the examples too), runs its
# two programs headless (one on Orvane::orvane, one on Orvane::core), checks that
# the parent's build looked for none of the packages only our tests, tools and
# benchmarks need and built none of them, and that the parent's install holds its
# own programs and the library (headers, libraries, CMake package, pkg-config
# files) and nothing of the demo; then builds the install test's consumer
# against that install.
# Usage: subproject_test.sh add_subdirectory|fetchcontent SOURCE_DIR WORK_DIR
set -euo pipefail
way=$1 source_dir=$2 work=$3
. "$(dirname "$0")/../support/check.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
rm -rf "$work"
mkdir -p "$work"
build=$work/build prefix=$work/prefix

options=(-DORVANE_SOURCE_DIR="$source_dir" -DPARENT_WAY="$way" -DORVANE_WERROR=ON)
[ "$way" = fetchcontent ] && options+=(-DPARENT_WANTS_EXAMPLES=ON)
cmake -S "$source_dir/tests/subproject/parent" -B "$build" "${options[@]}" >"$work/configure.log" 2>&1 ||
    fail "the parent did not configure: $(tail -n 30 "$work/configure.log")"

# Neither found nor looked for: GoogleTest, Google Benchmark, libjpeg, pixman (libpng
# is the media layer's own, under the name ORVANE_PNG).
looked=$(grep -E '^(GTest_DIR|benchmark_DIR|__pkg_config_checked_(PNG|JPEG|PIXMAN))' "$build/CMakeCache.txt" || true)
[ -z "$looked" ] || fail "the parent's configure looked for the framework's test or tool packages: $looked"
# The parent's packaging, if it had any, is its own: the framework set up no CPack.
[ ! -e "$build/CPackConfig.cmake" ] || fail "the framework wrote CPackConfig.cmake into the parent's build"
[ ! -e "$build/orvane/CTestTestfile.cmake" ] && [ ! -e "$build/_deps/orvane-build/CTestTestfile.cmake" ] ||
    fail "the framework registered tests in the parent's build"

cmake --build "$build" -j2 >"$work/build.log" 2>&1 || fail "the parent did not build: $(tail -n 30 "$work/build.log")"
built=$(find "$build" -type f \( -name framework_test -o -name 'orvane_*_tests' -o -name upscale -o -name orvane_bench \
    -o -name 'fuzz_*' \) -print)
[ -z "$built" ] || fail "the parent's build built: $built"
if [ "$way" = fetchcontent ]; then
    [ -x "$build/_deps/orvane-build/examples/plasma" ] || fail "the examples the parent asked for were not built"
fi

for program in parent_game parent_tool; do
    "$build/$program" >"$work/$program.out" 2>&1 || fail "$program failed: $(cat "$work/$program.out")"
    cat "$work/$program.out"
done

# The parent's install: its programs and our library, nothing more.
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "the parent did not install: $(tail -n 30 "$work/install.log")"
installed=$(cd "$prefix" && find . -type f -o -type l | sort)
for path in ./bin/parent_game ./bin/parent_tool ./lib/liborvane.a ./lib/liborvane_media.a ./lib/liborvane_core.a \
    ./include/orvane/orvane.h ./include/orvane/version.h ./include/orvane/images/png_file.h \
    ./lib/cmake/Orvane/OrvaneConfig.cmake ./lib/pkgconfig/orvane.pc ./lib/pkgconfig/orvane_media.pc \
    ./lib/pkgconfig/orvane_core.pc; do
    grep -qx "$path" <<<"$installed" || fail "the parent's install lacks $path"
done
stray=$(grep -vE '^\./(bin/parent_(game|tool)|lib/liborvane(_core|_media)?\.a|lib/cmake/Orvane/[A-Za-z-]+\.cmake|lib/pkgconfig/orvane(_core|_media)?\.pc|include/orvane/[a-z_/]+\.h)$' \
    <<<"$installed" || true)
[ -z "$stray" ] || fail "the parent's install holds more than the library: $stray"
echo "ok: the parent's install holds $(wc -l <<<"$installed") files: its programs and the library"

# What the parent installed is a working package.
cmake -S "$source_dir/examples/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" >"$work/consumer.log" 2>&1 &&
    cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
    fail "the consumer did not build against the parent's install: $(tail -n 30 "$work/consumer.log")"
"$work/consumer/consumer" >"$work/consumer.out" 2>&1 || fail "the consumer failed: $(cat "$work/consumer.out")"
echo "PASS ($way): the parent built and ran on Orvane::orvane and Orvane::core, and installed the library alone"
