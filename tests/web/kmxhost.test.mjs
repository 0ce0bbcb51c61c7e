// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page against kmxhost render under Wine, which renders through the module as a host does.
// A PNG saved by the page equals kmxhost's render of the same file byte for byte. A clip saved
// by the page keeps its size, rate, frame count and audio; its frames equal kmxhost's render of
// the page's decoded frames exactly before encoding, and kmxhost's render of ffmpeg's decoded
// clip within the 4:2:0 codec's loss after it.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { openBrowser, run } from './browser.mjs';
import { chooseFile, firstDifference, lastFrame, pngPixels, pressButton, setChecked, typeNumber, waitShown } from './page.mjs';

const wineRun = process.env.MIRROR_WINE_RUN, kmxhost = process.env.MIRROR_KMXHOST;
const work = mkdtempSync(join(tmpdir(), 'mirror-kmxhost-'));
after(() => rmSync(work, { recursive: true, force: true }));

const ffmpeg = (args, input) => run('ffmpeg', ['-nostdin', '-loglevel', 'error', ...args], { input });
const kmx = (args, input) => run(wineRun, [kmxhost, 'render', ...args, '--quiet'], { input });
const winePath = (path) => `Z:${path}`;

function rgbOf(rgba) {
  const rgb = Buffer.alloc((rgba.length / 4) * 3);
  for (let p = 0, q = 0; p < rgba.length; p += 4, q += 3) {
    rgb[q] = rgba[p];
    rgb[q + 1] = rgba[p + 1];
    rgb[q + 2] = rgba[p + 2];
  }
  return rgb;
}

function bgrFromRgba(rgba) {
  const bgr = rgbOf(rgba);
  for (let q = 0; q < bgr.length; q += 3) [bgr[q], bgr[q + 2]] = [bgr[q + 2], bgr[q]];
  return bgr;
}

function psnr(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += (a[i] - b[i]) ** 2;
  return sum === 0 ? Infinity : 10 * Math.log10((255 * 255 * a.length) / sum);
}

describe('PNG pictures', () => {
  let session;
  const picture = join(work, 'picture.png');
  before(async () => {
    await ffmpeg(['-f', 'lavfi', '-i', 'testsrc2=s=320x240', '-frames:v', '1', '-vf', 'scale=321:241:flags=neighbor', '-pix_fmt', 'rgb24', picture]);
    session = await openBrowser();
    await session.open();
  });
  after(() => session?.close());

  // [vertical, band size]
  for (const [vertical, size] of [[true, 37], [false, 10], [true, 2], [false, 100], [true, 71]])
    test(`${vertical ? 'vertical' : 'horizontal'} bands of ${size}: the page's PNG is kmxhost render's`, async () => {
      const { page } = session;
      await chooseFile(page, picture);
      await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('picture.png: 321×241'));
      await setChecked(page, 'Vertical bands', vertical);
      await typeNumber(page, 'Band size in pixels', size);
      await waitShown(page, { kind: 'picture', vertical, size });
      const saved = pngPixels((await session.download(() => pressButton(page, 'Save PNG'))).bytes);
      const out = join(work, `render-${vertical ? 'v' : 'h'}${size}`);
      await kmx([winePath(picture), '--frames', '1', '--out', winePath(out), '--key', `0:${vertical ? 'v' : 'h'}:${size}`]);
      const rendered = pngPixels(readFileSync(join(out, 'frame-0000.png')));
      assert.deepEqual([saved.width, saved.height], [321, 241]);
      assert.equal(firstDifference(rgbOf(saved.rgba), rgbOf(rendered.rgba)), null);
    });
});

// The page saves H.264 in MP4 where the browser encodes H.264, and VP9 in WebM (with the audio
// in Opus) where it does not, which ?save=webm stands in for.
for (const [container, query, codec] of [['mp4', '', 'h264'], ['webm', '?save=webm', 'vp9']])
describe(`a clip saved as ${container}`, () => {
  const WIDTH = 640, HEIGHT = 360, FRAMES = 50;
  const dir = join(work, container), clip = join(dir, 'clip.mp4');
  let session, saved;
  before(async () => {
    mkdirSync(dir);
    await ffmpeg(['-f', 'lavfi', '-i', `testsrc2=s=${WIDTH}x${HEIGHT}:r=25:d=2`, '-f', 'lavfi', '-i', 'sine=f=440:d=2',
      '-c:v', 'libx264', '-pix_fmt', 'yuv420p', '-colorspace', 'smpte170m', '-color_primaries', 'smpte170m',
      '-color_trc', 'smpte170m', '-color_range', 'tv', '-c:a', 'aac', '-shortest', clip]);
    session = await openBrowser();
    await session.open(query);
    const { page } = session;
    await chooseFile(page, clip);
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('clip.mp4: 640×360'));
    await setChecked(page, 'Vertical bands', false);
    await typeNumber(page, 'Band size at start in pixels', 10);
    await typeNumber(page, 'Band size at end in pixels', 70);
  });
  after(() => session?.close());

  // [frame, its band size between the keys 0 -> 10 and 49 -> 70]
  for (const [frame, size] of [[0, 10], [17, 31], [49, 70]])
    test(`frame ${frame} before encoding is kmxhost render of the page's decoded frame (band size ${size})`, async () => {
      const { page } = session;
      const slider = await page.$('::-p-aria([name="Frame"][role="slider"])');
      await slider.focus();
      await page.keyboard.press('Home');
      for (let i = 0; i < frame; ++i) await page.keyboard.press('ArrowRight');
      await waitShown(page, { kind: 'clip', index: frame });
      const shown = await lastFrame(page);
      assert.equal(shown.size, size);
      const rendered = await kmx(['--raw', `${WIDTH}x${HEIGHT}`, '--key', `0:h:${size}`], bgrFromRgba(shown.input));
      assert.equal(firstDifference(bgrFromRgba(shown.output), rendered), null);
    });

  test('the saved clip keeps size, frame rate, frame count and audio', async () => {
    const { page } = session;
    const download = await session.download(() => pressButton(page, 'Save clip'));
    assert.equal(download.name, `clip-mirror.${container}`);
    saved = join(dir, download.name);
    writeFileSync(saved, download.bytes);
    const probe = JSON.parse((await run('ffprobe', ['-v', 'error', '-count_frames', '-show_entries',
      'stream=codec_type,codec_name,width,height,r_frame_rate,nb_read_frames', '-of', 'json', saved])).toString());
    const video = probe.streams.find((s) => s.codec_type === 'video');
    assert.deepEqual([video.codec_name, video.width, video.height, video.r_frame_rate, Number(video.nb_read_frames)],
      [codec, WIDTH, HEIGHT, '25/1', FRAMES]);
    assert.ok(probe.streams.some((s) => s.codec_type === 'audio'), 'an audio stream');
    assert.match(await page.$eval('#status', (line) => line.textContent), /with audio/);
  });

  // All three planes: a page that swapped U and V, or wrote V at U's place, keeps its luma.
  test('its frames are kmxhost render of the clip within the codec loss (PSNR >= 35 dB luma, 30 dB chroma)', async (t) => {
    assert.ok(saved, 'the clip was saved');
    const frameBytes = WIDTH * HEIGHT * 3;
    const decoded = await ffmpeg(['-i', clip, '-f', 'rawvideo', '-pix_fmt', 'bgr24', '-']);
    const rendered = await kmx(['--raw', `${WIDTH}x${HEIGHT}`, '--key', '0:h:10', '--key', `${FRAMES - 1}:h:70`], decoded);
    assert.equal(rendered.length, frameBytes * FRAMES);
    const planesOf = async (args, input) => {
      const yuv = await ffmpeg([...args, '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-'], input);
      const luma = WIDTH * HEIGHT, chroma = luma / 4, size = luma + 2 * chroma;
      return (n) => ({
        y: yuv.subarray(n * size, n * size + luma),
        u: yuv.subarray(n * size + luma, n * size + luma + chroma),
        v: yuv.subarray(n * size + luma + chroma, (n + 1) * size),
      });
    };
    const expected = await planesOf(['-f', 'rawvideo', '-pix_fmt', 'bgr24', '-s', `${WIDTH}x${HEIGHT}`, '-i', '-'], rendered);
    const got = await planesOf(['-i', saved]);
    for (const n of [0, 12, 25, 37, 49]) {
      const db = Object.fromEntries(['y', 'u', 'v'].map((plane) => [plane, psnr(got(n)[plane], expected(n)[plane])]));
      const said = `frame ${n}: PSNR ${Object.entries(db).map(([plane, value]) => `${plane} ${value.toFixed(1)}`).join(', ')} dB`;
      t.diagnostic(said);
      assert.ok(db.y >= 35 && db.u >= 30 && db.v >= 30, said);
    }
  });
});
