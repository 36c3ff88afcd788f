#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# End-to-end run of upscale: usage: upscale_test.sh PATH_TO_UPSCALE
# Draws a 4x3 24-bit BMP fixture, upscales it, and checks the PNG's size; then
# checks the failures a user meets: a missing input and a wrong argument count;
# the colours of the fixture in other layouts, inputs refused at the door, the
# output's replacement, stops and failed writes that must leave nothing behind,
# and an input at the memory budget's limit. Peak memory and times are printed,
# not judged.
set -u
. "$(dirname "$0")/lib.sh" # the fixture writers and check.sh
upscale=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# BMP rows are stored bottom-up, pixels blue, green, red; 4 pixels of 3 bytes make a
# 12-byte row, already a multiple of 4, so no padding.
{
    printf 'BM\x5a\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00'            # file header: 90 bytes, pixels at 54
    printf '\x28\x00\x00\x00\x04\x00\x00\x00\x03\x00\x00\x00\x01\x00\x18\x00' # 40-byte info: 4 x 3, 1 plane, 24 bits
    printf '\x00\x00\x00\x00\x24\x00\x00\x00\x13\x0b\x00\x00\x13\x0b\x00\x00' # no compression, 36 bytes, 72 dpi
    printf '\x00\x00\x00\x00\x00\x00\x00\x00'                                 # no palette
    printf '\xff\xff\xff\xff\xff\xff\x00\x00\xff\x00\x00\xff'                 # bottom row: white white red red
    printf '\xff\xff\xff\x00\x00\xff\x00\x00\xff\xff\xff\xff'                 # middle row: white red red white
    printf '\x00\x00\xff\x00\x00\xff\xff\xff\xff\xff\xff\xff'                 # top row:    red red white white
} > "$work/fixture.bmp"

# Panels of 1x, 2x, 2x, 3x and 2x the source with 8-pixel gaps around and between:
# 8 + 10 * 4 + 5 * 8 = 88 wide, 8 + 3 * 3 + 8 = 25 high.
"$upscale" "$work/fixture.bmp" "$work/out.png" 2> "$work/stderr"
status=$?
if [ "$status" -ne 0 ]; then
    note_fault "upscale on the fixture exited $status: $(cat "$work/stderr")"
elif [ ! -s "$work/out.png" ]; then
    note_fault "no output PNG"
else
    # The PNG signature, then IHDR's width and height as big-endian words at byte 16.
    signature=$(od -An -tx1 -N8 "$work/out.png" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || note_fault "output is not a PNG (signature $signature)"
    read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$work/out.png")
    width=$(( (w3 << 24) | (w2 << 16) | (w1 << 8) | w0 ))
    height=$(( (h3 << 24) | (h2 << 16) | (h1 << 8) | h0 ))
    [ "${width}x${height}" = 88x25 ] || note_fault "output is ${width}x${height}, expected 88x25"
fi

"$upscale" "$work/missing.png" "$work/never.png" 2> "$work/stderr"
status=$?
[ "$status" -ne 0 ] || note_fault "a missing input exited 0"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || note_fault "a missing input should print one line, got: $(cat "$work/stderr")"
grep -q "missing.png" "$work/stderr" || note_fault "the error line does not name the file: $(cat "$work/stderr")"
[ ! -e "$work/never.png" ] || note_fault "a missing input still wrote an output"

"$upscale" "$work/fixture.bmp" 2> "$work/stderr"
status=$?
[ "$status" -eq 2 ] || note_fault "a missing argument exited $status, expected 2"
grep -q "^usage: upscale INPUT OUTPUT.png$" "$work/stderr" || note_fault "no usage line: $(cat "$work/stderr")"

# Outputs that must be refused or kept. Each row: name | how the scene is set in
# $work | the command's arguments | expected status | text of its one stderr line |
# the check that what was there is still there.
printf 'old contents' >"$work/kept.png"
cases=(
    "an output named for another format|:|fixture.bmp out.jpg|2|give it a name ending in .png|[ ! -e out.jpg ]"
    "/dev/full as the output|:|fixture.bmp /dev/full|2|give it a name ending in .png|[ -c /dev/full ]"
    "a link to /dev/full as the output|ln -s /dev/full full.png|fixture.bmp full.png|1|not a regular file|[ -L full.png ] && [ \"\$(readlink full.png)\" = /dev/full ]"
    "a directory as the output|mkdir folder.png|fixture.bmp folder.png|1|not a regular file|[ -d folder.png ]"
    "a failed write (no file may grow)|ulimit -f 0; trap '' XFSZ|fixture.bmp kept.png|1|kept.png|[ \"\$(cat kept.png)\" = 'old contents' ]"
    "a FIFO as the input|mkfifo in.png|in.png out.png|1|not a regular file but a FIFO|[ ! -e out.png ]"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name scene arguments expected text check <<<"$entry"
    rm -f "$work/out.png"
    # Standard error through a pipe: under a file-size limit no file may grow.
    # shellcheck disable=SC2086
    (cd "$work" && eval "$scene" && exec "$upscale" $arguments) 2>&1 >/dev/null | cat >"$work/stderr"
    status=${PIPESTATUS[0]}
    [ "$status" = "$expected" ] || note_fault "$name: status $status, expected $expected: $(cat "$work/stderr")"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q -- "$text" "$work/stderr" ||
        note_fault "$name: expected one line with '$text', got: $(cat "$work/stderr")"
    (cd "$work" && eval "$check") || note_fault "$name: what was there is gone"
    ! ls "$work"/.upscale-* >/dev/null 2>&1 || note_fault "$name: a temporary file was left behind"
    echo "$name -> status $status: $(cat "$work/stderr")"
done

# A link to a regular file: the file it leads to is replaced, the link kept. Output
# = input: the result of the first run drawn again over itself.
printf 'old contents' >"$work/out.png"
ln -s out.png "$work/link.png"
"$upscale" "$work/fixture.bmp" "$work/link.png" 2>"$work/stderr" || note_fault "writing through a link: $(cat "$work/stderr")"
[ -L "$work/link.png" ] && [ "$(od -An -tx1 -N4 "$work/out.png" | tr -d ' ')" = 89504e47 ] ||
    note_fault "writing through a link replaced the link, or not its file"
"$upscale" "$work/out.png" "$work/out.png" 2>"$work/stderr" || note_fault "output = input: $(cat "$work/stderr")"
read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$work/out.png")
size="$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))x$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))"
# 88x25 drawn again: 8 + 10 * 88 + 40 = 928 wide, 8 + 3 * 25 + 8 = 91 high.
[ "$size" = 928x91 ] || note_fault "output = input gave $size, expected 928x91"

# The fixture in other layouts, and the colour each must show at the 1x panel's
# top-left pixel (8, 8), the fixture's red; its top row is red red white white.
# Where the source is transparent the checkerboard's light grey shows instead.
pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 rgba:- | od -An -tx1 | tr -d ' \n'; }
rgb_of_fixture() { convert "$work/fixture.bmp" -depth 8 rgb:-; }
(
    cd "$work" || exit 1
    convert fixture.bmp PNG8:indexed.png
    convert fixture.bmp -transparent red PNG8:indexed-clear.png
    convert fixture.bmp -alpha on -channel A -fx 'r > 0.9 && g < 0.1 ? 0.5 : 1' +channel \
        -define png:color-type=3 PNG8:indexed-translucent.png
    rgb_of_fixture | bmp_from_rgb bgr0.bmp 4 3 32 0 40
    rgb_of_fixture | bmp_from_rgb fields.bmp 4 3 32 3 40 0xFF0000 0xFF00 0xFF
    rgb_of_fixture | bmp_from_rgb fields-v5.bmp 4 3 32 3 124 0xFF0000 0xFF00 0xFF 0
    rgb_of_fixture | bmp_from_rgb png-inside.bmp 4 3 32 5 40
    png_runon runon.png 64 64 3000000
    bmp_rle_runon runon.bmp 64 64 3000000
) || note_fault "cannot write the fixtures"
# name | input | expected status | expected pixel (8, 8) as R G B A hex, or the
# text of the one line of a refusal
layouts=(
    "an indexed PNG|indexed.png|0|ff0000ff"
    "an indexed PNG whose red is transparent|indexed-clear.png|0|9c9c9cff"
    "an indexed PNG whose red is translucent (drawn opaque)|indexed-translucent.png|0|ff0000ff"
    "a 32-bit BMP of B G R 0|bgr0.bmp|0|ff0000ff"
    "a 32-bit BMP of bit fields in a 40-byte header|fields.bmp|0|ff0000ff"
    "a 32-bit BMP of bit fields, no alpha, in a version 5 header|fields-v5.bmp|0|ff0000ff"
    "a BMP of PNG compression|png-inside.bmp|1|BMP file of PNG compression, which is not decoded"
    "a PNG whose image data runs on (3 MB)|runon.png|1|PNG file of 2999994 bytes of image data, more than the"
    "an RLE8 BMP whose runs go on (3 MB)|runon.bmp|1|BMP file whose run-length data writes more than the 4160 pixels"
)
for entry in "${layouts[@]}"; do
    IFS='|' read -r name input expected want <<<"$entry"
    rm -f "$work/out.png"
    began=$(date +%s%N)
    "$upscale" "$work/$input" "$work/out.png" 2>"$work/stderr"
    status=$?
    took=$((($(date +%s%N) - began) / 1000000))
    if [ "$status" != "$expected" ]; then
        note_fault "$name: status $status, expected $expected: $(cat "$work/stderr")"
    elif [ "$expected" = 0 ]; then
        got=$(pixel "$work/out.png" 8 8)
        [ "$got" = "$want" ] || note_fault "$name: pixel (8, 8) is $got, expected $want"
        echo "$name -> status 0, pixel (8, 8) $got ($took ms)"
    else
        [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q -- "$want" "$work/stderr" ||
            note_fault "$name: expected one line with '$want', got: $(cat "$work/stderr")"
        echo "$name -> status $status in $took ms: $(cat "$work/stderr")"
    fi
done

# The output's replacement follows cp: a file we may not write is not replaced
# (root may write any), the same ones cp refuses; other hard links keep the old
# picture, since the new one is renamed over the name (upscale(1) says why).
printf 'old contents' >"$work/locked.png"
chmod 444 "$work/locked.png"
if cp "$work/fixture.bmp" "$work/locked.png" 2>/dev/null; then cp_writes=1; else cp_writes=0; fi
printf 'old contents' >"$work/locked.png"
chmod 444 "$work/locked.png"
"$upscale" "$work/fixture.bmp" "$work/locked.png" 2>"$work/stderr"
status=$?
if [ "$cp_writes" = 1 ]; then
    [ "$status" = 0 ] && [ "$(od -An -tx1 -N4 "$work/locked.png" | tr -d ' ')" = 89504e47 ] ||
        note_fault "a read-only output cp would write: status $status: $(cat "$work/stderr")"
    [ "$(stat -c %a "$work/locked.png")" = 444 ] || note_fault "the replaced read-only output lost its permissions"
else
    [ "$status" = 1 ] && [ "$(cat "$work/locked.png")" = 'old contents' ] && grep -q 'Permission denied' "$work/stderr" ||
        note_fault "a read-only output cp refuses: status $status: $(cat "$work/stderr")"
fi
echo "a read-only output (cp writes it: $cp_writes) -> status $status: $(cat "$work/stderr")"
printf 'old contents' >"$work/linked.png"
ln "$work/linked.png" "$work/twin.png"
"$upscale" "$work/fixture.bmp" "$work/linked.png" 2>"$work/stderr" || note_fault "a hard-linked output: $(cat "$work/stderr")"
[ "$(od -An -tx1 -N4 "$work/linked.png" | tr -d ' ')" = 89504e47 ] && [ "$(cat "$work/twin.png")" = 'old contents' ] ||
    note_fault "a hard-linked output: the name has no new picture, or its twin changed"

# Endings that leave nothing behind: the file-size limit with no trap set (the
# write fails with EFBIG), and each stop signal while the picture is written.
printf 'old contents' >"$work/kept.png"
convert -size 600x400 plasma:fractal -seed 7 "$work/large.png" 2>/dev/null || convert -size 600x400 xc:red "$work/large.png"
(cd "$work" && ulimit -f 64 && exec "$upscale" large.png kept.png) 2>&1 >/dev/null | cat >"$work/stderr"
status=${PIPESTATUS[0]}
[ "$status" = 1 ] && grep -q 'File too large' "$work/stderr" && [ "$(wc -l <"$work/stderr")" -eq 1 ] ||
    note_fault "the file-size limit: status $status: $(cat "$work/stderr")"
[ "$(cat "$work/kept.png")" = 'old contents' ] || note_fault "the file-size limit: the old output is gone"
! ls "$work"/.upscale-* >/dev/null 2>&1 || note_fault "the file-size limit: a temporary file was left behind"
echo "the file-size limit (64 KiB) -> status $status: $(cat "$work/stderr")"
for signal in HUP INT TERM; do
    "$upscale" "$work/large.png" "$work/kept.png" 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 1000); do compgen -G "$work/.upscale-*" >/dev/null && break; sleep 0.01; done
    compgen -G "$work/.upscale-*" >/dev/null || note_fault "SIG$signal: no temporary file seen while writing"
    kill -"$signal" "$pid"
    wait "$pid"
    status=$?
    [ "$status" = $((128 + $(kill -l "$signal"))) ] && grep -q "stopped by SIG$signal" "$work/stderr" ||
        note_fault "SIG$signal while writing: status $status: $(cat "$work/stderr")"
    [ "$(cat "$work/kept.png")" = 'old contents' ] || note_fault "SIG$signal while writing: the old output is gone"
    ! ls "$work"/.upscale-* >/dev/null 2>&1 || note_fault "SIG$signal while writing: a temporary file was left behind"
    echo "SIG$signal while writing -> status $status: $(cat "$work/stderr")"
done

# At the memory budget's limit: 1633x1789 is the largest source 1633 wide whose
# pictures keep within 448 MiB; one row more is refused. Not where a sanitizer
# reserves more address space than any such limit allows.
convert -size 1633x1789 gradient:red-blue "$work/limit.png"
convert -size 1633x1790 xc:red "$work/over.png"
"$upscale" "$work/over.png" "$work/out.png" 2>"$work/stderr"
status=$?
[ "$status" = 1 ] && grep -q 'a 1633x1790 image is too large to show: its pictures need 449 MiB' "$work/stderr" ||
    note_fault "one row over the limit: status $status: $(cat "$work/stderr")"
echo "1633x1790 -> status $status: $(cat "$work/stderr")"
if ldd "$upscale" | grep 'lib[at]san' >/dev/null; then
    echo "skipped under a sanitizer: the limit under a memory limit"
else
    began=$(date +%s%N)
    (ulimit -v $((560 * 1024)) && exec /usr/bin/time -f '%M' -o "$work/peak" "$upscale" "$work/limit.png" "$work/out.png") \
        2>"$work/stderr"
    status=$?
    took=$((($(date +%s%N) - began) / 1000000))
    read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$work/out.png")
    size="$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))x$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))"
    [ "$status" = 0 ] && [ "$size" = 16378x5383 ] ||
        note_fault "1633x1789 under a 560 MiB address-space limit: status $status, output $size: $(cat "$work/stderr")"
    echo "1633x1789 under a 560 MiB address-space limit -> status $status, output $size, peak $(($(tail -n 1 "$work/peak") / 1024)) MiB, $took ms"
fi

passed_if_no_fault "upscale end-to-end"
