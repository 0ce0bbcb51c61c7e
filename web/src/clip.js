// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Clips in and out through mediabunny (demuxing, muxing) and the browser's WebCodecs (decoding,
// encoding). Each frame's YUV goes to the engine worker with the clip's matrix and comes back
// as YUV in the same matrix.
import {
  ALL_FORMATS, BlobSource, BufferTarget, Conversion, EncodedPacketSink, Input, Mp4OutputFormat, Output,
  QUALITY_VERY_HIGH, VideoSample, VideoSampleSink, WebMOutputFormat, canEncodeVideo,
} from 'mediabunny';

import { sizeRefusal } from './engine.js';
import { MATRICES, matrixOf } from './matrix.js';

export class ClipError extends Error {}

// The frames' planes as the worker takes them. Decoders hand out 4:2:0 in one of two layouts.
async function planesOf(sample) {
  if (sample.format !== 'I420' && sample.format !== 'NV12')
    throw new ClipError(`the clip's frames come as ${sample.format ?? 'an unknown format'}; only 8-bit 4:2:0 is taken`);
  const data = new Uint8Array(sample.allocationSize());
  const layout = await sample.copyTo(data);
  return { data: data.buffer, layout: layout.map(({ offset, stride }) => ({ offset, stride })), format: sample.format };
}

export async function openClip(file) {
  const input = new Input({ source: new BlobSource(file), formats: ALL_FORMATS });
  let track;
  try {
    track = await input.getPrimaryVideoTrack();
  } catch (error) {
    throw new ClipError(`the clip is damaged or not a clip (${error.message})`);
  }
  if (!track) throw new ClipError('the file holds no video track');
  if (!(await track.canDecode()))
    throw new ClipError(`this browser cannot decode the clip's video (${track.codec ?? 'an unknown codec'})`);
  const width = track.displayWidth, height = track.displayHeight;
  const refusal = sizeRefusal(width, height);
  if (refusal) throw new ClipError(refusal);

  // Every frame's timestamp, in presentation order: frame n is the n-th of them, as a host
  // counts frames, whatever order the packets are stored in.
  const timestamps = [];
  for await (const packet of new EncodedPacketSink(track).packets(undefined, undefined, { metadataOnly: true }))
    timestamps.push(packet.timestamp);
  timestamps.sort((a, b) => a - b);
  if (timestamps.length === 0) throw new ClipError('the clip has no frames');
  const matrix = matrixOf(await track.getColorSpace());
  const audio = await input.getPrimaryAudioTrack();
  const duration = await input.computeDuration();
  return {
    input, track, width, height, timestamps, matrix, hasAudio: !!audio, duration,
    frames: timestamps.length,
    frameRate: timestamps.length > 1 ? (timestamps.length - 1) / (timestamps[timestamps.length - 1] - timestamps[0]) : 0,
    sink: new VideoSampleSink(track),
  };
}

// The frame whose timestamp lies nearest.
export function frameAt(clip, timestamp) {
  const list = clip.timestamps;
  let low = 0, high = list.length - 1;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (list[mid] < timestamp) low = mid + 1;
    else high = mid;
  }
  if (low > 0 && Math.abs(list[low - 1] - timestamp) <= Math.abs(list[low] - timestamp)) return low - 1;
  return low;
}

// Frame n through the effect: { input, output } RGBA (and yuv, when asked).
export async function renderClipFrame(clip, client, sample, options, wantYuv = false) {
  const planes = await planesOf(sample);
  return client.request('renderYuv', {
    frame: planes, width: clip.width, height: clip.height, matrix: clip.matrix.key,
    vertical: options.vertical, size: options.size, wantYuv,
  }, [planes.data]);
}

export async function sampleOf(clip, n) {
  const sample = await clip.sink.getSample(clip.timestamps[n]);
  if (!sample) throw new ClipError(`frame ${n} could not be decoded`);
  return sample;
}

// H.264 in MP4 where this browser encodes it, else VP9 or VP8 in WebM; `container` 'webm'
// (the page's ?save=webm) skips H.264, as on a browser without its encoder.
async function outputChoice(width, height, container) {
  if (container !== 'webm' && (await canEncodeVideo('avc', { width, height }))) return { codec: 'avc', format: new Mp4OutputFormat({ fastStart: 'in-memory' }), extension: 'mp4', type: 'video/mp4' };
  for (const codec of ['vp9', 'vp8'])
    if (await canEncodeVideo(codec, { width, height })) return { codec, format: new WebMOutputFormat(), extension: 'webm', type: 'video/webm' };
  throw new ClipError('this browser can encode neither H.264 nor VP9 nor VP8');
}

// The whole clip through the effect, sizes moving from options.start to options.end. Calls
// progress(done, all) after every frame. Answers { blob, extension, codec, audio }, or null
// once the page has set control.cancelled and called control.cancel().
export async function saveClip(clip, client, options, progress, control) {
  const sizes = [];
  for (let n = 0; n < clip.frames; ++n)
    sizes.push((await client.request('bandSize', { frame: n, frames: clip.frames, start: options.start, end: options.end })).size);
  const choice = await outputChoice(clip.width, clip.height, options.container);
  const output = new Output({ format: choice.format, target: new BufferTarget() });
  const tag = MATRICES[clip.matrix.key].tag;
  let done = 0;
  const conversion = await Conversion.init({
    input: clip.input,
    output,
    tracks: 'primary',
    showWarnings: false,
    video: {
      codec: choice.codec,
      quality: QUALITY_VERY_HIGH,
      forceTranscode: true,
      processedWidth: clip.width,
      processedHeight: clip.height,
      process: async (sample) => {
        const n = frameAt(clip, sample.timestamp);
        const { yuv } = await renderClipFrame(clip, client, sample, { vertical: options.vertical, size: sizes[n] }, true);
        progress(++done, clip.frames);
        return new VideoSample(new Uint8Array(yuv), {
          format: 'I420', codedWidth: clip.width, codedHeight: clip.height,
          timestamp: sample.timestamp, duration: sample.duration,
          colorSpace: { matrix: tag, primaries: tag === 'bt709' ? 'bt709' : 'smpte170m', transfer: tag === 'bt709' ? 'bt709' : 'smpte170m', fullRange: false },
        });
      },
    },
  });
  if (!conversion.isValid)
    throw new ClipError(`the clip cannot be saved: ${conversion.discardedTracks.map((d) => `${d.track.type} ${d.reason}`).join(', ')}`);
  const droppedAudio = conversion.discardedTracks.some((d) => d.track.type === 'audio');
  control.cancel = () => conversion.cancel();
  if (control.cancelled) return null;
  try {
    await conversion.execute();
  } catch (error) {
    if (control.cancelled) return null;
    throw error;
  }
  if (control.cancelled) return null;
  return {
    blob: new Blob([output.target.buffer], { type: choice.type }),
    extension: choice.extension, codec: choice.codec, audio: clip.hasAudio && !droppedAudio,
  };
}
