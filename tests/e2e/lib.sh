# SPDX-License-Identifier: Zlib
# Shared helpers for the end-to-end tests: a private virtual X display, a copy of
# the media to run in, and checks that fail with one clear line.

. "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

# A scratch folder removed on exit, with the given media folder copied in as data/.
make_workdir() {
    WORKDIR=$(mktemp -d "${TMPDIR:-/tmp}/orvane-e2e-XXXXXX")
    trap 'stop_xvfb; rm -rf "$WORKDIR"' EXIT
    cp -r "$1" "$WORKDIR/data"
}

# Starts Xvfb on a free display of 1024x768 at 24 bits and exports DISPLAY. A
# video driver chosen by the caller's environment (dummy, say) would keep the
# program off that display, so the choice is dropped.
start_xvfb() {
    command -v Xvfb >/dev/null || fail "Xvfb is not installed (Debian package xvfb)"
    unset SDL_VIDEODRIVER
    local fifo="$WORKDIR/displayfd"
    mkfifo "$fifo"
    # -noreset: the server would otherwise reset, refusing clients for a moment,
    # each time its last client (the readiness probe below) disconnects.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>"$WORKDIR/xvfb.log" &
    XVFB_PID=$!
    local number
    read -r -t 10 number <"$fifo" || fail "Xvfb did not start: $(cat "$WORKDIR/xvfb.log")"
    export DISPLAY=":$number"
    # On a loaded machine the display may be named before it takes clients.
    local deadline=$((SECONDS + 10))
    until xdpyinfo >/dev/null 2>&1; do
        [ $SECONDS -lt $deadline ] || fail "display $DISPLAY takes no clients: $(cat "$WORKDIR/xvfb.log")"
        sleep 0.1
    done
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# Waits up to $2 seconds for a window titled $1; prints its id.
wait_for_window() {
    local id deadline=$((SECONDS + $2))
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# Waits up to $2 seconds for process $1 to end; sets STATUS to its exit status.
wait_for_exit() {
    local deadline=$((SECONDS + $2))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || { kill -9 "$1"; fail "the program did not end within $2 s"; }
        sleep 0.05
    done
    STATUS=0
    wait "$1" || STATUS=$?
}

# The program's standard output must be "Loading the images.." and then only
# frame counts, one decimal number a line.
check_report_lines() {
    local out=$1 minimum=$2
    [ "$(head -n 1 "$out")" = "Loading the images.." ] || fail "first line is not 'Loading the images..': $(head -n 1 "$out")"
    local counts
    counts=$(tail -n +2 "$out")
    if [ -n "$counts" ] && printf '%s\n' "$counts" | grep -qvE '^[0-9]+$'; then
        fail "a report line is not a number: $(printf '%s\n' "$counts" | grep -vE '^[0-9]+$' | head -n 1)"
    fi
    local lines
    lines=$(printf '%s' "$counts" | grep -c . || true)
    [ "$lines" -ge "$minimum" ] || fail "expected at least $minimum frame-count lines, got $lines"
}

# Waits up to $3 seconds for file $1 to hold $2 lines, or for process $4 to end.
wait_for_lines() {
    local deadline=$((SECONDS + $3))
    while [ $SECONDS -lt $deadline ] && kill -0 "$4" 2>/dev/null; do
        [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$2" ] && return 0
        sleep 0.1
    done
    true
}

# Runs a program (in place of this shell: start it with & and $! is its id) with
# the SDL call recorder $RECORDER preloaded, writing $WORKDIR/calls.txt.
run_recorded() {
    : >"$WORKDIR/calls.txt"
    # A sanitizer runtime wants to be the first library loaded; the recorder
    # interferes with nothing it watches.
    LD_PRELOAD="$RECORDER${LD_PRELOAD:+:$LD_PRELOAD}" ORVANE_SDL_RECORD="$WORKDIR/calls.txt" \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" exec "$@"
}

# Holds the calls recorded in $WORKDIR/calls.txt to what the program must ask of
# SDL and SDL_mixer: start-up in its order with its settings (full screen and the
# cursor hidden when $1 is "fullscreen"), then one drained event queue and one
# SDL_Flip per frame, and at the end the music halted, then released, then the
# audio device closed (SDL_Quit after that is allowed). $2 is the program's
# standard output: the frames it reports must all have been flipped.
check_sdl_calls() {
    local mode=$1 out=$2 calls="$WORKDIR/calls.txt"
    local flags=0x0 cursor=""
    if [ "$mode" = fullscreen ]; then flags=0x80000000 cursor=$'cursor 0\n'; fi
    local expected_start="init 0x30
video 1024 768 32 $flags
caption Orvane Framework Test
${cursor}audio 22050 0x8010 2 4096
music
play 0"
    local first last start
    first=$(grep -n -m 1 -E '^(drained|flip)$' "$calls" | cut -d: -f1)
    [ -n "$first" ] || fail "no frame was drawn: SDL calls were $(tr '\n' ';' <"$calls")"
    last=$(grep -n -E '^flip$' "$calls" | tail -n 1 | cut -d: -f1)
    [ -n "$last" ] || fail "SDL_Flip was never called"
    # The music is loaded from its file by name, or from memory (no name to check).
    start=$(head -n $((first - 1)) "$calls" | sed -e 's|^music file \./data/music/hollowmere2\.mp3$|music|' -e 's|^music rw$|music|')
    [ "$start" = "$expected_start" ] ||
        fail "start-up calls were: $(tr '\n' ';' <<<"$start") expected: $(tr '\n' ';' <<<"$expected_start")"
    local frames
    frames=$(sed -n "${first},${last}p" "$calls" | awk '
        bad { next }
        NR % 2 == 1 && $0 != "drained" { bad = "frame " (NR + 1) / 2 ": " $0 " where the event queue should be drained" }
        NR % 2 == 0 && $0 != "flip" { bad = "frame " NR / 2 ": " $0 " where the frame should be flipped" }
        END { if (bad) { print bad; exit 1 } print NR / 2 }') ||
        fail "not one SDL_Flip per frame: $frames"
    local end
    end=$(tail -n +$((last + 1)) "$calls" | tr '\n' ';')
    [ "$end" = "halt;free;close-audio;" ] || [ "$end" = "halt;free;close-audio;quit;" ] ||
        fail "shutdown calls were: $end expected: halt;free;close-audio;[quit;]"
    local reported
    reported=$(tail -n +2 "$out" | awk '{ sum += $1 } END { print sum + 0 }')
    [ "$reported" -le "$frames" ] || fail "$reported frames reported, but only $frames flipped"
    FLIPS=$frames
}

# Media fixtures the image checks must see through, written with Perl's core
# Compress::Zlib (for the chunks' CRCs).

# png_runon OUT WIDTH HEIGHT BYTES: a PNG of WIDTHxHEIGHT transparent black RGBA
# pixels whose zlib stream, in IDAT chunks of 1 MiB with valid CRCs, runs on to
# BYTES bytes: after the rows, copies of 258 bytes at 13 bits each, so libpng,
# which inflates the stream to its end, would make about 160 times BYTES bytes.
png_runon() {
    perl -MCompress::Zlib -e '
        my ($out, $w, $h, $bytes) = @ARGV;
        my $z = "\x78\x01" . pack("H*", "631805") . pack("H*", "a360148c8251300a46c1281805") x int(($bytes - 10) / 13)
              . "\0" x 5;
        sub chunk { my ($t, $d) = @_; pack("N", length $d) . $t . $d . pack("N", crc32($t . $d)) }
        my $png = "\x89PNG\r\n\x1a\n" . chunk("IHDR", pack("NNCCCCC", $w, $h, 8, 6, 0, 0, 0));
        $png .= chunk("IDAT", substr($z, $_ << 20, 1 << 20)) for 0 .. (length($z) - 1) >> 20;
        open my $o, ">:raw", $out or die "$out: $!"; print $o $png, chunk("IEND", "");
    ' "$@"
}

# png_move_chunk IN OUT TYPE WHERE: IN with its first TYPE chunk moved to just
# before IEND (WHERE "end") or repeated right after itself (WHERE "twice").
png_move_chunk() {
    perl -MCompress::Zlib -e '
        my ($in, $out, $type, $where) = @ARGV;
        open my $f, "<:raw", $in or die "$in: $!"; local $/; my $png = <$f>;
        my ($at, $moved) = (8, undef);
        while ($at < length $png) {
            my ($len, $t) = unpack("N a4", substr($png, $at, 8));
            if ($t eq $type) { $moved = substr($png, $at, 12 + $len); last }
            $at += 12 + $len;
        }
        defined $moved or die "$in has no $type chunk";
        if ($where eq "twice") { substr($png, $at, 0) = $moved }
        else { substr($png, $at, length $moved) = ""; substr($png, length($png) - 12, 0) = $moved }
        open my $o, ">:raw", $out or die "$out: $!"; print $o $png;
    ' "$@"
}

# bmp_from_rgb OUT WIDTH HEIGHT BITS COMPRESSION INFO_SIZE [MASK...] < RGB: a BMP of
# the RGB bytes given (rows top-down) as 24-bit B G R or 32-bit B G R 0 pixels,
# its masks inside an info header larger than 40 bytes, or after a 40-byte one.
bmp_from_rgb() {
    perl -e '
        my ($out, $w, $h, $bits, $comp, $info, @masks) = @ARGV;
        @masks = map { /^0x/i ? hex : $_ } @masks;
        local $/; my $rgb = <STDIN>; my $px = "";
        for my $y (reverse 0 .. $h - 1) {
            my $row = "";
            for my $x (0 .. $w - 1) {
                my ($r, $g, $b) = unpack("C3", substr($rgb, 3 * ($y * $w + $x), 3));
                $row .= pack("C3", $b, $g, $r) . ($bits == 32 ? "\0" : "");
            }
            $px .= $row . "\0" x ((4 - length($row) % 4) % 4);
        }
        my $inside = $info > 40 ? pack("V*", @masks) . "\0" x ($info - 40 - 4 * @masks) : "";
        my $after = $info > 40 ? "" : pack("V*", @masks);
        my $offset = 14 + $info + length $after;
        open my $o, ">:raw", $out or die "$out: $!";
        print $o pack("a2 V v v V", "BM", $offset + length $px, 0, 0, $offset),
            pack("V l l v v V V l l V V", $info, $w, $h, 1, $bits, $comp, length $px, 2835, 2835, 0, 0),
            $inside, $after, $px;
    ' "$@"
}

# bmp_rle_runon OUT WIDTH HEIGHT BYTES: an RLE8 BMP of WIDTHxHEIGHT whose data is
# BYTES bytes of runs of 255 pixels with no end: SDL_image's decoder drops each
# pixel past the picture one at a time.
bmp_rle_runon() {
    perl -e '
        my ($out, $w, $h, $bytes) = @ARGV;
        my $palette = pack("C4", 0, 0, 255, 0) x 256;
        my $data = "\xff\x01" x int($bytes / 2);
        my $offset = 14 + 40 + length $palette;
        open my $o, ">:raw", $out or die "$out: $!";
        print $o pack("a2 V v v V", "BM", $offset + length $data, 0, 0, $offset),
            pack("V l l v v V V l l V V", 40, $w, $h, 1, 8, 1, length $data, 2835, 2835, 256, 0), $palette, $data;
    ' "$@"
}
