// SPDX-License-Identifier: Zlib
// Drives the demo page in headless Chromium (the machine's own, /usr/bin/chromium)
// and writes what it found for page_test.sh to judge: one line per check, and the
// files it names.
//
// Usage: node page_test.js URL OUT_DIR CLOCK_MS MEDIA
//   MEDIA: JSON, the files laid over the page's media for the fixed-clock frame
//   frame.ppm       the canvas after the one frame drawn at the fixed clock CLOCK_MS
//   screenshot.png  the page mid-demo
//   results.txt     "name value" lines: the frame counts, the audio state, the ends
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const { chromium } = require('playwright-core');

const [url, outDir, clock, media] = process.argv.slice(2);
const results = [];
const note = (name, value) => {
  results.push(`${name} ${value}`);
  console.log(`${name} ${value}`);
};

// Waits for the page to show that the demo ended; returns its exit status or
// null after the timeout.
async function endedWithin(page, ms) {
  try {
    await page.waitForFunction(() => document.body.dataset.ended !== undefined, null, { timeout: ms });
  } catch (e) {
    return null;
  }
  return page.evaluate(() => document.body.dataset.ended);
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvane-chromium-'));
  // A fresh profile each run, as the browser's own user data folder.
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: false, // the flags below choose the headless mode
    args: ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=no-user-gesture-required'],
    viewport: { width: 1100, height: 900 },
  });
  try {
    const errors = [];
    context.on('weberror', (e) => errors.push(e.error().message));

    // (a) One frame at a fixed clock, read back from the canvas as the program left it.
    const still = await context.newPage();
    await still.addInitScript((files) => { window.orvaneMediaOverride = files; }, JSON.parse(media));
    await still.goto(`${url}?clock=${clock}`);
    note('still.ended', await endedWithin(still, 30000));
    const pixels = await still.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let text = '';
      for (let i = 0; i < rgba.length; i += 4)
        text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
      return { width: canvas.width, height: canvas.height, rgb: btoa(text) };
    });
    fs.writeFileSync(path.join(outDir, 'frame.ppm'),
                     Buffer.concat([Buffer.from(`P6\n${pixels.width} ${pixels.height}\n255\n`),
                                    Buffer.from(pixels.rgb, 'base64')]));
    await still.close();

    // (b), (d) The demo running on the real clock: its counts, its music.
    const running = await context.newPage();
    await running.goto(url);
    await running.waitForFunction(() => document.getElementById('counts').textContent.split(' ').length >= 4,
                                  null, { timeout: 30000 });
    const audio = await running.evaluate(() => Module.orvaneAudio());
    await running.waitForTimeout(500);
    const later = await running.evaluate(() => Module.orvaneAudio());
    note('audio.context', audio.context);
    note('audio.musicStarted', audio.musicStarted);
    note('audio.musicAdvanced', (later.musicSeconds - audio.musicSeconds).toFixed(3));
    await running.screenshot({ path: path.join(outDir, 'screenshot.png') });
    note('counts', await running.evaluate(() => document.getElementById('counts').textContent.trim()));

    // (c) Escape ends the demo, and its music with it.
    await running.keyboard.press('Escape');
    note('escape.ended', await endedWithin(running, 10000));
    note('escape.musicStarted', (await running.evaluate(() => Module.orvaneAudio())).musicStarted);
    await running.close();

    // Closing the tab is the close request: the page goes away as the demo ends.
    const closing = await context.newPage();
    await closing.goto(url);
    await closing.waitForFunction(() => document.getElementById('counts').textContent.length > 0, null,
                                  { timeout: 30000 });
    await closing.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })));
    note('close.ended', await endedWithin(closing, 10000));
    await closing.close();

    note('errors', errors.length ? JSON.stringify(errors) : 'none');
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
    fs.writeFileSync(path.join(outDir, 'results.txt'), results.join('\n') + '\n');
  }
}

main().catch((e) => {
  console.error(e.stack || String(e));
  process.exit(1);
});
