#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// web-screenshot.mjs WEB_DIR OUT.png: the page in headless Chromium with ffmpeg's test source
// opened as a clip, its key frames set and a frame in the middle shown, as docs/web-page.png.
// The footer shows the page's version: the shot is refused unless it is the tree's, and is
// stamped with it and with the footer's box (scripts/png_text.py) for the release checks.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { openBrowser, run } from '../tests/web/browser.mjs';
import { chooseFile, setChecked, typeNumber, waitShown } from '../tests/web/page.mjs';

process.env.MIRROR_WEB_DIR = resolve(process.argv[2] ?? 'build/web');
const out = resolve(process.argv[3] ?? 'docs/web-page.png');
const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const version = readFileSync(join(root, 'CMakeLists.txt'), 'utf8').match(/^project\(mirror VERSION ([0-9.]+)/m)[1];
const work = mkdtempSync(join(tmpdir(), 'mirror-web-shot-'));
const session = await openBrowser();
try {
  const { page } = session;
  await page.setViewport({ width: 1000, height: 900 });
  const clip = join(work, 'testsrc2.mp4');
  await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=640x360:r=25:d=2', '-f', 'lavfi',
    '-i', 'sine=d=2', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-colorspace', 'smpte170m', '-c:a', 'aac', '-shortest', clip]);
  await session.open();
  await chooseFile(page, clip);
  await waitShown(page, { kind: 'clip', index: 0 });
  await setChecked(page, 'Vertical bands', true);
  await typeNumber(page, 'Band size at start in pixels', 10);
  await typeNumber(page, 'Band size at end in pixels', 70);
  const slider = await page.$('::-p-aria([name="Frame"][role="slider"])');
  await slider.focus();
  for (let i = 0; i < 30; ++i) await page.keyboard.press('ArrowRight');
  await waitShown(page, { kind: 'clip', index: 30, vertical: true });
  const footer = await page.$eval('footer', (element) => {
    const { x, y, width, height } = element.getBoundingClientRect();
    return { text: element.textContent, box: [x, y + window.scrollY, width, height].map(Math.round).join(',') };
  });
  if (!footer.text.startsWith(`Band Mirror ${version} `))
    throw new Error(`the page in ${process.env.MIRROR_WEB_DIR} says "${footer.text}", not version ${version}: make web first`);
  await page.screenshot({ path: out, fullPage: true });
  await run('python3', [join(root, 'scripts', 'png_text.py'), 'stamp', out, footer.box]);
  console.log(`wrote ${out}`);
} finally {
  await session.close();
  rmSync(work, { recursive: true, force: true });
}
