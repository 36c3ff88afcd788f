#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Plants each fault of tools/dev/mutants.list, one at a time, in a scratch copy of the
# project, rebuilds what the fast tests need, runs them (the unit tests, then the
# window tests of both programs under Xvfb, stopping at the first failure) and
# prints which test killed each fault. A survivor is a missing test, unless the
# list marks the mutant equivalent and says why. A developer's tool, not part of CI;
# the working tree is never changed.
#
# Usage: tools/dev/mutants.sh [--preset PRESET] [--list FILE] [--keep] [NAME...]
#   NAME...          only these mutants (default: all)
#   --preset PRESET  build every mutant with PRESET (release, scalar-only or
#                    aarch64) instead of the one its entry names (a fault in a
#                    fast path is not built at all by scalar-only, and so survives
#                    there; aarch64 builds and runs only the core's tests, under
#                    qemu)
#   --list FILE      another list of mutants
#   --keep           keep the scratch copy and its logs
# Exit status: 0 when every mutant is killed or survives as listed equivalent, 1
# otherwise (a survivor, a mutant whose text is not found, or one that does not build).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
list=$root/tools/dev/mutants.list
forced_preset="" keep=0
selected=()
while [ $# -gt 0 ]; do
    case $1 in
    --preset) forced_preset=$2; shift 2 ;;
    --list) list=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h | --help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | cut -c 3-; exit 0 ;;
    -*) echo "mutants.sh: unknown option $1" >&2; exit 2 ;;
    *) selected+=("$1"); shift ;;
    esac
done
[ -r "$list" ] || { echo "mutants.sh: cannot read the list $list" >&2; exit 2; }
command -v perl >/dev/null || { echo "mutants.sh: needs perl" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "mutants.sh: needs Xvfb for the window tests (Debian package xvfb)" >&2; exit 2; }

# --- The list ---------------------------------------------------------------------
names=() files=() froms=() tos=() presets=() equivalents=()
add_entry() {
    [ -n "${name:-}" ] || return 0
    [ -n "$file" ] && [ -n "$from" ] || { echo "mutants.sh: entry $name needs file and from" >&2; exit 2; }
    names+=("$name") files+=("$file") froms+=("$from") tos+=("$to")
    presets+=("${preset:-release}") equivalents+=("$equivalent")
}
name="" file="" from="" to="" preset="" equivalent=""
while IFS= read -r line || [ -n "$line" ]; do
    case $line in '#'* | '') continue ;; esac
    key=${line%% *}
    value=""
    [ "$key" != "$line" ] && value=${line#* }
    case $key in
    mutant) add_entry; name=$value file="" from="" to="" preset="" equivalent="" ;;
    file) file=$value ;;
    from) from=$value ;;
    to) to=$value ;;
    preset) preset=$value ;;
    equivalent) equivalent=$value ;;
    *) echo "mutants.sh: $list: unknown line: $line" >&2; exit 2 ;;
    esac
done <"$list"
add_entry

chosen=()
for i in "${!names[@]}"; do
    if [ ${#selected[@]} -eq 0 ] || printf '%s\n' "${selected[@]}" | grep -qxF "${names[$i]}"; then
        chosen+=("$i")
        [ -n "$forced_preset" ] && presets[$i]=$forced_preset
    fi
done
[ ${#chosen[@]} -gt 0 ] || { echo "mutants.sh: no mutant matches ${selected[*]}" >&2; exit 2; }

# --- The scratch copy: what a clone would hold, with local edits -------------------
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvane-mutants-XXXXXX")
cleanup() {
    if [ "$keep" = 1 ]; then echo "scratch copy kept in $scratch" >&2; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
src=$scratch/src logs=$scratch/logs
mkdir -p "$src" "$logs"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
        xargs -0 cp --parents -t "$src" --)
else
    tar -C "$root" --exclude='./build*' -cf - . | tar -C "$src" -xf -
fi

targets=(orvane_core_tests orvane_media_tests orvane_tests orvane_clock_tests orvane_allocation_tests framework_test framework_test_fullscreen
    orvane_sdl_recorder)
configured=" "
build() { # preset: configures once, then builds only what the fast tests run
    local preset=$1
    if [[ $configured != *" $preset "* ]]; then
        (cd "$src" && cmake --preset "$preset" -DORVANE_BUILD_BENCHMARKS=OFF) >"$logs/configure-$preset.log" 2>&1 ||
            { echo "mutants.sh: cannot configure $preset; see $logs/configure-$preset.log" >&2; keep=1; exit 2; }
        configured+="$preset "
    fi
    if [ "$preset" = aarch64 ]; then
        cmake --build "$src/build/$preset" -j2 --target orvane_core_tests orvane_media_tests >"$logs/build.log" 2>&1
    else
        cmake --build "$src/build/$preset" -j2 --target "${targets[@]}" >"$logs/build.log" 2>&1
    fi
}

# The fast part of the suite; on failure KILLER names the test that failed.
KILLER=""
run_suite() {
    local dir=$src/build/$1 log=$logs/test.log
    local program binary binaries=(orvane_core_tests orvane_media_tests orvane_tests orvane_clock_tests orvane_allocation_tests)
    local emulator=()
    # The cross build holds the core alone, run under qemu as ctest runs it.
    [ "$1" = aarch64 ] && binaries=(orvane_core_tests orvane_media_tests) emulator=(qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
    for binary in "${binaries[@]}"; do
        if ! SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 300 "${emulator[@]}" "$dir/tests/$binary" --gtest_fail_fast \
            --gtest_brief=1 >"$log" 2>&1; then
            KILLER="$binary: $(grep -m 1 -oE '^\[  FAILED  \] [^ ]+' "$log" | cut -c 14- || true)"
            [ "$KILLER" = "$binary: " ] && KILLER="$binary: crashed or timed out"
            return 1
        fi
    done
    [ "$1" = aarch64 ] && return 0
    for program in framework_test framework_test_fullscreen; do
        if ! timeout 180 "$src/tests/e2e/window_test.sh" "$dir/demo/$program" "$src/data" "$logs/$program.png" \
            "$dir/tests/liborvane_sdl_recorder.so" >"$log" 2>&1; then
            KILLER="$program window test: $(grep -m 1 '^FAIL' "$log" | cut -c 7- || true)"
            [ "$KILLER" = "$program window test: " ] && KILLER="$program window test: timed out"
            return 1
        fi
    done
}

# Replaces the one occurrence of FROM by TO ("@@" a line break); status 3 when FROM
# does not occur exactly once.
plant() {
    FROM=$2 TO=$3 perl -e '
        my $path = shift;
        (my $from = $ENV{FROM}) =~ s/\@\@/\n/g;
        (my $to = $ENV{TO}) =~ s/\@\@/\n/g;
        open(my $in, "<", $path) or exit 3;
        local $/;
        my $text = <$in>;
        close $in;
        my $at = index($text, $from);
        exit 3 if $at < 0 || index($text, $from, $at + 1) >= 0;
        substr($text, $at, length $from) = $to;
        open(my $out, ">", $path) or die "$path: $!";
        print $out $text;
        close $out or die "$path: $!";' "$1"
}

start=$SECONDS
echo "Mutants from ${list#"$root"/}: ${#chosen[@]}; scratch copy in $scratch"
# Without a fault the suite must pass, in every preset the mutants use.
for p in $(for i in "${chosen[@]}"; do echo "${presets[$i]}"; done | sort -u); do
    echo "baseline ($p): building and running the fast tests..."
    build "$p" || { echo "mutants.sh: the unchanged project does not build ($p); see $logs/build.log" >&2; keep=1; exit 2; }
    run_suite "$p" || { echo "mutants.sh: the fast tests fail without a mutant ($p): $KILLER" >&2; keep=1; exit 2; }
done

survivors=() broken=() killed=0 equivalent_survivors=0
for i in "${chosen[@]}"; do
    name=${names[$i]} file=${files[$i]} preset=${presets[$i]}
    target=$src/$file
    label=$(printf '%-36s %-12s' "$name" "[$preset]")
    cp "$target" "$logs/original"
    status=0
    plant "$target" "${froms[$i]}" "${tos[$i]}" || status=$?
    if [ "$status" != 0 ]; then
        echo "STALE     $label its text is not found exactly once in $file"
        broken+=("$name")
        continue
    fi
    t0=$SECONDS
    if ! build "$preset"; then
        echo "NO BUILD  $label $(grep -m 1 -E 'error' "$logs/build.log" || true)"
        broken+=("$name")
    elif run_suite "$preset"; then
        if [ -n "${equivalents[$i]}" ]; then
            echo "equivalent $label survived, as listed: ${equivalents[$i]}"
            equivalent_survivors=$((equivalent_survivors + 1))
        else
            echo "SURVIVED  $label $((SECONDS - t0)) s"
            survivors+=("$name")
        fi
    else
        killed=$((killed + 1))
        note=""
        [ -n "${equivalents[$i]}" ] && note=" (listed as equivalent: the list is wrong)" && survivors+=("$name")
        echo "killed    $label by $KILLER ($((SECONDS - t0)) s)$note"
    fi
    # A fresh modification time, so the next build compiles the real file again.
    cp "$logs/original" "$target"
done

echo "== ${#chosen[@]} mutants in $((SECONDS - start)) s: $killed killed, $equivalent_survivors equivalent," \
    "${#survivors[@]} survived unexpectedly, ${#broken[@]} stale or not building"
[ ${#survivors[@]} -eq 0 ] || echo "survivors: ${survivors[*]}"
[ ${#broken[@]} -eq 0 ] || echo "stale or not building: ${broken[*]}"
[ ${#survivors[@]} -eq 0 ] && [ ${#broken[@]} -eq 0 ]
