#!/usr/bin/env bash
# Runs core_frames (the drawing core alone, writing PPM files) and checks the
# files: one per frame, each a binary PPM header for 320x240 followed by exactly
# its 320 * 240 * 3 bytes, and the frames not all alike; then a folder that cannot
# be written.
# Usage: core_frames_test.sh WORK_DIR [EMULATOR...] PROGRAM
set -u
work=$1
shift
. "$(dirname "$0")/../support/check.sh"
rm -rf "$work"
mkdir -p "$work/frames"

"$@" "$work/frames" 4 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 0 ] || note_fault "core_frames exited $status: $(cat "$work/err")"
header=$'P6\n320 240\n255\n'
size=$((${#header} + 320 * 240 * 3))
files=$(cd "$work/frames" && ls)
[ "$files" = "$(printf 'frame_%03d.ppm\n' 0 1 2 3)" ] || note_fault "core_frames wrote: $files"
for file in "$work"/frames/*.ppm; do
    cmp -s -n ${#header} <(printf '%s' "$header") "$file" ||
        note_fault "$(basename "$file") begins: $(head -c ${#header} "$file" | od -c | head -n 2)"
    [ "$(stat -c %s "$file")" = "$size" ] || note_fault "$(basename "$file") holds $(stat -c %s "$file") bytes, not $size"
done
if [ -f "$work/frames/frame_000.ppm" ] && cmp -s "$work/frames/frame_000.ppm" "$work/frames/frame_003.ppm"; then
    note_fault "the first and the last frame are the same picture"
fi
[ "$faults" = 0 ] && echo "ok: $(cat "$work/out")"

"$@" "$work/no such folder" 1 >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 1 ] || ! grep -qx "core_frames: cannot write $work/no such folder/frame_000.ppm: No such file or directory" "$work/err"; then
    note_fault "core_frames into a missing folder exited $status, printing: $(cat "$work/err")"
fi
"$@" "$work/frames" 0 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 2 ] && grep -q "FRAMES must be a whole number" "$work/err" ||
    note_fault "core_frames with 0 frames exited $status, printing: $(cat "$work/err")"
passed_if_no_fault core_frames
