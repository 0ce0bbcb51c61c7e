// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine as the page runs it, in its worker in Chromium, against the native engine, byte
// for byte: both WebAssembly modules, both directions, the page's RGBA frames and 24-bit ones
// (whose rows the engine pads), over sizes from one pixel to 1080p.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { after, before, describe, test } from 'node:test';

import { nativeRender, noise, openBrowser, withBrowser } from './browser.mjs';

const reference = process.env.MIRROR_ENGINE_REFERENCE;
const SIZES = [[1, 1], [2, 3], [17, 5], [321, 241], [1920, 1080]];
const BANDS = [2, 3, 10, 70, 100];
const PIXEL_BYTES = [4, 3];

// The pixels alone: the bytes that pad a 24-bit row to 4 are the engine's to leave as they are.
function pixelsOf(frame, width, height, pixelBytes) {
  const stride = (width * pixelBytes + 3) & ~3, rowBytes = width * pixelBytes;
  if (frame.length !== stride * height) return frame;
  const rows = [];
  for (let row = 0; row < height; ++row) rows.push(frame.subarray(row * stride, row * stride + rowBytes));
  return Buffer.concat(rows);
}

for (const flavour of ['simd', 'scalar']) {
  describe(`the ${flavour} module`, () => {
    let session;
    before(async () => {
      session = await openBrowser();
      assert.equal(await session.open(`?engine=${flavour}`), flavour);
    });
    after(() => session?.close());

    for (const pixelBytes of PIXEL_BYTES)
      for (const [width, height] of SIZES)
        test(`${width}×${height}, ${pixelBytes * 8}-bit, both directions, bands ${BANDS.join(' ')}`, async () => {
          const stride = (width * pixelBytes + 3) & ~3;
          const input = noise(stride * height, width * 7919 + height * 31 + pixelBytes);
          for (const vertical of [false, true])
            for (const size of BANDS) {
              const expected = pixelsOf(nativeRender(reference, input, width, height, pixelBytes, vertical, size), width, height, pixelBytes);
              const got = pixelsOf(Buffer.from(await session.page.evaluate(
                (...args) => window.mirrorPage.render(...args), input.toString('base64'), width, height, pixelBytes, vertical, size), 'base64'),
              width, height, pixelBytes);
              const at = expected.findIndex((byte, i) => byte !== got[i]);
              assert.ok(got.length === expected.length && at < 0,
                `${vertical ? 'vertical' : 'horizontal'} band ${size}: ${got.length} bytes against ${expected.length}, first difference at byte ${at}`);
            }
        });
  });
}

// As the native kernels' own tests sweep them: every width from 1 to 72 and a few past 255, the
// band sizes where the vector plans change (periodic, runs, chunks of one pixel more or less),
// against the native engine, in both modules at once.
const WIDTHS = [...Array(72).keys()].map((i) => i + 1).concat([253, 254, 255, 256, 257, 260]);
const SWEEP_BANDS = [2, 3, 4, 5, 6, 8, 10, 11, 16, 17, 33, 70, 100];

describe('every width', () => {
  const sessions = {};
  before(async () => {
    for (const flavour of ['simd', 'scalar']) {
      sessions[flavour] = await openBrowser();
      assert.equal(await sessions[flavour].open(`?engine=${flavour}`), flavour);
    }
  });
  after(async () => {
    for (const session of Object.values(sessions)) await session.close();
  });

  for (const pixelBytes of [4, 3])
    test(`${pixelBytes * 8}-bit rows of 3, widths 1 to 72 and 253 to 260, bands ${SWEEP_BANDS.join(' ')}`, async () => {
      const failures = [];
      for (const width of WIDTHS) {
        const height = 3, stride = (width * pixelBytes + 3) & ~3;
        const input = noise(stride * height, width * 131 + pixelBytes);
        const cases = [];
        for (const vertical of [false, true]) for (const size of SWEEP_BANDS) cases.push([vertical, size]);
        const got = {};
        for (const [flavour, session] of Object.entries(sessions))
          got[flavour] = await session.page.evaluate(async (input, width, height, pixelBytes, cases) => {
            const out = [];
            for (const [vertical, size] of cases) out.push(await window.mirrorPage.render(input, width, height, pixelBytes, vertical, size));
            return out;
          }, input.toString('base64'), width, height, pixelBytes, cases);
        cases.forEach(([vertical, size], i) => {
          const expected = pixelsOf(nativeRender(reference, input, width, height, pixelBytes, vertical, size), width, height, pixelBytes);
          for (const flavour of Object.keys(sessions)) {
            const frame = pixelsOf(Buffer.from(got[flavour][i], 'base64'), width, height, pixelBytes);
            if (!frame.equals(expected)) failures.push(`${flavour} ${width} wide, ${vertical ? 'vertical' : 'horizontal'} ${size}`);
          }
        });
      }
      assert.deepEqual(failures, []);
    });
});

// The engine takes one path a frame, so through the page the paths that newer ones took over
// from (kept for the benchmark) would go untested. Each vector path of the SIMD module through
// its bench entry, over the width sweep, against the native engine; the result and 64 bytes
// after it start as poison, so that a byte a kernel leaves unwritten, or writes past the
// frame, shows.
describe('every column path of the SIMD module', () => {
  // Besides the sweep's: bands of 1 to 5 chunks in the runs kernels with straight code (4-byte
  // pixels: 4-7, 8-11, 12-15, 16-19, 20-23; 3-byte: 6-10, 11-15, 16-20, 21-25, 26-30), at
  // both ends of each count, and an even count in the loop (24, 31).
  const PATH_BANDS = [...new Set([...SWEEP_BANDS, 7, 9, 12, 15, 19, 20, 21, 23, 24, 25, 26, 30, 31])];
  let session;
  before(async () => {
    session = await openBrowser();
    await session.open();
  });
  after(() => session?.close());

  for (const pixelBytes of [4, 3])
    test(`${pixelBytes * 8}-bit rows of 3, widths 1 to 72 and 253 to 260, bands ${PATH_BANDS.join(' ')}`, async () => {
      const failures = [], chunked = {};
      for (const width of WIDTHS) {
        const height = 3, stride = (width * pixelBytes + 3) & ~3;
        const input = noise(stride * height, width * 257 + pixelBytes);
        const packed = pixelsOf(input, width, height, pixelBytes);
        const got = await session.page.evaluate(async (packed, width, height, pixelBytes, bands) => {
          window.pathModule ??= await (async () => {
            const bytes = await (await fetch('mirror-simd.wasm')).arrayBuffer();
            const { instance } = await WebAssembly.instantiate(bytes, { env: { emscripten_notify_memory_growth() {} } });
            instance.exports._initialize();
            return instance.exports;
          })();
          const e = window.pathModule;
          const frame = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
          const GUARD = 64;
          const src = e.mirror_alloc(frame.length), dst = e.mirror_alloc(frame.length + GUARD);
          const out = [];
          for (let path = 0; path + 1 < e.mirror_column_path_count(); ++path) {
            const at = e.mirror_column_path_name(path), memory = new Uint8Array(e.memory.buffer);
            const name = new TextDecoder().decode(memory.subarray(at, memory.indexOf(0, at)));
            for (const size of bands) {
              new Uint8Array(e.memory.buffer, src, frame.length).set(frame);
              new Uint8Array(e.memory.buffer, dst, frame.length + GUARD).fill(0xa5);
              const result = e.mirror_columns_through(path, src, dst, width, height, pixelBytes, size);
              if (result < 0) continue;
              const bytes = new Uint8Array(e.memory.buffer, dst, frame.length + GUARD);
              const guardKept = bytes.subarray(frame.length).every((byte) => byte === 0xa5);
              out.push({ name, size, result, guardKept, frame: btoa(String.fromCharCode(...bytes.subarray(0, frame.length))) });
            }
          }
          e.mirror_free(src);
          e.mirror_free(dst);
          return out;
        }, packed.toString('base64'), width, height, pixelBytes, PATH_BANDS);
        const expected = new Map(PATH_BANDS.map((size) =>
          [size, pixelsOf(nativeRender(reference, input, width, height, pixelBytes, true, size), width, height, pixelBytes)]));
        for (const { name, size, result, guardKept, frame } of got) {
          if (result === 1) chunked[name] = (chunked[name] ?? 0) + 1;
          if (!Buffer.from(frame, 'base64').equals(expected.get(size))) failures.push(`${name} ${width} wide, band ${size}`);
          if (!guardKept) failures.push(`${name} ${width} wide, band ${size}: wrote past the frame`);
        }
      }
      assert.deepEqual(failures, []);
      // Every vector path that takes this pixel size took frames in its own chunks.
      const expectedPaths = pixelBytes === 4 ? ['wasm_dword_pairs', 'wasm_dword_bands', 'wasm_dwords', 'wasm_simd128']
        : ['wasm_rgb_pairs', 'wasm_rgb_bands', 'wasm_simd128'];
      assert.deepEqual(Object.keys(chunked).sort(), expectedPaths.sort());
    });
});

describe('module choice', () => {
  test('Chromium validates the SIMD module, so the page runs it unless told otherwise', async () => {
    await withBrowser({}, async (session) => {
      assert.equal(await session.open(), 'simd');
      assert.match(await session.page.$eval('footer', (footer) => footer.textContent), /SIMD/);
    });
  });
});

describe('key frames', () => {
  // Rising and falling sizes, a clip of one frame, and spans whose steps round differently.
  const CLIPS = [[50, 10, 70], [12, 10, 70], [11, 50, 2], [1, 30, 90], [2, 2, 100], [250, 100, 2], [7, 33, 34]];
  test(`band sizes over clips ${CLIPS.map((c) => c.join('/')).join(', ')} (frames/start/end)`, async () => {
    await withBrowser({}, async (session) => {
      await session.open();
      for (const [frames, start, end] of CLIPS) {
        const expected = execFileSync(reference, ['--band-sizes', String(frames), String(start), String(end)])
          .toString().trim().split('\n').map(Number);
        const got = await session.page.evaluate(async (frames, start, end) => {
          const sizes = [];
          for (let n = 0; n < frames; ++n) sizes.push(await window.mirrorPage.bandSize(n, frames, start, end));
          return sizes;
        }, frames, start, end);
        assert.deepEqual(got, expected, `${frames} frames from ${start} to ${end}`);
      }
    });
  });
});
