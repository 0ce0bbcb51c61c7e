// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page in Chromium as a person uses it, against the native engine: a JPEG and a translucent
// PNG opened with the file chooser and saved, the webcam (Chromium's fake camera) with a still,
// files the page must refuse with one line, and not one request to any host but the page's.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { nativeRender, openBrowser, run, withBrowser } from './browser.mjs';
import { rgbaFrames } from './ffmpeg.mjs';
import {
  chooseFile, errorLine, firstDifference, lastFrame, pngPixels, pressButton, setChecked, typeNumber, waitShown,
} from './page.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
// fast-png is an ES module: imported by its path, which the page's npm folder resolves.
const { encode } = await import(pathToFileURL(require.resolve('fast-png')).href);
const reference = process.env.MIRROR_ENGINE_REFERENCE;

const work = mkdtempSync(join(tmpdir(), 'mirror-page-'));
after(() => rmSync(work, { recursive: true, force: true }));

// A translucent PNG: every alpha level, over colours that differ from pixel to pixel.
function translucentPng(width, height) {
  const data = new Uint8Array(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    data[i * 4] = (i * 37) & 255;
    data[i * 4 + 1] = (i * 11 + 5) & 255;
    data[i * 4 + 2] = (i * 3) & 255;
    data[i * 4 + 3] = i & 255;
  }
  return encode({ width, height, data, channels: 4, depth: 8 });
}

describe('pictures', () => {
  let session;
  before(async () => {
    session = await openBrowser();
    await session.open();
  });
  after(() => session?.close());

  // [file, vertical, band size]
  const CASES = [['photo.jpg', true, 37], ['photo.jpg', false, 10], ['photo.webp', true, 20], ['translucent.png', true, 3],
    ['translucent.png', false, 70]];
  before(async () => {
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=321x241', '-frames:v', '1', '-q:v', '3', join(work, 'photo.jpg')]);
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=200x120', '-frames:v', '1', '-c:v', 'libwebp',
      join(work, 'photo.webp')]);
    writeFileSync(join(work, 'translucent.png'), translucentPng(97, 61));
  });

  for (const [name, vertical, size] of CASES)
    test(`${name}, ${vertical ? 'vertical' : 'horizontal'} bands of ${size}: the saved PNG is the engine on the saved original`, async () => {
      const { page } = session;
      await chooseFile(page, join(work, name));
      await page.waitForFunction((name) => document.getElementById('status').textContent.startsWith(`${name}: `) &&
        !document.getElementById('status').textContent.endsWith('opening…'), {}, name);
      await setChecked(page, 'Vertical bands', vertical);
      await typeNumber(page, 'Band size in pixels', size);
      await waitShown(page, { kind: 'picture', file: name, vertical, size });
      const saved = pngPixels((await session.download(() => pressButton(page, 'Save PNG'))).bytes);
      const original = pngPixels((await session.download(() => pressButton(page, 'Save original PNG'))).bytes);
      assert.equal(saved.channels, 4);
      const expected = nativeRender(reference, original.rgba, original.width, original.height, 4, vertical, size);
      assert.equal(firstDifference(saved.rgba, expected), null);
      if (name.endsWith('.png')) {
        // The original is the file's own pixels, alpha and all: nothing premultiplied them.
        const own = pngPixels(translucentPng(97, 61));
        assert.equal(firstDifference(original.rgba, own.rgba), null);
      }
    });
});

describe('files the page refuses', () => {
  let session;
  before(async () => {
    session = await openBrowser();
    await session.open();
    const good = translucentPng(40, 30);
    writeFileSync(join(work, 'good.png'), good);
    writeFileSync(join(work, 'truncated.png'), good.subarray(0, good.length >> 1));
    writeFileSync(join(work, 'notes.mp4'), 'These are notes, not a clip.\n');
    // A header that claims more pixels than the engine takes; no pixel data.
    const huge = Buffer.from(good.subarray(0, 33));
    huge.writeUInt32BE(30000, 16);
    huge.writeUInt32BE(30000, 20);
    writeFileSync(join(work, 'huge.png'), huge);
    // A real JPEG whose frame header claims 40000×20000.
    const jpeg = join(work, 'small.jpg');
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=64x48', '-frames:v', '1', jpeg]);
    const big = readFileSync(jpeg);
    for (let at = 2; at < big.length;) {
      const marker = big[at + 1];
      if (marker === 0xc0 || marker === 0xc1 || marker === 0xc2) {
        big.writeUInt16BE(20000, at + 5);
        big.writeUInt16BE(40000, at + 7);
        break;
      }
      at += 2 + big.readUInt16BE(at + 2);
    }
    writeFileSync(join(work, 'huge.jpg'), big);
    // MPEG-4 Visual (ffmpeg's mpeg4) in MP4: a real clip, in a codec browsers do not decode.
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=160x90:r=25:d=1', '-c:v', 'mpeg4',
      join(work, 'mpeg4.mp4')]);
  });
  after(() => session?.close());

  // [file, what the line must say]
  const CASES = [
    ['truncated.png', /^truncated\.png: the PNG is damaged/],
    ['notes.mp4', /^notes\.mp4: not a picture or clip this page opens/],
    ['huge.png', /^huge\.png: 30000×30000 \(900 megapixels\) is too large/],
    ['huge.jpg', /^huge\.jpg: 40000×20000 is too large: the engine takes sides of at most 32767 pixels/],
    ['mpeg4.mp4', /^mpeg4\.mp4: this browser cannot decode the clip's video/],
  ];
  for (const [name, line] of CASES)
    test(`${name} gives one line, and a good picture opens after it`, async () => {
      const { page } = session;
      await chooseFile(page, join(work, name));
      await page.waitForFunction(() => !document.getElementById('error').hidden);
      assert.match(await errorLine(page), line);
      await chooseFile(page, join(work, 'good.png'));
      await page.waitForFunction(() => document.getElementById('status').textContent === 'good.png: 40×30 PNG with alpha');
      await waitShown(page, { kind: 'picture', file: 'good.png', width: 40, height: 30 });
      assert.equal(await errorLine(page), '');
    });
});

describe('the webcam', () => {
  test("Chromium's fake camera through the effect: the preview and a still are the engine's output", async () => {
    await withBrowser({
      extraArgs: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
      permissions: ['camera'],
    }, async (session) => {
      const { page } = session;
      await session.open();
      await setChecked(page, 'Vertical bands', true);
      await typeNumber(page, 'Band size in pixels', 24);
      await pressButton(page, 'Start webcam');
      // Some frames in: the loop runs frame after frame, not once.
      await page.waitForFunction(() => window.mirrorPage.shown()?.webcamFrames >= 5);
      const still = pngPixels((await session.download(() => pressButton(page, 'Take still (PNG)'))).bytes);
      const frame = await lastFrame(page, 'still');
      assert.equal(frame.size, 24);
      assert.deepEqual([still.width, still.height], [frame.width, frame.height]);
      const expected = nativeRender(reference, frame.input, frame.width, frame.height, 4, true, 24);
      assert.equal(firstDifference(still.rgba, expected), null);
      // The fake camera's picture moves and is not mirror-symmetric: the effect changed it.
      assert.notEqual(firstDifference(frame.input, expected), null);
    });
  });

  test('Record while the effect runs saves a WebM of the preview', async () => {
    await withBrowser({
      extraArgs: ['--use-fake-device-for-media-stream', '--use-fake-ui-for-media-stream'],
      permissions: ['camera'],
    }, async (session) => {
      const { page } = session;
      await session.open();
      await pressButton(page, 'Start webcam');
      await page.waitForFunction(() => window.mirrorPage.shown()?.webcamFrames >= 2);
      await pressButton(page, 'Record');
      const recording = await page.evaluate(() => window.mirrorPage.shown().webcamFrames);
      await page.waitForFunction((from) => window.mirrorPage.shown().webcamFrames >= from + 30, {}, recording);
      const saved = await session.download(() => pressButton(page, 'Stop recording'));
      const file = join(work, saved.name);
      writeFileSync(file, saved.bytes);
      const frames = Number((await run('ffprobe', ['-v', 'error', '-count_frames', '-select_streams', 'v:0', '-show_entries',
        'stream=nb_read_frames', '-of', 'csv=p=0', file])).toString().trim());
      assert.match(saved.name, /\.webm$/);
      assert.ok(frames >= 5, `${frames} frames recorded`);
    });
  });

  test('a camera the browser refuses gives one line', async () => {
    await withBrowser({ extraArgs: ['--use-fake-device-for-media-stream', '--deny-permission-prompts'] }, async (session) => {
      const { page } = session;
      await session.open();
      await pressButton(page, 'Start webcam');
      await page.waitForFunction(() => !document.getElementById('error').hidden);
      assert.match(await errorLine(page), /^Webcam: /);
    });
  });
});

describe('offline', () => {
  test('every request of the page and its worker goes to the page\'s own server', async () => {
    const clip = join(work, 'offline.mp4');
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=320x180:r=25:d=1', '-f', 'lavfi',
      '-i', 'sine=d=1', '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-c:a', 'aac', '-shortest', clip]);
    writeFileSync(join(work, 'offline.png'), translucentPng(64, 48));
    await withBrowser({}, async (session) => {
      const { page, site, requests } = session;
      await session.open();
      await chooseFile(page, join(work, 'offline.png'));
      await waitShown(page, { kind: 'picture', width: 64 });
      await session.download(() => pressButton(page, 'Save PNG'));
      await chooseFile(page, clip);
      await waitShown(page, { kind: 'clip', width: 320 });
      await pressButton(page, 'Play');
      await page.waitForFunction(() => window.mirrorPage.lastPlay);
      const saved = await session.download(() => pressButton(page, 'Save clip'));
      assert.match(saved.name, /^offline-mirror\.(mp4|webm)$/);
      // Both logs hold the engine's module, fetched by the worker: the page's log sees the
      // worker's requests too.
      assert.ok(requests.some((url) => url.endsWith('/mirror-simd.wasm')), requests.join(' '));
      assert.ok(site.requests.some(({ url }) => url === '/mirror-simd.wasm'));
      const elsewhere = requests.filter((url) => !url.startsWith(site.url) && !url.startsWith('blob:') && !url.startsWith('data:'));
      assert.deepEqual(elsewhere, []);
      assert.deepEqual(site.requests.filter(({ host }) => host !== new URL(site.url).host), []);
    });
  });
});

describe('saving a clip', () => {
  test('Cancel stops the save part way, and the next save runs to the end', async () => {
    const clip = join(work, 'long.mp4');
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=640x360:r=25:d=12', '-c:v', 'libx264',
      '-pix_fmt', 'yuv420p', clip]);
    await withBrowser({}, async (session) => {
      const { page } = session;
      await session.open();
      await chooseFile(page, clip);
      await waitShown(page, { kind: 'clip', index: 0 });
      await pressButton(page, 'Save clip');
      // The bar counts frames done out of all.
      await page.waitForFunction(() => /^([1-9]\d*) \/ 300 frames$/.test(document.getElementById('progress-label').textContent));
      await pressButton(page, 'Cancel');
      await page.waitForFunction(() => document.getElementById('status').textContent === 'Saving cancelled');
      assert.equal(await page.$eval('#progress', (bar) => bar.hidden), true);
      assert.equal(await errorLine(page), '');
      const saved = await session.download(() => pressButton(page, 'Save clip'));
      assert.equal(saved.name, 'long-mirror.mp4');
      assert.equal(await page.$eval('#progress-label', (label) => label.textContent), '300 / 300 frames');
    });
  });
});

describe('both modules', () => {
  test('a clip frame comes out of the scalar module as out of the SIMD one, its conversion to RGBA and the effect', async () => {
    const clip = join(work, 'modules.mp4');
    await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=322x182:r=25:d=1', '-c:v', 'libx264',
      '-pix_fmt', 'yuv420p', '-colorspace', 'bt709', clip]);
    const frames = [];
    for (const flavour of ['simd', 'scalar']) {
      await withBrowser({}, async (session) => {
        const { page } = session;
        assert.equal(await session.open(`?engine=${flavour}`), flavour);
        await chooseFile(page, clip);
        await setChecked(page, 'Vertical bands', true);
        await waitShown(page, { kind: 'clip', index: 0, vertical: true });
        frames.push(await lastFrame(page));
      });
    }
    assert.equal(firstDifference(frames[0].input, frames[1].input), null);
    assert.equal(firstDifference(frames[0].output, frames[1].output), null);
  });
});

describe('colour', () => {
  let session;
  before(async () => {
    session = await openBrowser();
    await session.open();
  });
  after(() => session?.close());

  // [file, encoder arguments, matrix ffmpeg writes and reads with, what the page must say]
  const CASES = [
    ['bt601.mp4', ['-c:v', 'libx264', '-colorspace', 'smpte170m'], 'bt601', 'BT.601'],
    ['bt709.mp4', ['-c:v', 'libx264', '-colorspace', 'bt709'], 'bt709', 'BT.709'],
    // PAL's tag: BT.601's matrix under another name.
    ['bt470bg.mp4', ['-c:v', 'libx264', '-colorspace', 'bt470bg'], 'bt601', 'BT.601'],
    ['untagged.mp4', ['-c:v', 'libx264'], 'bt601', 'BT.601 (untagged)'],
    ['untagged.webm', ['-c:v', 'libvpx-vp9'], 'bt601', 'BT.601 (untagged)'],
  ];
  for (const [name, encoder, matrix, said] of CASES)
    test(`${name}: the page reads it as ${said}, within a level of ffmpeg's own reading`, async () => {
      const clip = join(work, name);
      await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc2=s=320x180:r=25:d=1', '-vf',
        `scale=out_color_matrix=${matrix}:out_range=tv`, '-pix_fmt', 'yuv420p', ...encoder, clip]);
      const { page } = session;
      await chooseFile(page, clip);
      await page.waitForFunction((name) => document.getElementById('status').textContent.startsWith(`${name}: 320×180`), {}, name);
      assert.match(await page.$eval('#status', (line) => line.textContent), new RegExp(`, ${said.replace(/[().]/g, '\\$&')}, `));
      await waitShown(page, { kind: 'clip', file: name, index: 0 });
      const frame = await lastFrame(page);
      const theirs = await run('ffmpeg', ['-nostdin', '-loglevel', 'error', '-i', clip, '-frames:v', '1', '-vf',
        `scale=in_color_matrix=${matrix}:in_range=tv`, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-']);
      let sum = 0;
      for (let i = 0; i < theirs.length; ++i) if (i % 4 !== 3) sum += Math.abs(theirs[i] - frame.input[i]);
      const mean = sum / ((theirs.length / 4) * 3);
      // The other matrix is 6 to 9 levels off on average on testsrc2's bars (seen when the
      // test read with the wrong one); chroma filtering and rounding well under one.
      assert.ok(mean < 1, `mean difference ${mean.toFixed(2)} levels`);
      // Every channel of every pixel, against swscale's exact path: the saturated bars are where
      // a coefficient a little off shows, by two levels or more, while the mean stays under one.
      const [exact] = await rgbaFrames(clip, 320, 180, matrix, 1);
      const off = [0, 0, 0];
      for (let i = 0; i < exact.length; ++i) if (i % 4 !== 3) off[i % 4] = Math.max(off[i % 4], Math.abs(exact[i] - frame.input[i]));
      assert.ok(off.every((d) => d <= 1), `at most ${off.join(' ')} levels off (R G B)`);
    });
});

describe('keyboard, labels and dropping', () => {
  test('a dropped picture opens; every control has a name and Tab reaches each in order', async () => {
    await withBrowser({}, async (session) => {
      const { page } = session;
      await session.open();
      const picture = join(work, 'dropped.png');
      writeFileSync(picture, translucentPng(50, 40));
      const data = { items: [], files: [picture], dragOperationsMask: 1 };
      const point = { x: 300, y: 300 };
      await page.mouse.dragEnter(point, data);
      await page.mouse.dragOver(point, data);
      await page.mouse.drop(point, data);
      await waitShown(page, { kind: 'picture', file: 'dropped.png', width: 50 });

      const controls = [];
      const walk = (node) => {
        if (['button', 'checkbox', 'slider', 'spinbutton', 'textbox', 'combobox'].includes(node.role)) controls.push(node);
        (node.children ?? []).forEach(walk);
      };
      walk(await page.accessibility.snapshot());
      assert.deepEqual(controls.filter((node) => !node.name), []);
      const names = controls.map((node) => node.name);
      for (const name of ['Open picture or clip…', 'Start webcam', 'Vertical bands', 'Band size', 'Band size in pixels',
        'Show the original (before)', 'Save PNG', 'Save original PNG'])
        assert.ok(names.includes(name), `${name} among ${names.join(', ')}`);

      // Tab from the top of the page, through every control of a picture, in reading order.
      await page.evaluate(() => document.activeElement?.blur());
      const order = [];
      for (let i = 0; i < 8; ++i) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(() => document.activeElement.id));
      }
      assert.deepEqual(order, ['file', 'webcam', 'vertical', 'size', 'size-number', 'original', 'save-result', 'save-original']);
    });
  });
});
