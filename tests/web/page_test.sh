#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The demo page in headless Chromium, served from 127.0.0.1: one frame at a fixed
# clock equal pixel for pixel to the native program's frame at that clock, the
# music playing, Escape and closing the tab ending the demo, and the frame rate
# reported. Needs the native build (its framework_test and the SDL call recorder,
# which holds the native program's clock still).
# Usage: page_test.sh WEB_DEMO_DIR NATIVE_BUILD_DIR DATA_DIR OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/lib.sh"
web=$(cd "$1" && pwd) native=$(cd "$2" && pwd) data=$(cd "$3" && pwd)
rm -rf "$4"
mkdir -p "$4"
out=$(cd "$4" && pwd)
clock=6000 # 7 sprites over texture 1, turned by 93.75 radians

for tool in /usr/bin/chromium node npm compare python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install_deps.sh sets it up)"
done
[ -x "$native/demo/framework_test" ] && [ -e "$native/tests/liborvane_sdl_recorder.so" ] ||
    fail "no native build in $native: build the release preset first"
[ -e "$web/framework_test.js" ] && [ -e "$web/index.html" ] || fail "no page in $web"
# playwright-core from the lock file, into this folder only; it downloads no browser.
if [ ! -e "$here/node_modules/playwright-core/package.json" ] ||
    [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) || fail "npm ci failed in $here"
fi

# The frame is compared on the committed media with the textures stored
# losslessly (as PNG, under their own names): the browser decodes JPEG with
# another decoder than SDL_image's, whose rounding differs by a level or two.
make_workdir "$data"
cd "$WORKDIR"
mkdir site
cp "$web"/index.html "$web"/framework_test.* site/
overrides=
for texture in data/images/alumin*.jpg; do
    convert "$texture" "PNG24:$texture" || fail "cannot store $texture as PNG"
    mkdir -p site/media
    cp "$texture" site/media/
    overrides+="${overrides:+,}\"/$texture\": \"media/$(basename "$texture")\""
done

# The native frame: the clock held at $clock, the first frame's surface written
# out, then a stop signal.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ORVANE_SDL_TICKS=$clock ORVANE_SDL_SNAPSHOT="$out/native.ppm" \
    ORVANE_SDL_SNAPSHOT_MS=0 RECORDER="$native/tests/liborvane_sdl_recorder.so" \
    run_recorded "$native/demo/framework_test" >native-out.txt 2>native-err.txt &
pid=$!
deadline=$((SECONDS + 30))
until [ -e "$out/native.ppm" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the native program ended before its first frame: $(cat native-err.txt)"
    [ $SECONDS -lt $deadline ] || fail "the native program drew no frame in 30 s"
    sleep 0.1
done
touch "$out/native.ppm.done"
kill -TERM "$pid"
wait_for_exit "$pid" 10

# The page, from a server on a free port of 127.0.0.1.
python3 -u -m http.server 0 --bind 127.0.0.1 --directory site >server.txt 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$WORKDIR"' EXIT
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' server.txt | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || fail "the page server did not start: $(cat server.txt)"
NODE_PATH="$here/node_modules" node "$here/page_test.js" "http://127.0.0.1:$port/index.html" "$out" "$clock" \
    "{$overrides}" ||
    fail "the page could not be driven (see above)"

result() { sed -n "s/^$1 //p" "$out/results.txt"; }
[ "$(result still.ended)" = 0 ] || fail "the page at a fixed clock did not end after its frame: $(result still.ended)"
differing=$(compare -metric AE "$out/native.ppm" "$out/frame.ppm" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the page's frame at $clock ms differs from the native one in $differing pixels ($out)"
[ "$(result audio.context)" = running ] || fail "the page's audio context is $(result audio.context), not running"
[ "$(result audio.musicStarted)" = true ] || fail "the music did not start"
awk -v s="$(result audio.musicAdvanced)" 'BEGIN { exit !(s > 0.3) }' ||
    fail "the music did not advance in half a second ($(result audio.musicAdvanced) s)"
[ "$(result escape.ended)" = 0 ] || fail "Escape did not end the demo: $(result escape.ended)"
[ "$(result escape.musicStarted)" = false ] || fail "the music still plays after Escape"
[ "$(result close.ended)" = 0 ] || fail "closing the tab did not end the demo: $(result close.ended)"
[ "$(result errors)" = none ] || fail "the page reported errors: $(result errors)"
echo "PASS: the frame at $clock ms equals the native one, music played, Escape and closing end the demo;" \
    "frames per second in Chromium: $(result counts)"
