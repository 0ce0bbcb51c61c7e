// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// ffmpeg's own reading of the clips the page tests use, as the yardstick for the page's: frames
// as ffmpeg decodes them (upright, at their coded pixels, every frame of a variable rate), planes
// of 4:2:0, per-plane and per-channel differences.
import { run } from './browser.mjs';

export const ffmpeg = (args, input) => run('ffmpeg', ['-nostdin', '-loglevel', 'error', ...args], { input });

// swscale's exact path, each chroma sample repeated over its pixels as the page does; its default
// one is a level off on saturated colours (0, 254, 0 for green).
export const EXACT = 'accurate_rnd+full_chroma_int+neighbor';

// Every frame of `file` as RGBA, limited range read with `matrix` (the page's keys, bt601 and
// bt709, are swscale's names): an array of Buffers. At an odd size even the exact path takes
// chroma from the wrong sample (3 levels off on average at testsrc2's bar edges): odd frames
// are padded to even for the conversion, and cut back.
export async function rgbaFrames(file, width, height, matrix = 'bt601', count = Infinity) {
  const bytes = await ffmpeg(['-i', file, ...(count < Infinity ? ['-frames:v', String(count)] : []), '-fps_mode', 'passthrough',
    '-vf', `pad=ceil(iw/2)*2:ceil(ih/2)*2,scale=in_color_matrix=${matrix}:in_range=tv:flags=${EXACT},crop=${width}:${height}:0:0`,
    '-f', 'rawvideo', '-pix_fmt', 'rgba', '-']);
  return split(bytes, width * height * 4);
}

// I420 planes of a frame of width×height at `offset` in `bytes`: { y, u, v }.
export function planesOf(bytes, width, height, offset = 0) {
  const luma = width * height, chroma = ((width + 1) >> 1) * ((height + 1) >> 1);
  return {
    y: bytes.subarray(offset, offset + luma),
    u: bytes.subarray(offset + luma, offset + luma + chroma),
    v: bytes.subarray(offset + luma + chroma, offset + luma + 2 * chroma),
  };
}

// Every frame of `file` as I420 planes.
export async function i420Frames(file, width, height) {
  const bytes = await ffmpeg(['-i', file, '-fps_mode', 'passthrough', '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-']);
  return split(bytes, i420Bytes(width, height)).map((frame) => planesOf(frame, width, height));
}

// RGBA frames of width×height to I420 in `matrix`, limited range, by swscale.
export async function i420FromRgba(frames, width, height, matrix = 'bt601') {
  const bytes = await ffmpeg(['-f', 'rawvideo', '-pix_fmt', 'rgba', '-s', `${width}x${height}`, '-i', '-', '-vf',
    `scale=out_color_matrix=${matrix}:out_range=tv:flags=accurate_rnd`, '-f', 'rawvideo', '-pix_fmt', 'yuv420p', '-'],
  Buffer.concat(frames));
  return split(bytes, i420Bytes(width, height)).map((frame) => planesOf(frame, width, height));
}

export const i420Bytes = (width, height) => width * height + 2 * ((width + 1) >> 1) * ((height + 1) >> 1);

function split(bytes, size) {
  if (bytes.length % size !== 0) throw new Error(`ffmpeg gave ${bytes.length} bytes, not whole frames of ${size}`);
  const frames = [];
  for (let at = 0; at < bytes.length; at += size) frames.push(bytes.subarray(at, at + size));
  return frames;
}

// The stream's shape as ffprobe reads it, and every frame's time.
export async function probe(file) {
  const info = JSON.parse((await run('ffprobe', ['-v', 'error', '-show_entries',
    'stream=codec_type,width,height,sample_aspect_ratio,start_time:stream_side_data=rotation', '-of', 'json', file])).toString());
  const { frames } = JSON.parse((await run('ffprobe', ['-v', 'error', '-select_streams', 'v:0', '-show_entries', 'frame=pts_time',
    '-of', 'json', file])).toString());
  const times = frames.map((frame) => Number(frame.pts_time));
  if (!times.every(Number.isFinite)) throw new Error(`ffprobe gave frame times ${times.join(' ')} for ${file}`);
  const video = info.streams.find((s) => s.codec_type === 'video');
  const audio = info.streams.find((s) => s.codec_type === 'audio');
  return { video, audio, times };
}

export function psnr(a, b) {
  if (a.length !== b.length) throw new Error(`${a.length} samples against ${b.length}`);
  let sum = 0;
  for (let i = 0; i < a.length; ++i) sum += (a[i] - b[i]) ** 2;
  return sum === 0 ? Infinity : 10 * Math.log10((255 * 255 * a.length) / sum);
}

// The mean difference over the colour channels of two RGBA frames, in levels.
export function meanRgbDifference(a, b) {
  if (a.length !== b.length) throw new Error(`${a.length} bytes against ${b.length}`);
  let sum = 0;
  for (let i = 0; i < a.length; ++i) if (i % 4 !== 3) sum += Math.abs(a[i] - b[i]);
  return sum / ((a.length / 4) * 3);
}
