#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The rotozoomer's frame time in headless Chromium (the web build's scalar and
# SIMD128 variants, bench/web/rotozoom_web.cpp) beside the native benchmark's
# figures for the same frames. Run it on an idle machine; it asserts nothing.
# Usage: tools/dev/web_bench.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

cmake --preset web >/dev/null
cmake --build --preset web -j2 --target orvane_rotozoom_web_bench >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j2 --target orvane_bench >/dev/null
[ -e tests/web/node_modules/playwright-core/package.json ] ||
    (cd tests/web && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

work=$(mktemp -d)
python3 -u -m http.server 0 --bind 127.0.0.1 --directory build/web/bench/web >"$work/server.txt" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; rm -rf "$work"' EXIT
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/server.txt" | head -n 1)
    [ -n "$port" ] && break
    sleep 0.1
done
[ -n "$port" ] || { echo "the server did not start" >&2; exit 1; }

echo "== Chromium $(/usr/bin/chromium --version 2>/dev/null | awk '{print $2}'): variant, angle, ms per 1024x768 frame (median)"
NODE_PATH=tests/web/node_modules node - "http://127.0.0.1:$port/index.html" "$work/profile" <<'SCRIPT'
const { chromium } = require('playwright-core');
(async () => {
  const context = await chromium.launchPersistentContext(process.argv[3], {
    executablePath: '/usr/bin/chromium', headless: false,
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = await context.newPage();
  const lines = [];
  const finished = new Promise((resolve) => page.on('console', (message) => {
    if (message.text() === 'done') resolve();
    else lines.push(message.text());
  }));
  await page.goto(process.argv[2]);
  await finished;
  process.stdout.write(lines.join('\n') + '\n');
  await context.close();
})().catch((e) => { console.error(e); process.exit(1); });
SCRIPT

echo "== native (build/release/bench/orvane_bench), ms per frame"
build/release/bench/orvane_bench --benchmark_filter='BM_Rotozoom(ChangingAngles|FixedAngle)(Scalar|Sse2|Avx2|Avx512)' \
    --benchmark_time_unit=ms --benchmark_min_time=0.5 2>/dev/null | grep BM_
