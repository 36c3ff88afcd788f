#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The demo headless on a given number of drawing threads, for the ThreadSanitizer
# build: it runs until the sprite swarm is drawn (a few frame-count lines), is
# stopped with SIGTERM, and must end with status 0 and no sanitizer report.
# Usage: threads_run_test.sh PROGRAM DATA_DIR THREADS [REPORTS]
# (REPORTS: the frame-count lines to wait for before the stop, default 5; the
# swarm starts 3 s after SDL starts, so 5 lines see it grow)
set -euo pipefail
. "$(dirname "$0")/lib.sh"
program=$1 data=$2 threads=$3 reports=${4:-5}

make_workdir "$data"
cd "$WORKDIR"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORVANE_THREADS=$threads "$program" >out.txt 2>err.txt &
pid=$!
wait_for_lines out.txt $((reports + 1)) 90 "$pid"
kill -0 "$pid" 2>/dev/null || fail "ended by itself before the stop; stderr: $(cat err.txt)"
kill -TERM "$pid"
wait_for_exit "$pid" 30
! grep -q 'ThreadSanitizer' err.txt || fail "ThreadSanitizer report on $threads threads: $(cat err.txt)"
[ "$STATUS" = 0 ] || fail "exit status $STATUS on $threads threads; stderr: $(cat err.txt)"
check_report_lines out.txt "$reports"
[ ! -s err.txt ] || fail "unexpected lines on stderr: $(cat err.txt)"
echo "PASS: $threads drawing threads, $(($(wc -l <out.txt) - 1)) frame-count lines, stopped cleanly"
