// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Clips of the shapes real cameras and editors write, each opened in the page, previewed and
// saved: a phone's rotation tag, non-square pixels (and both), a first frame after time 0, an
// odd size and a variable frame rate. The preview's input is ffmpeg's own reading of the clip,
// the saved file keeps the clip's shape, and every saved frame is the native engine at that
// frame's band size on ffmpeg's reading, in all three planes.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { nativeRender, openBrowser } from './browser.mjs';
import { ffmpeg, i420Frames, i420FromRgba, meanRgbDifference, probe, psnr, rgbaFrames } from './ffmpeg.mjs';
import { chooseFile, errorLine, lastFrame, pressButton, setChecked, typeNumber, waitShown } from './page.mjs';

const reference = process.env.MIRROR_ENGINE_REFERENCE;
const work = mkdtempSync(join(tmpdir(), 'mirror-shapes-'));
after(() => rmSync(work, { recursive: true, force: true }));

const source = (size, extra = []) => ['-f', 'lavfi', '-i', `testsrc2=s=${size}:r=25:d=2`, ...extra, '-c:v', 'libx264', '-pix_fmt', 'yuv420p'];
const base = join(work, 'base.mp4'), withAudio = join(work, 'with-audio.mp4');

// The clip at `from` with its track's matrix mirrored left to right (ffmpeg 5.1 writes no such
// tag): tkhd's matrix starts 48 bytes into the box, 60 in a version 1 box.
function mirroredByItsTag(from, to) {
  const bytes = readFileSync(from);
  const box = bytes.indexOf('tkhd') - 4;
  if (box < 0) throw new Error(`${from} has no tkhd box`);
  bytes.writeInt32BE(-0x10000, box + (bytes[box + 8] === 1 ? 60 : 48));
  writeFileSync(to, bytes);
}

// [file, how ffmpeg makes it, upright size, display size, saved sample aspect, or else the line
// the page refuses it with, on opening it or at the latest on saving it; the page's query]
const SHAPES = [
  ['rotated-90.mp4', ['-i', base, '-c', 'copy', '-metadata:s:v:0', 'rotate=90'], [180, 320], [180, 320], '1:1'],
  ['rotated-180.mp4', ['-i', base, '-c', 'copy', '-metadata:s:v:0', 'rotate=180'], [320, 180], [320, 180], '1:1'],
  ['rotated-270.mp4', ['-i', base, '-c', 'copy', '-metadata:s:v:0', 'rotate=270'], [180, 320], [180, 320], '1:1'],
  ['mirrored.mp4', (to) => mirroredByItsTag(base, to), [320, 180], [320, 180],
    /^mirrored\.mp4: the clip is tagged to be shown mirrored, which this page does not do$/],
  // 320×180 for a second, then 240×136: the second part's parameter sets come in its packets.
  ['resized.mp4', async (to) => {
    const parts = [['320x180', 'first.ts'], ['240x136', 'second.ts']].map(([size, name]) => [size, join(work, name)]);
    for (const [size, part] of parts) await ffmpeg([...source(size, ['-t', '1']), '-bsf:v', 'h264_mp4toannexb', part]);
    await ffmpeg(['-i', `concat:${parts.map(([, part]) => part).join('|')}`, '-c', 'copy', to]);
  }, [320, 180], [320, 180], /^Saving failed: the frame at 1\.00 s is 240×136 in a clip of 320×180; the page takes clips of one size$/],
  ['wide-pixels.mp4', source('320x180', ['-vf', 'setsar=2']), [320, 180], [640, 180], '2:1'],
  // WebM keeps the pixel aspect in its display size, not as MP4 does.
  ['wide-pixels-to-webm.mp4', ['-i', join(work, 'wide-pixels.mp4'), '-c', 'copy'], [320, 180], [640, 180], '2:1', '?save=webm'],
  // A phone's clip of wide pixels: turned upright, its pixels are tall.
  ['rotated-wide.mp4', ['-i', join(work, 'wide-pixels.mp4'), '-c', 'copy', '-metadata:s:v:0', 'rotate=90'], [180, 320], [180, 640], '1:2'],
  ['late-start.mp4', ['-i', withAudio, '-c', 'copy', '-output_ts_offset', '1'], [320, 180], [320, 180], '1:1'],
  // H.264 in 4:2:0 has even sides only: an odd size comes as VP9, from RGB cut to size.
  ['odd-size.webm', ['-f', 'lavfi', '-i', 'testsrc2=s=322x182:r=25:d=2', '-vf', 'format=rgb24,crop=321:181:0:0', '-c:v', 'libvpx-vp9',
    '-pix_fmt', 'yuv420p'], [321, 181], [321, 181], '1:1'],
  // 25 frames a second, then 10: ffprobe's frame times are the yardstick.
  ['variable-rate.mp4', source('320x180', ['-vf', "settb=1/1000,setpts='if(lt(N,25),N/25,1+(N-25)/10)/TB'", '-fps_mode', 'passthrough',
    '-video_track_timescale', '1000']), [320, 180], [320, 180], '1:1'],
];
const START = 10, END = 70;

// Save clip's download; a save that fails fails with the page's error line rather than after
// the wait for a download that never comes.
async function saveClip(session) {
  const { page } = session;
  const download = session.download(() => pressButton(page, 'Save clip'));
  const failed = page.waitForFunction(() => !document.getElementById('error').hidden, { timeout: 0 }).then(() => errorLine(page));
  download.catch(() => {});
  failed.catch(() => {});
  const first = await Promise.race([download, failed.then((line) => ({ line }))]);
  if (first.line !== undefined) throw new Error(`the save failed: ${first.line}`);
  return first;
}

describe('clip shapes', () => {
  let session, query = '';
  before(async () => {
    await ffmpeg([...source('320x180'), base]);
    await ffmpeg([...source('320x180', ['-f', 'lavfi', '-i', 'sine=f=440:d=2']), '-c:a', 'aac', '-shortest', withAudio]);
    for (const [name, make] of SHAPES) await (typeof make === 'function' ? make(join(work, name)) : ffmpeg([...make, join(work, name)]));
    session = await openBrowser();
    await session.open();
  });
  after(() => session?.close());

  for (const [name, , [width, height], [displayWidth, displayHeight], aspect, asked = ''] of SHAPES.filter((shape) => typeof shape[4] === 'string'))
    test(`${name}: previewed upright at ${width}×${height} shown ${displayWidth}×${displayHeight}, saved frame by frame${asked && ` (${asked})`}`, async (t) => {
      const { page } = session;
      if (asked !== query) await session.open(query = asked);
      const clip = join(work, name);
      const theirs = await rgbaFrames(clip, width, height);
      const frames = theirs.length;
      await chooseFile(page, clip);
      await page.waitForFunction((name) => document.getElementById('status').textContent.startsWith(`${name}: `) &&
        !/…$/.test(document.getElementById('status').textContent), {}, name);
      assert.equal(await errorLine(page), '');
      assert.match(await page.$eval('#status', (line) => line.textContent), new RegExp(`^${name}: ${width}×${height}\\b.*, ${frames} frames`));
      // Vertical bands: on a clip turned the wrong way they would run along the picture.
      await setChecked(page, 'Vertical bands', true);
      await typeNumber(page, 'Band size at start in pixels', START);
      await typeNumber(page, 'Band size at end in pixels', END);
      await waitShown(page, { kind: 'clip', file: name, index: 0, vertical: true, width, height });

      const shown = await lastFrame(page);
      const mean = meanRgbDifference(shown.input, theirs[0]);
      t.diagnostic(`frame 0: ${mean.toFixed(2)} levels from ffmpeg's reading`);
      assert.ok(mean < 1, `frame 0 is ${mean.toFixed(2)} levels from ffmpeg's reading`);
      const box = await page.$eval('#preview', (canvas) => [canvas.clientWidth, canvas.clientHeight]);
      assert.ok(Math.abs(box[0] / box[1] - displayWidth / displayHeight) < 0.02,
        `the preview is ${box.join('×')}, not at ${displayWidth}:${displayHeight}`);

      const download = await saveClip(session);
      // H.264 where this Chromium encodes the size, else VP9.
      assert.match(download.name, new RegExp(`^${name.replace(/\.\w+$/, '')}-mirror\\.(${asked ? 'webm' : 'mp4|webm'})$`));
      const saved = join(work, download.name);
      writeFileSync(saved, download.bytes);
      const [ours, mine] = [await probe(clip), await probe(saved)];
      assert.deepEqual([mine.video.width, mine.video.height, mine.video.sample_aspect_ratio ?? '1:1', mine.video.side_data_list],
        [width, height, aspect, undefined]);
      assert.equal(mine.times.length, frames);
      // Each frame at its own time, counted from the clip's first.
      const moved = mine.times.map((time, n) => [n, time, ours.times[n] - ours.times[0]]).filter(([, time, due]) => Math.abs(time - due) > 0.002);
      assert.deepEqual(moved.map(([n, time, due]) => `frame ${n} at ${time.toFixed(3)} s, not ${due.toFixed(3)} s`), []);
      assert.equal(!!mine.audio, !!ours.audio, 'an audio stream as the clip has');
      if (ours.audio) assert.ok(Math.abs(Number(mine.audio.start_time) - Number(mine.video.start_time)) < 0.05, 'audio starts with the video');

      const sizes = execFileSync(reference, ['--band-sizes', String(frames), String(START), String(END)]).toString().trim().split('\n').map(Number);
      const rendered = async (offset) => i420FromRgba(theirs.map((frame, n) =>
        nativeRender(reference, frame, width, height, 4, true, Math.min(100, Math.max(2, sizes[n] + offset)))), width, height);
      const [expected, smaller, larger] = [await rendered(0), await rendered(-1), await rendered(1)];
      const got = await i420Frames(saved, width, height);
      assert.equal(got.length, frames);
      const poor = [];
      const worst = { y: Infinity, u: Infinity, v: Infinity };
      let margin = Infinity;
      got.forEach((planes, n) => {
        for (const plane of ['y', 'u', 'v']) {
          const db = psnr(planes[plane], expected[n][plane]);
          worst[plane] = Math.min(worst[plane], db);
          if (db < 22) poor.push(`frame ${n} (band size ${sizes[n]}) ${plane}: ${db.toFixed(1)} dB`);
        }
        // Nearer its own band size than one pixel either way, where that is another picture.
        const own = psnr(planes.y, expected[n].y);
        for (const [other, offset] of [[smaller, -1], [larger, 1]]) {
          if (other[n].y.equals(expected[n].y)) continue;
          const db = psnr(planes.y, other[n].y);
          margin = Math.min(margin, own - db);
          if (db >= own) poor.push(`frame ${n}: ${db.toFixed(1)} dB from band size ${sizes[n] + offset}, ${own.toFixed(1)} dB from its own ${sizes[n]}`);
        }
      });
      t.diagnostic(`${download.name}: worst frames ${Object.entries(worst).map(([plane, db]) => `${plane} ${db.toFixed(1)}`).join(', ')} dB, luma ${margin.toFixed(1)} dB nearer its own band size than one either way`);
      assert.deepEqual(poor, []);
    });

  for (const [name, , , , refusal] of SHAPES.filter((shape) => shape[4] instanceof RegExp))
    test(`${name}: refused in one line that names the reason`, async () => {
      const { page } = session;
      if (query !== '') await session.open(query = '');
      await chooseFile(page, join(work, name));
      await page.waitForFunction((name) => !document.getElementById('error').hidden ||
        window.mirrorPage.shown()?.file === name, {}, name);
      let line = await errorLine(page);
      if (line === '') line = await saveClip(session).then(() => 'the clip saved', (error) => error.message.replace(/^the save failed: /, ''));
      assert.match(line, refusal);
    });
});
