// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What a new user met on the page: opening it as a file, a webcam that would not stop, a status
// line left from a refused file, Play taking the clip's details away, an emptied size field
// turned into 2, and a webcam recording players could not seek.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { after, before, describe, test } from 'node:test';

import { openBrowser, run, webDir, withBrowser } from './browser.mjs';
import { chooseFile, errorLine, pressButton, typeNumber, waitShown } from './page.mjs';

const work = mkdtempSync(join(tmpdir(), 'mirror-first-use-'));
after(() => rmSync(work, { recursive: true, force: true }));

const statusLine = (page) => page.$eval('#status', (line) => line.textContent);
const fieldValue = (page, id) => page.$eval(`#${id}`, (field) => field.value);

// Empties a number field as a person does, select all and Backspace, and leaves it with Tab.
async function clearNumber(page, name) {
  const field = await page.$(`::-p-aria([name="${name}"][role="spinbutton"])`);
  await field.click({ clickCount: 3 });
  await page.keyboard.press('Backspace');
  await page.keyboard.press('Tab');
}

const fakeCamera = {
  extraArgs: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
  permissions: ['camera'],
};

test('opened as a file, the error line says the page must be served, and how', async () => {
  await withBrowser({}, async ({ page }) => {
    await page.goto(pathToFileURL(join(webDir(), 'index.html')).href, { waitUntil: 'load' });
    await page.waitForFunction(() => !document.getElementById('error').hidden);
    assert.match(await errorLine(page), /must be served.*make serve-web/);
    assert.notEqual(await page.$eval('#flavour', (span) => span.textContent), 'loading');
  });
});

describe('pictures and clips', () => {
  let session;
  const clip = join(work, 'clip.mp4');
  before(async () => {
    session = await openBrowser();
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=160x90:r=25:d=1', '-c:v', 'libx264',
      '-pix_fmt', 'yuv420p', clip]);
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=40x30', '-frames:v', '1',
      join(work, 'good.png')]);
    writeFileSync(join(work, 'truncated.png'), Buffer.from('\x89PNG\r\n\x1a\n\0\0\0\rIHDR', 'latin1'));
  });
  after(() => session?.close());

  // [what is open before, the status line the refusal must leave]
  const REFUSED = [[null, ''], ['good.png', 'good.png: 40×30 PNG'], ['clip.mp4', /^clip\.mp4: 160×90, 25 frames/]];
  for (const [before, line] of REFUSED)
    test(`a refused file after ${before ?? 'nothing'} leaves the status line of what is open`, async () => {
      const { page } = session;
      await session.open();
      if (before) {
        await chooseFile(page, join(work, before));
        await waitShown(page, { file: before });
      }
      await chooseFile(page, join(work, 'truncated.png'));
      await page.waitForFunction(() => !document.getElementById('error').hidden);
      assert.match(await errorLine(page), /^truncated\.png: /);
      if (typeof line === 'string') assert.equal(await statusLine(page), line);
      else assert.match(await statusLine(page), line);
    });

  test('Play keeps the clip\'s details in the status line and shows its rate beside it', async () => {
    const { page } = session;
    await session.open();
    await chooseFile(page, clip);
    await waitShown(page, { kind: 'clip', index: 0 });
    const details = await statusLine(page);
    assert.match(details, /^clip\.mp4: 160×90/);
    await pressButton(page, 'Play');
    await page.waitForFunction(() => window.mirrorPage.lastPlay);
    assert.equal(await statusLine(page), details);
    assert.match(await page.$eval('#play-rate', (rate) => rate.textContent), /^25 frames in [\d.]+ s, [\d.]+ frames a second$/);
  });

  // [file, field, its id, the value typed before it is emptied, the frame key then pressed on the
  // Frame slider, if any, and what the preview then shows]
  const EMPTIED = [
    ['good.png', 'Band size in pixels', 'size-number', 37, null, { kind: 'picture', size: 37 }],
    ['clip.mp4', 'Band size at start in pixels', 'start-size-number', 23, null, { kind: 'clip', index: 0, size: 23 }],
    ['clip.mp4', 'Band size at end in pixels', 'end-size-number', 61, 'End', { kind: 'clip', index: 24, size: 61 }],
  ];
  for (const [file, name, id, value, frameKey, shown] of EMPTIED)
    test(`${name}, emptied, goes back to its last value`, async () => {
      const { page } = session;
      await session.open();
      await chooseFile(page, join(work, file));
      await waitShown(page, { file });
      await typeNumber(page, name, value);
      await clearNumber(page, name);
      assert.equal(await fieldValue(page, id), String(value));
      assert.equal(await fieldValue(page, id.replace('-number', '')), String(value));
      if (frameKey) {
        await (await page.$('::-p-aria([name="Frame"][role="slider"])')).focus();
        await page.keyboard.press(frameKey);
      }
      await waitShown(page, shown);
    });
});

describe('the webcam', () => {
  let session;
  before(async () => {
    session = await openBrowser(fakeCamera);
  });
  after(() => session?.close());

  test('"Stop webcam" ends the camera\'s tracks, and the webcam starts again after it', async () => {
    const { page } = session;
    await session.open();
    await pressButton(page, 'Start webcam');
    await page.waitForFunction(() => window.mirrorPage.shown()?.webcamFrames >= 2);
    await page.evaluate(() => { window.cameraTracks = document.getElementById('camera').srcObject.getTracks(); });
    assert.deepEqual(await page.evaluate(() => window.cameraTracks.map((track) => track.readyState)), ['live']);
    await pressButton(page, 'Stop webcam');
    await page.waitForFunction(() => document.getElementById('webcam').textContent === 'Start webcam');
    assert.deepEqual(await page.evaluate(() => window.cameraTracks.map((track) => track.readyState)), ['ended']);
    assert.equal(await statusLine(page), 'Webcam stopped');
    const frames = await page.evaluate(() => window.mirrorPage.shown().webcamFrames);
    await pressButton(page, 'Start webcam');
    await page.waitForFunction((from) => window.mirrorPage.shown().webcamFrames >= from + 2, {}, frames);
    assert.equal(await page.$eval('#webcam', (button) => button.textContent), 'Stop webcam');
  });

  test('a second press while the browser asks for the camera opens no second camera', async () => {
    const { page } = session;
    await session.open();
    // The camera's answer held back until both presses are in.
    await page.evaluate(() => {
      const ask = navigator.mediaDevices.getUserMedia.bind(navigator.mediaDevices);
      window.cameraStreams = [];
      window.cameraAsks = [];
      navigator.mediaDevices.getUserMedia = async (constraints) => {
        const stream = await ask(constraints);
        window.cameraStreams.push(stream);
        await new Promise((resolve) => window.cameraAsks.push(resolve));
        return stream;
      };
    });
    await pressButton(page, 'Start webcam');
    await page.waitForFunction(() => window.cameraAsks.length === 1);
    await pressButton(page, 'Start webcam');
    await page.evaluate(() => window.cameraAsks.forEach((answer) => answer()));
    await page.waitForFunction(() => window.mirrorPage.shown()?.webcamFrames >= 2);
    await pressButton(page, 'Stop webcam');
    await page.waitForFunction(() => document.getElementById('webcam').textContent === 'Start webcam');
    const states = await page.evaluate(() => window.cameraStreams.map((stream) => stream.getTracks().map((track) => track.readyState)));
    assert.deepEqual(states, [['ended']]);
  });

  test('a recording\'s WebM carries its duration in its header', async () => {
    const { page } = session;
    await session.open();
    await pressButton(page, 'Start webcam');
    await page.waitForFunction(() => window.mirrorPage.shown()?.webcamFrames >= 2);
    await pressButton(page, 'Record');
    const started = await page.evaluate(() => window.mirrorPage.shown().webcamFrames);
    await page.waitForFunction((from) => window.mirrorPage.shown().webcamFrames >= from + 30, {}, started);
    const saved = await session.download(() => pressButton(page, 'Stop recording'));
    assert.equal(saved.name, 'webcam-mirror.webm');
    assert.equal(await errorLine(page), '');
    const file = join(work, saved.name);
    writeFileSync(file, saved.bytes);
    // ffprobe gives a Matroska file's duration from the Segment's Info only: N/A without it.
    const duration = (await run('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file])).toString().trim();
    assert.match(duration, /^\d+\.\d+$/);
    assert.ok(Number(duration) >= 0.5, `${duration} s recorded`);
  });
});
