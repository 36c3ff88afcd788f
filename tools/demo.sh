#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Sets up, builds and runs the demo from the project root: installs only what the
# demo needs (tools/install_deps.sh demo) and builds with the demo preset, which
# leaves out the tests, benchmarks and tools and the packages only they need.
# Without a display it runs on a virtual X display, so it still starts, plays and
# prints its lines. With --web it builds the demo for the browser instead (the web
# preset, with Emscripten) and serves its page on 127.0.0.1 (port 8000, or
# ORVANE_WEB_PORT) until Ctrl+C, printing the address.
# Usage: tools/demo.sh [--fullscreen | --web]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ "${1:-}" = --web ]; then
    "$root/tools/install_deps.sh" all
    cmake --preset web >/dev/null
    cmake --build --preset web -j"$(nproc)" --target framework_test >/dev/null
    port=${ORVANE_WEB_PORT:-8000}
    echo "The demo's page: http://127.0.0.1:$port/ (Ctrl+C stops the server)" >&2
    exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web/demo
fi

"$root/tools/install_deps.sh" demo
cmake --preset demo >/dev/null
cmake --build --preset demo -j"$(nproc)" >/dev/null

program=build/demo/demo/framework_test
[ "${1:-}" = --fullscreen ] && program=build/demo/demo/framework_test_fullscreen
if [ -z "${DISPLAY:-}" ]; then
    echo "No display: running on a virtual one (xvfb-run)." >&2
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$program"
fi
exec "$program"
