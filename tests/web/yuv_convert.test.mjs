// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page's YUV conversions, in its worker in Chromium, against ffmpeg's swscale on its exact
// path: a clip frame's 4:2:0 planes in both layouts decoders hand out (I420, and NV12 as
// hardware decoders give it), with both matrices, to RGBA and back to I420. The frame is
// blocks of saturated and middling colours, where a coefficient a little off moves a channel
// by more than a level, and rows padded past their width as decoders pad them.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { openBrowser } from './browser.mjs';
import { EXACT, ffmpeg, i420Bytes, planesOf } from './ffmpeg.mjs';

const WIDTH = 96, HEIGHT = 64, BLOCK = 8, PAD = 24;
const CHROMA = [16, 40, 90, 128, 166, 216, 240];

// Y per pixel from a hash, U and V flat over each block of 8×8, through every pair of CHROMA.
function fixture() {
  const cw = WIDTH >> 1, ch = HEIGHT >> 1;
  const frame = Buffer.alloc(i420Bytes(WIDTH, HEIGHT));
  const { y, u, v } = planesOf(frame, WIDTH, HEIGHT);
  for (let row = 0; row < HEIGHT; ++row)
    for (let x = 0; x < WIDTH; ++x) y[row * WIDTH + x] = 16 + ((row * 7919 + x * 104729) % 220);
  for (let row = 0; row < ch; ++row)
    for (let x = 0; x < cw; ++x) {
      const block = Math.floor(row / (BLOCK / 2)) * (WIDTH / BLOCK) + Math.floor(x / (BLOCK / 2));
      u[row * cw + x] = CHROMA[block % CHROMA.length];
      v[row * cw + x] = CHROMA[Math.floor(block / CHROMA.length) % CHROMA.length];
    }
  return frame;
}

// The planes in a decoder's layout, each row PAD bytes longer than it holds.
function laidOut(frame, format) {
  const { y, u, v } = planesOf(frame, WIDTH, HEIGHT);
  const cw = WIDTH >> 1, ch = HEIGHT >> 1, lumaStride = WIDTH + PAD;
  const rows = (plane, width, stride) => Buffer.concat([...Array(plane.length / width).keys()].map((r) =>
    Buffer.concat([plane.subarray(r * width, (r + 1) * width), Buffer.alloc(stride - width, 0x55)])));
  const luma = rows(y, WIDTH, lumaStride);
  if (format === 'I420') {
    const stride = cw + PAD;
    return {
      data: Buffer.concat([luma, rows(u, cw, stride), rows(v, cw, stride)]),
      layout: [{ offset: 0, stride: lumaStride }, { offset: luma.length, stride }, { offset: luma.length + ch * stride, stride }],
    };
  }
  const interleaved = Buffer.alloc(cw * 2 * ch);
  for (let i = 0; i < cw * ch; ++i) [interleaved[2 * i], interleaved[2 * i + 1]] = [u[i], v[i]];
  const stride = cw * 2 + PAD;
  return {
    data: Buffer.concat([luma, rows(interleaved, cw * 2, stride)]),
    layout: [{ offset: 0, stride: lumaStride }, { offset: luma.length, stride }],
  };
}

// The largest difference per channel, and where the first of that size is.
function largest(a, b, channels) {
  assert.equal(a.length, b.length);
  const worst = new Array(channels).fill(0), at = new Array(channels).fill(-1);
  for (let i = 0; i < a.length; ++i) {
    const c = i % channels;
    const d = Math.abs(a[i] - b[i]);
    if (d > worst[c]) [worst[c], at[c]] = [d, Math.floor(i / channels)];
  }
  return { worst, at };
}

describe('YUV conversions against swscale', () => {
  let session;
  before(async () => {
    session = await openBrowser();
    await session.open();
  });
  after(() => session?.close());

  const frame = fixture();
  // [layout, matrix]
  for (const format of ['I420', 'NV12'])
    for (const matrix of ['bt601', 'bt709'])
      test(`${format}, ${matrix}: to RGBA and back to I420 within a level of swscale, every channel of every pixel`, async (t) => {
        const { data, layout } = laidOut(frame, format);
        const answer = await session.page.evaluate((...args) => window.mirrorPage.renderYuv(...args),
          data.toString('base64'), layout, format, WIDTH, HEIGHT, matrix, false, 100);
        const [input, output, yuv] = ['input', 'output', 'yuv'].map((key) => Buffer.from(answer[key], 'base64'));

        const rgba = await ffmpeg(['-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-s', `${WIDTH}x${HEIGHT}`, '-i', '-', '-vf',
          `scale=in_color_matrix=${matrix}:in_range=tv:flags=${EXACT}`, '-f', 'rawvideo', '-pix_fmt', 'rgba', '-'], frame);
        const toRgba = largest(input, rgba, 4);
        t.diagnostic(`to RGBA: at most ${toRgba.worst.join(' ')} levels (R G B A)`);
        assert.ok(toRgba.worst.every((d) => d <= 1), `to RGBA: ${toRgba.worst.join(' ')} levels at most (R G B A), first at pixels ${toRgba.at.join(' ')}`);

        // From the page's own result: the conversion back alone. swscale gives full-size chroma
        // here, and the page's chroma sample is the mean of its four.
        const full = await ffmpeg(['-f', 'rawvideo', '-pix_fmt', 'rgba', '-s', `${WIDTH}x${HEIGHT}`, '-i', '-', '-vf',
          `scale=out_color_matrix=${matrix}:out_range=tv:flags=${EXACT}`, '-f', 'rawvideo', '-pix_fmt', 'yuv444p', '-'], output);
        const area = WIDTH * HEIGHT, cw = WIDTH >> 1, ch = HEIGHT >> 1;
        const meanOfFour = (plane) => Buffer.from([...Array(cw * ch).keys()].map((i) => {
          const at = 2 * Math.floor(i / cw) * WIDTH + 2 * (i % cw);
          return Math.round((plane[at] + plane[at + 1] + plane[at + WIDTH] + plane[at + WIDTH + 1]) / 4);
        }));
        const theirs = { y: full.subarray(0, area), u: meanOfFour(full.subarray(area, 2 * area)), v: meanOfFour(full.subarray(2 * area)) };
        const ours = planesOf(yuv, WIDTH, HEIGHT);
        for (const plane of ['y', 'u', 'v']) {
          const { worst, at } = largest(ours[plane], theirs[plane], 1);
          t.diagnostic(`to I420: ${plane} at most ${worst[0]} levels`);
          assert.ok(worst[0] <= 1, `to I420: ${plane} ${worst[0]} levels off swscale at sample ${at[0]}`);
        }
      });
});
