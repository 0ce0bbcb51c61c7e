// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures in and out as plain RGBA. PNGs are decoded and written by fast-png, so that their
// pixels and alpha reach the engine as stored, with no colour management or premultiplied
// canvas in between; JPEG and WebP go through the browser's decoder.
import { convertIndexedToRgb, decode, encode } from 'fast-png';

import { sizeRefusal } from './engine.js';
import { pictureSize } from './picture-size.js';

const startsWith = (bytes, at, values) => values.every((value, i) => bytes[at + i] === value);

// What a file holds, from its first bytes: never from its name, which may say anything.
export function kindOf(bytes) {
  if (startsWith(bytes, 0, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return 'png';
  if (startsWith(bytes, 0, [0xff, 0xd8, 0xff])) return 'jpeg';
  if (startsWith(bytes, 0, [0x52, 0x49, 0x46, 0x46]) && startsWith(bytes, 8, [0x57, 0x45, 0x42, 0x50])) return 'webp';
  if (startsWith(bytes, 4, [0x66, 0x74, 0x79, 0x70])) return 'mp4';
  if (startsWith(bytes, 0, [0x1a, 0x45, 0xdf, 0xa3])) return 'webm';
  return null;
}

export class PictureError extends Error {}

function refuseSize(width, height) {
  const refusal = sizeRefusal(width, height);
  if (refusal) throw new PictureError(refusal);
}

// Samples of fewer than 8 bits, packed into bytes row by row, as 8-bit values.
function unpackLowDepth(png) {
  const { width, height, depth, channels, data } = png;
  const perRow = width * channels, rowBytes = Math.ceil((perRow * depth) / 8), max = (1 << depth) - 1;
  const out = new Uint8Array(perRow * height);
  for (let row = 0; row < height; ++row)
    for (let i = 0; i < perRow; ++i) {
      const bit = i * depth, byte = data[row * rowBytes + (bit >> 3)];
      const value = (byte >> (8 - depth - (bit & 7))) & max;
      out[row * perRow + i] = png.palette ? value : Math.round((value * 255) / max);
    }
  return out;
}

function pngToRgba(png) {
  const { width, height } = png;
  const count = width * height;
  let channels = png.channels;
  let samples;
  if (png.palette) {
    const indices = png.depth < 8 ? unpackLowDepth(png) : png.data;
    samples = convertIndexedToRgb({ ...png, data: indices, depth: 8 });
    channels = samples.length / count;
  } else if (png.depth === 16) {
    samples = new Uint8Array(png.data.length);
    for (let i = 0; i < samples.length; ++i) samples[i] = png.data[i] >> 8;
  } else if (png.depth < 8) {
    samples = unpackLowDepth(png);
  } else {
    samples = png.data;
  }
  // A tRNS colour key of a grey or RGB picture makes the pixels of that colour transparent.
  const key = !png.palette && png.transparency && (channels === 1 || channels === 3) ? png.transparency : null;
  const raw = png.data;
  const rgba = new Uint8Array(count * 4);
  for (let p = 0; p < count; ++p) {
    const s = p * channels, d = p * 4;
    if (channels >= 3) {
      rgba[d] = samples[s];
      rgba[d + 1] = samples[s + 1];
      rgba[d + 2] = samples[s + 2];
      rgba[d + 3] = channels === 4 ? samples[s + 3] : 255;
    } else {
      rgba[d] = rgba[d + 1] = rgba[d + 2] = samples[s];
      rgba[d + 3] = channels === 2 ? samples[s + 1] : 255;
    }
    if (key) {
      const same = channels === 1 ? raw[p] === key[0]
        : raw[s] === key[0] && raw[s + 1] === key[1] && raw[s + 2] === key[2];
      if (same) rgba[d + 3] = 0;
    }
  }
  return rgba;
}

function hasTranslucency(rgba) {
  for (let i = 3; i < rgba.length; i += 4) if (rgba[i] !== 255) return true;
  return false;
}

async function decodeByBrowser(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  } catch {
    throw new PictureError('the picture is damaged or in a form this browser cannot decode');
  }
  try {
    refuseSize(bitmap.width, bitmap.height);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(bitmap, 0, 0);
    const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    return { width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(pixels.buffer) };
  } finally {
    bitmap.close();
  }
}

// { width, height, rgba, hasAlpha } of a PNG, JPEG or WebP file, or a PictureError that says
// why not in one line.
export async function decodePicture(file, kind) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const size = pictureSize(bytes, kind);
  if (size) refuseSize(size.width, size.height);
  let picture;
  if (kind === 'png') {
    if (!size) throw new PictureError('the PNG is damaged: it ends before its header');
    let png;
    try {
      png = decode(bytes, { checkCrc: true });
    } catch (error) {
      throw new PictureError(`the PNG is damaged (${error.message})`);
    }
    picture = { width: png.width, height: png.height, rgba: pngToRgba(png) };
  } else {
    picture = await decodeByBrowser(file);
  }
  return { ...picture, hasAlpha: hasTranslucency(picture.rgba) };
}

// An 8-bit RGBA PNG of exactly these pixels.
export function encodePng(rgba, width, height) {
  return encode({ width, height, data: rgba, channels: 4, depth: 8 });
}
