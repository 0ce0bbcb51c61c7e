#!/usr/bin/env node
// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// bench-web.mjs WEB_DIR: the page's benchmark in headless Chromium (the engine's passes on 1080p
// frames against memory.copy, in both modules), then the page's live preview rate on a 1080p
// clip that ffmpeg makes, played from the first frame to the last through the effect as fast as
// the page can (?pace=off; a person's Play keeps to the clip's rate).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { openBrowser, run } from '../tests/web/browser.mjs';
import { chooseFile, pressButton, waitShown } from '../tests/web/page.mjs';

process.env.MIRROR_WEB_DIR = resolve(process.argv[2] ?? 'build/web');
const work = mkdtempSync(join(tmpdir(), 'mirror-bench-web-'));
const session = await openBrowser();
try {
  const { browser, page, site } = session;
  console.log(`Browser: ${await browser.version()}`);
  await page.goto(`${site.url}bench.html`);
  const result = await page.waitForFunction(() => window.benchResult, { polling: 500 }).then((handle) => handle.jsonValue());
  if (result.error) throw new Error(result.error);
  console.log(await page.$eval('#report', (report) => report.textContent));

  const clip = join(work, 'clip-1080p.mp4');
  await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=1920x1080:r=25:d=6',
    '-c:v', 'libx264', '-preset', 'veryfast', '-pix_fmt', 'yuv420p', clip]);
  await session.open('?pace=off');
  await chooseFile(page, clip);
  await waitShown(page, { kind: 'clip', width: 1920 });
  for (const vertical of [false, true]) {
    if (vertical) await page.click('#vertical');
    await page.evaluate(() => { window.mirrorPage.lastPlay = null; document.getElementById('frame').value = '0'; });
    await pressButton(page, 'Play');
    const play = await page.waitForFunction(() => window.mirrorPage.lastPlay, { polling: 500 }).then((handle) => handle.jsonValue());
    console.log(`Live preview, 1080p H.264 clip, ${vertical ? 'vertical' : 'horizontal'} bands 10 to 70: ` +
      `${play.frames} frames in ${play.seconds.toFixed(2)} s, ${(play.frames / play.seconds).toFixed(1)} frames a second`);
  }
} finally {
  await session.close();
  rmSync(work, { recursive: true, force: true });
}
