#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Runs an example program that opens a window (headless, on SDL's dummy driver),
# with a frame limit so it ends by itself, and checks what it reports; then the
# refusals a user meets.
# Usage: window_examples_test.sh plasma PROGRAM
#        window_examples_test.sh sprite_zoom PROGRAM PNG
set -u
name=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/check.sh"

# Runs the program with ARGS; sets status, and out and err to what it printed.
run() {
    timeout 30 "$program" "$@" >"$work/out" 2>"$work/err"
    status=$?
    out=$(cat "$work/out") err=$(cat "$work/err")
}

# A refusal: status 1 or 2 and one line on standard error matching PATTERN.
expect_refusal() { # STATUS PATTERN ARGS...
    local want=$1 pattern=$2
    shift 2
    run "$@"
    if [ "$status" != "$want" ] || [ "$(wc -l <<<"$err")" != 1 ] || ! grep -qE "$pattern" <<<"$err"; then
        note_fault "$name $* exited $status (not $want), printing: $err"
    else
        echo "ok: $name $* refused: $err"
    fi
}

case $name in
plasma)
    # 30 frames through the 20 ms limiter: from the first to the last at least 29
    # periods, however fast the machine draws.
    run --frames 30
    elapsed=$(sed -n 's/^plasma: 30 frames, one every 20 ms: the first to the last in \([0-9]*\) ms$/\1/p' <<<"$out")
    if [ "$status" != 0 ] || [ -z "$elapsed" ]; then
        note_fault "plasma --frames 30 exited $status, printing: $out $err"
    elif [ "$elapsed" -lt 580 ]; then
        note_fault "plasma drew 30 frames in $elapsed ms, faster than the limiter's 20 ms a frame allows"
    else
        echo "ok: $out"
    fi
    expect_refusal 2 "^plasma: --frames wants a whole number" --frames 0
    expect_refusal 2 "^usage: plasma" --fast
    ;;
sprite_zoom)
    png=$3
    # The sprite's size, from the PNG header's IHDR chunk (big-endian width, height).
    read -r width height < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    run "$png" --frames 30
    line="sprite_zoom: 30 frames of a ${width}x${height} sprite, shown at $((2 * width))x$((2 * height)) over a rotozoomer at 640x480"
    if [ "$status" != 0 ] || ! grep -qx "$line" <<<"$out"; then
        note_fault "sprite_zoom $png --frames 30 exited $status, printing: $out $err"
    else
        echo "ok: $out"
    fi
    # Not a picture; a picture too large for the small page; no file at all.
    printf 'not a picture\n' >"$work/notes.png"
    expect_refusal 1 "^sprite_zoom: cannot load $work/notes.png: ." "$work/notes.png" --frames 1
    big=$(dirname "$png")/alumin1.jpg # a 1024x512 texture
    expect_refusal 1 "^sprite_zoom: cannot load $big: ." "$big" --frames 1
    expect_refusal 1 "^sprite_zoom: cannot load $work/missing.png: ." "$work/missing.png" --frames 1
    expect_refusal 2 "^sprite_zoom: --frames wants a whole number" "$png" --frames 1x
    ;;
*)
    note_fault "no such example: $name"
    ;;
esac
passed_if_no_fault "$name"
