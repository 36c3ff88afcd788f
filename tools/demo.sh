#!/usr/bin/env bash
# Sets up, builds and runs the demo from the project root: installs only what the
# demo needs (tools/install_deps.sh demo) and builds with the demo preset, which
# leaves out the tests, benchmarks and tools and the packages only they need.
# Without a display it runs on a virtual X display, so it still starts, plays and
# prints its lines.
# Usage: tools/demo.sh [--fullscreen]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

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
