#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Sets up, builds and runs the whole test suite from the project root.
set -euo pipefail
start=$SECONDS
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/tools/install_deps.sh" all

run_suite() {
    local preset=$1
    shift
    echo "== $preset: configure, build, test" >&2
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j"$(nproc)"
    ctest --preset "$preset" "$@"
}

# Each fuzz target for a minute under the sanitizers, from a scratch copy of its
# seeds and saved regressions; a crash, a hang (10 s) or a report fails.
run_fuzzers() {
    echo "== fuzz: configure, build, fuzz" >&2
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j"$(nproc)"
    local work name max_len layer
    work=$(mktemp -d)
    while read -r name max_len layer; do
        case $name in '' | '#'*) continue ;; esac
        mkdir "$work/$name"
        cp fuzz/corpus/"$name"/* "$work/$name/"
        if [ -d fuzz/regressions/"$name" ]; then cp fuzz/regressions/"$name"/* "$work/$name/"; fi
        ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=0 "build-fuzz/fuzz/fuzz_$name" \
            -max_total_time="${FUZZ_SECONDS:-60}" -timeout=10 -max_len="$max_len" -rss_limit_mb=2560 \
            -close_fd_mask=2 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$work/$name" </dev/null >"$work/$name.log" 2>&1 ||
            { tail -n 60 "$work/$name.log"; echo "FAIL: fuzz_$name ($layer); the input is kept in build-fuzz/" >&2; exit 1; }
        echo "fuzz_$name: $(grep -E '^stat::(number_of_executed_units|new_units_added)' "$work/$name.log" | tr '\n' ' ')"
    done <fuzz/targets.txt
    rm -rf "$work"
}

run_suite release                        # memcheck included
echo "== release on sdl12-compat: the end-to-end tests once more" >&2
"$root/tools/sdl12_compat_test.sh" release
run_suite scalar-only -LE valgrind       # the plain scalar routines alone
run_suite asan-ubsan                     # every test and program under the sanitizers
run_suite tsan                           # the unit tests, the examples and the headless demo on 2 and 4 drawing threads
run_suite aarch64                        # the core's NEON paths against scalar, under qemu
run_suite web                            # the core's SIMD128 paths under node, the page in headless Chromium
run_fuzzers
echo "== all passed in $((SECONDS - start)) s" >&2
