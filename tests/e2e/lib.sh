# Shared helpers for the end-to-end tests: a private virtual X display, a copy of
# the media to run in, and checks that fail with one clear line.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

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
