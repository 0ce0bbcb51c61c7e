// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine in a worker, so that the page stays responsive while a large frame renders; the
// pictures' decoding and PNG writing too, which take longer than the effect on a large one.
// Requests come with an id and get one answer each: { id, ...result } or { id, error }.
import { loadEngine } from './engine.js';
import { decodePicture, encodePng } from './picture.js';

let engine = null;

const handlers = {
  async init({ want }) {
    engine = await loadEngine(self.location.href, want);
    return { flavour: engine.flavour };
  },

  render({ pixels, width, height, pixelBytes = 4, vertical, size }) {
    const out = engine.render(new Uint8Array(pixels), width, height, pixelBytes, vertical, size);
    return { result: { pixels: out.buffer }, transfer: [out.buffer] };
  },

  // A clip's frame: its YUV to upright RGBA with the clip's matrix, the effect, and back to I420.
  renderYuv({ frame, width, height, matrix, vertical, size, wantYuv, rotation }) {
    const { input, output, yuv } = engine.renderYuv({ ...frame, data: new Uint8Array(frame.data) }, width, height, matrix,
      vertical, size, wantYuv, rotation);
    const result = { input: input.buffer, output: output.buffer };
    const transfer = [input.buffer, output.buffer];
    if (yuv) {
      result.yuv = yuv.buffer;
      transfer.push(yuv.buffer);
    }
    return { result, transfer };
  },

  async decodePicture({ file, kind }) {
    const picture = await decodePicture(file, kind);
    return { result: picture, transfer: [picture.rgba.buffer] };
  },

  encodePng({ pixels, width, height }) {
    const png = encodePng(new Uint8Array(pixels), width, height);
    return { result: { png }, transfer: [png.buffer] };
  },

  bandSize({ frame, frames, start, end }) {
    return { size: engine.bandSize(frame, frames, start, end) };
  },
};

self.onmessage = async ({ data }) => {
  const { id, op } = data;
  try {
    const answer = await handlers[op](data);
    if (answer && answer.transfer) self.postMessage({ id, ...answer.result }, answer.transfer);
    else self.postMessage({ id, ...answer });
  } catch (error) {
    self.postMessage({ id, error: error.message || String(error) });
  }
};
