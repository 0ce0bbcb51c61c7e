// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Loads the engine's WebAssembly module and renders frames through it. The SIMD module runs
// where the browser validates its code; the scalar one everywhere else.

// The engine's memory may grow to 2 GiB; source and result of one frame must fit with room to
// spare, so a frame is at most 2^27 pixels (512 MiB of RGBA). Sides beyond 32767 pixels are
// more than a browser draws or decodes.
export const MAX_PIXELS = 2 ** 27;
export const MAX_SIDE = 32767;

const RESULTS = {
  0: 'the engine rendered nothing',
  2: 'the engine is out of memory',
  3: 'the picture is too large for the engine',
};

// Why a frame of this size is refused, or null when the engine takes it.
export function sizeRefusal(width, height) {
  if (width < 1 || height < 1) return `a picture of ${width}×${height} has no pixels`;
  if (width > MAX_SIDE || height > MAX_SIDE)
    return `${width}×${height} is too large: the engine takes sides of at most ${MAX_SIDE} pixels`;
  if (width * height > MAX_PIXELS) {
    const mega = (width * height / 1e6).toFixed(0);
    return `${width}×${height} (${mega} megapixels) is too large: the engine takes at most ${(MAX_PIXELS / 1e6).toFixed(0)} megapixels, two frames of 512 MiB in its 2 GiB of memory`;
  }
  return null;
}

async function fetchModule(base, flavour) {
  const response = await fetch(new URL(`mirror-${flavour}.wasm`, base));
  if (!response.ok) throw new Error(`mirror-${flavour}.wasm: ${response.status} ${response.statusText}`);
  return response.arrayBuffer();
}

// want: 'auto' (SIMD where validated), 'simd' or 'scalar'.
export async function loadEngine(base, want = 'auto') {
  let flavour = want === 'scalar' ? 'scalar' : 'simd';
  let bytes = await fetchModule(base, flavour);
  if (flavour === 'simd' && !WebAssembly.validate(bytes)) {
    if (want === 'simd') throw new Error('this browser has no WebAssembly SIMD');
    flavour = 'scalar';
    bytes = await fetchModule(base, flavour);
  }
  const { instance } = await WebAssembly.instantiate(bytes, { env: { emscripten_notify_memory_growth() {} } });
  instance.exports._initialize();
  return new Engine(instance.exports, flavour);
}

export class Engine {
  constructor(exports, flavour) {
    this.exports = exports;
    this.flavour = flavour;
    this.blocks = {};
  }

  // A block of the engine's memory of at least `bytes`, kept for the next frame of that size.
  block(name, bytes) {
    const block = (this.blocks[name] ??= { at: 0, bytes: 0 });
    if (block.bytes < bytes) {
      if (block.at) this.exports.mirror_free(block.at);
      block.at = this.exports.mirror_alloc(bytes);
      block.bytes = block.at ? bytes : 0;
      if (!block.at) throw new Error(RESULTS[2]);
    }
    return block.at;
  }

  stride(width, pixelBytes) {
    return this.exports.mirror_stride(width, pixelBytes);
  }

  // The effect on one frame: pixels top row first, rows `stride(width, pixelBytes)` apart.
  // Answers a new array of the same size.
  render(pixels, width, height, pixelBytes, vertical, bandSize) {
    const refusal = sizeRefusal(width, height);
    if (refusal) throw new Error(refusal);
    const bytes = this.stride(width, pixelBytes) * height;
    if (pixels.length !== bytes) throw new Error(`a frame of ${width}×${height} needs ${bytes} bytes, not ${pixels.length}`);
    const src = this.block('src', bytes);
    const dst = this.block('dst', bytes);
    new Uint8Array(this.exports.memory.buffer, src, bytes).set(pixels);
    const result = this.exports.mirror_render(src, dst, width, height, pixelBytes, vertical ? 1 : 0, bandSize);
    if (result !== 1) throw new Error(RESULTS[result] ?? `the engine answered ${result}`);
    return new Uint8Array(this.exports.memory.buffer, dst, bytes).slice();
  }

  // A clip's frame: its YUV 4:2:0 planes ({ data, layout, format: 'I420' | 'NV12' }, as
  // WebCodecs copies them out, width×height as coded) to RGBA with the clip's matrix ('bt601' |
  // 'bt709'), turned upright by `rotation` degrees clockwise, the effect, and with wantYuv the
  // result back to packed I420 in the same matrix. Answers { input, output, yuv } as new arrays,
  // upright.
  renderYuv(frame, width, height, matrix, vertical, bandSize, wantYuv, rotation = 0) {
    const refusal = sizeRefusal(width, height);
    if (refusal) throw new Error(refusal);
    const e = this.exports;
    const turned = rotation === 90 || rotation === 270;
    const [uprightWidth, uprightHeight] = turned ? [height, width] : [width, height];
    const rgbaBytes = width * height * 4;
    const i420Bytes = width * height + 2 * ((uprightWidth + 1) >> 1) * ((uprightHeight + 1) >> 1);
    // Every block first: a block that grows the memory leaves earlier views of it empty.
    const yuv = this.block('yuv', frame.data.length), src = this.block('src', rgbaBytes), dst = this.block('dst', rgbaBytes);
    const coded = rotation ? this.block('coded', rgbaBytes) : src;
    const out = wantYuv ? this.block('yuvOut', i420Bytes) : 0;
    new Uint8Array(e.memory.buffer, yuv, frame.data.length).set(frame.data);
    const [y, u, v] = frame.layout;
    const nv12 = frame.format === 'NV12';
    const which = matrix === 'bt709' ? 1 : 0;
    e.mirror_yuv_to_rgba(yuv + y.offset, y.stride, yuv + u.offset, u.stride, nv12 ? yuv + u.offset + 1 : yuv + v.offset,
      nv12 ? u.stride : v.stride, nv12 ? 2 : 1, width, height, which, coded);
    if (rotation) e.mirror_rgba_rotate(coded, width, height, rotation, src);
    const result = e.mirror_render(src, dst, uprightWidth, uprightHeight, 4, vertical ? 1 : 0, bandSize);
    if (result !== 1) throw new Error(RESULTS[result] ?? `the engine answered ${result}`);
    if (wantYuv) e.mirror_rgba_to_i420(dst, uprightWidth, uprightHeight, which, out);
    const heap = new Uint8Array(e.memory.buffer);
    return {
      input: heap.slice(src, src + rgbaBytes),
      output: heap.slice(dst, dst + rgbaBytes),
      yuv: wantYuv ? heap.slice(out, out + i420Bytes) : null,
    };
  }

  // The band size at frame `frame` of `frames`, between the first frame's and the last's.
  bandSize(frame, frames, startSize, endSize) {
    return this.exports.mirror_band_size(frame, frames, startSize, endSize);
  }
}
