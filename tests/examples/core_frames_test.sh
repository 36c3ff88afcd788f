#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Runs core_frames (the drawing core alone, saving its frames as PNG files) and
# checks the files: one per frame, each a PNG whose header says 320x240, 8-bit
# RGBA, and the frames not all alike; then a folder that cannot be written.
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
files=$(cd "$work/frames" && ls)
[ "$files" = "$(printf 'frame_%03d.png\n' 0 1 2 3)" ] || note_fault "core_frames wrote: $files"
# The PNG signature, then the IHDR chunk: width 320, height 240, bit depth 8,
# colour type 6 (RGBA).
header=89504e470d0a1a0a0000000d4948445200000140000000f00806
for file in "$work"/frames/*.png; do
    start=$(od -An -tx1 -N26 "$file" | tr -d ' \n')
    [ "$start" = "$header" ] || note_fault "$(basename "$file") begins $start, not $header"
done
if [ -f "$work/frames/frame_000.png" ] && cmp -s "$work/frames/frame_000.png" "$work/frames/frame_003.png"; then
    note_fault "the first and the last frame are the same picture"
fi
[ "$faults" = 0 ] && echo "ok: $(cat "$work/out")"

"$@" "$work/no such folder" 1 >"$work/out" 2>"$work/err"
status=$?
if [ "$status" != 1 ] || ! grep -qx "core_frames: $work/no such folder/frame_000.png: No such file or directory" "$work/err"; then
    note_fault "core_frames into a missing folder exited $status, printing: $(cat "$work/err")"
fi
"$@" "$work/frames" 0 >"$work/out" 2>"$work/err"
status=$?
[ "$status" = 2 ] && grep -q "FRAMES must be a whole number" "$work/err" ||
    note_fault "core_frames with 0 frames exited $status, printing: $(cat "$work/err")"
passed_if_no_fault core_frames
