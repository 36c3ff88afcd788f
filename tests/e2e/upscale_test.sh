#!/usr/bin/env bash
# End-to-end run of upscale: usage: upscale_test.sh PATH_TO_UPSCALE
# Draws a 4x3 24-bit BMP fixture, upscales it, and checks the PNG's size; then
# checks the failures a user meets: a missing input and a wrong argument count.
set -u
upscale=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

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
    fail "upscale on the fixture exited $status: $(cat "$work/stderr")"
elif [ ! -s "$work/out.png" ]; then
    fail "no output PNG"
else
    # The PNG signature, then IHDR's width and height as big-endian words at byte 16.
    signature=$(od -An -tx1 -N8 "$work/out.png" | tr -d ' \n')
    [ "$signature" = 89504e470d0a1a0a ] || fail "output is not a PNG (signature $signature)"
    read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$work/out.png")
    width=$(( (w3 << 24) | (w2 << 16) | (w1 << 8) | w0 ))
    height=$(( (h3 << 24) | (h2 << 16) | (h1 << 8) | h0 ))
    [ "${width}x${height}" = 88x25 ] || fail "output is ${width}x${height}, expected 88x25"
fi

"$upscale" "$work/missing.png" "$work/never.png" 2> "$work/stderr"
status=$?
[ "$status" -ne 0 ] || fail "a missing input exited 0"
[ "$(wc -l < "$work/stderr")" -eq 1 ] || fail "a missing input should print one line, got: $(cat "$work/stderr")"
grep -q "missing.png" "$work/stderr" || fail "the error line does not name the file: $(cat "$work/stderr")"
[ ! -e "$work/never.png" ] || fail "a missing input still wrote an output"

"$upscale" "$work/fixture.bmp" 2> "$work/stderr"
status=$?
[ "$status" -eq 2 ] || fail "a missing argument exited $status, expected 2"
grep -q "^usage: upscale INPUT OUTPUT.png$" "$work/stderr" || fail "no usage line: $(cat "$work/stderr")"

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
    [ "$status" = "$expected" ] || fail "$name: status $status, expected $expected: $(cat "$work/stderr")"
    [ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q -- "$text" "$work/stderr" ||
        fail "$name: expected one line with '$text', got: $(cat "$work/stderr")"
    (cd "$work" && eval "$check") || fail "$name: what was there is gone"
    ! ls "$work"/.upscale-* >/dev/null 2>&1 || fail "$name: a temporary file was left behind"
    echo "$name -> status $status: $(cat "$work/stderr")"
done

# A link to a regular file: the file it leads to is replaced, the link kept. Output
# = input: the result of the first run drawn again over itself.
printf 'old contents' >"$work/out.png"
ln -s out.png "$work/link.png"
"$upscale" "$work/fixture.bmp" "$work/link.png" 2>"$work/stderr" || fail "writing through a link: $(cat "$work/stderr")"
[ -L "$work/link.png" ] && [ "$(od -An -tx1 -N4 "$work/out.png" | tr -d ' ')" = 89504e47 ] ||
    fail "writing through a link replaced the link, or not its file"
"$upscale" "$work/out.png" "$work/out.png" 2>"$work/stderr" || fail "output = input: $(cat "$work/stderr")"
read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$work/out.png")
size="$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))x$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))"
# 88x25 drawn again: 8 + 10 * 88 + 40 = 928 wide, 8 + 3 * 25 + 8 = 91 high.
[ "$size" = 928x91 ] || fail "output = input gave $size, expected 928x91"

[ "$failures" -eq 0 ] && echo "upscale end-to-end: all checks passed"
exit $((failures > 0))
