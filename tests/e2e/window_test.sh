#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# A real window under Xvfb: its title and size, what the program asks of SDL and
# SDL_mixer, a screenshot that must show exactly the page presented, its report
# lines, and Escape ending the demo with status 0 and the music stopped.
# Usage: window_test.sh PROGRAM DATA_DIR SCREENSHOT_OUT RECORDER
# (RECORDER: the SDL call recorder library, preloaded into the program)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
program=$1 data=$2 screenshot=$3 RECORDER=$4
mode=window
[[ $(basename "$program") == *fullscreen* ]] && mode=fullscreen
command -v import >/dev/null || fail "import is not installed (Debian package imagemagick)"

make_workdir "$data"
start_xvfb
cd "$WORKDIR"
# Past 3.5 s the sprites are out: the recorder copies the surface shown by the first
# flip after that, and holds the program there until the screenshot is taken.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORKDIR/audio.raw" SDL_DISKAUDIODELAY=20 \
    ORVANE_SDL_SNAPSHOT="$WORKDIR/presented.ppm" ORVANE_SDL_SNAPSHOT_MS=3500 \
    run_recorded "$program" >out.txt 2>err.txt &
pid=$!

id=$(wait_for_window "Orvane Framework Test" 20) || fail "no window titled 'Orvane Framework Test' appeared"
geometry=$(xwininfo -id "$id")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
[ "$width" = 1024 ] && [ "$height" = 768 ] || fail "window is ${width}x${height}, not 1024x768"

deadline=$((SECONDS + 30))
until [ -e presented.ppm ]; do
    grep -qx flip calls.txt || [ $SECONDS -lt $((deadline - 22)) ] || fail "no SDL_Flip in 8 s: nothing is shown"
    kill -0 "$pid" 2>/dev/null || fail "the program ended before showing a frame past 3.5 s: $(cat err.txt)"
    [ $SECONDS -lt $deadline ] || fail "no frame was shown past 3.5 s"
    sleep 0.1
done
# In full screen the picture is on a window of SDL's own that covers the display,
# not on the titled one: the whole display is what a user sees.
shot_of=$id
[ "$mode" = fullscreen ] && shot_of=root
import -window "$shot_of" "$screenshot" || fail "cannot take a screenshot of window $shot_of"
touch presented.ppm.done
# Only the low 24 bits of a pixel reach the screen; the snapshot holds just those.
differing=$(compare -metric AE "$screenshot" presented.ppm null: 2>&1) || true
[ "$differing" = 0 ] || fail "the screenshot differs from the presented page in $differing pixels (see $screenshot)"
# A rotating texture under sprites: far more than a few colours.
colours=$(identify -format %k presented.ppm)
[ "$colours" -ge 1000 ] || fail "the presented page has only $colours colours"

sleep 1.5 # a few reports more
kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat err.txt)"
xdotool key --window "$id" Escape 2>/dev/null || xdotool key Escape
wait_for_exit "$pid" 10
[ "$STATUS" = 0 ] || fail "exit status $STATUS after Escape; stderr: $(cat err.txt)"
check_report_lines out.txt 3
check_sdl_calls "$mode" out.txt

# The music really played: the audio written is not silence.
[ -s audio.raw ] || fail "no audio was written"
loud=$(tr -d '\000' <audio.raw | wc -c)
[ "$loud" -gt 10000 ] || fail "the audio written is silent ($loud non-zero bytes)"
echo "PASS: $mode 1024x768 titled, screenshot is the presented page ($colours colours)," \
    "$FLIPS frames flipped, $(($(wc -l <out.txt) - 1)) reports, Escape ends it, music played"
