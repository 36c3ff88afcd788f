#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The whole demo under valgrind's memcheck with the dummy drivers, to its own end
# at 29 s (every texture and the full swarm; memcheck slows it to a few frames a
# second): no invalid read or write, no use of uninitialised memory and no block
# lost (definitely or indirectly). Memory that lives until the process ends by
# design (the Screen, the images, SDL's own state) is "still reachable" and not a
# leak. tests/valgrind.supp lists what SDL and its libraries are allowed.
# With RECORDER (tests/support/sdl_recorder.cpp's library) and RATE, the audio
# device runs at RATE whatever the program asked for, so the music player
# converts every frame for it: no write may leave its buffer.
# Usage: memcheck_test.sh PROGRAM DATA_DIR SUPPRESSIONS [RECORDER RATE]
set -euo pipefail
. "$(dirname "$0")/lib.sh"
program=$1 data=$2 suppressions=$3 recorder=${4:+$(realpath "$4")} rate=${5:-}
command -v valgrind >/dev/null || fail "valgrind is not installed (Debian package valgrind)"

make_workdir "$data"
cd "$WORKDIR"
start=$SECONDS
device=()
[ -z "$recorder" ] || device=(LD_PRELOAD="$recorder" ORVANE_SDL_AUDIO_RATE="$rate")
env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "${device[@]}" \
    valgrind --tool=memcheck --error-exitcode=99 --track-origins=yes --num-callers=30 \
    --leak-check=full --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
    --suppressions="$suppressions" --log-file=memcheck.log "$program" >out.txt 2>err.txt &
pid=$!
wait_for_exit "$pid" 300
check_report_lines out.txt 10
frames=$(tail -n +2 out.txt | awk '{ sum += $1 } END { print sum + 0 }')
summary=$(grep -E 'ERROR SUMMARY|definitely lost|indirectly lost' memcheck.log | sed 's/^==[0-9]*== *//')
[ "$STATUS" = 0 ] || fail "status $STATUS (99: memcheck found errors): $(grep -A 30 -m 1 -E '^==[0-9]+== [A-Z]' memcheck.log | head -n 40)"
# Frames all along the run, whatever else the machine is doing: about one a second
# at least, and some in its last four seconds (the last texture, the full swarm).
last=$(tail -n 4 out.txt | awk '{ sum += $1 } END { print sum + 0 }')
[ "$frames" -ge 29 ] || fail "only $frames frames in $((SECONDS - start)) s"
[ "$last" -ge 1 ] || fail "no frame in the last four seconds of the run"
! grep -q '^no sound:' err.txt || fail "the music did not play: $(grep '^no sound:' err.txt)"
echo "PASS: $frames frames in $((SECONDS - start)) s under memcheck; ${summary//$'\n'/; }"
