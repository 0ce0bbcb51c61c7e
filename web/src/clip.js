// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Clips in and out through mediabunny (demuxing, muxing) and the browser's WebCodecs (decoding,
// encoding). Each frame's YUV goes to the engine worker with the clip's matrix and comes back
// as YUV in the same matrix. The effect works on the coded pixels, turned upright as the
// clip's rotation tag asks, as every other host of the effect takes them: mediabunny's own
// frame transforms would stretch non-square pixels square and hand out RGB.
import {
  ALL_FORMATS, BlobSource, BufferTarget, Conversion, EncodedPacketSink, Input, Mp4OutputFormat, Output,
  QUALITY_VERY_HIGH, VideoSample, VideoSampleSink, VideoSampleSource, WebMOutputFormat, canEncodeVideo,
} from 'mediabunny';

import { sizeRefusal } from './engine.js';
import { MATRICES, matrixOf } from './matrix.js';

export class ClipError extends Error {}

// The frames' planes as the worker takes them. Decoders hand out 4:2:0 in one of two layouts.
async function planesOf(clip, sample) {
  if (sample.format !== 'I420' && sample.format !== 'NV12')
    throw new ClipError(`the clip's frames come as ${sample.format ?? 'an unknown format'}; only 8-bit 4:2:0 is taken`);
  const { width, height } = sample.visibleRect;
  if (width !== clip.codedWidth || height !== clip.codedHeight)
    throw new ClipError(`the frame at ${sample.timestamp.toFixed(2)} s is ${width}×${height} in a clip of ${clip.codedWidth}×${clip.codedHeight}; the page takes clips of one size`);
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
  if (await track.getFlip()) throw new ClipError('the clip is tagged to be shown mirrored, which this page does not do');
  const rotation = await track.getRotation();
  const codedWidth = await track.getCodedWidth(), codedHeight = await track.getCodedHeight();
  const refusal = sizeRefusal(codedWidth, codedHeight);
  if (refusal) throw new ClipError(refusal);
  // The picture upright, in coded pixels; and in square pixels, as a player shows it.
  const [width, height] = rotation % 180 ? [codedHeight, codedWidth] : [codedWidth, codedHeight];
  const displayWidth = await track.getDisplayWidth(), displayHeight = await track.getDisplayHeight();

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
    input, track, codedWidth, codedHeight, rotation, width, height, displayWidth, displayHeight, timestamps, matrix,
    squarePixels: displayWidth * height === displayHeight * width,
    hasAudio: !!audio, duration,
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
  const planes = await planesOf(clip, sample);
  return client.request('renderYuv', {
    frame: planes, width: clip.codedWidth, height: clip.codedHeight, matrix: clip.matrix.key, rotation: clip.rotation,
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

// The whole clip through the effect, sizes moving from options.start to options.end by frame,
// whatever time the clip starts at. Calls progress(done, all) after every frame. Answers { blob,
// extension, codec, audio }, or null once the page has set control.cancelled and called
// control.cancel(). The frames go to the encoder here, and a conversion of its own brings the
// audio into the same file, timed from the clip's first frame.
export async function saveClip(clip, client, options, progress, control) {
  const sizes = [];
  for (let n = 0; n < clip.frames; ++n)
    sizes.push((await client.request('bandSize', { frame: n, frames: clip.frames, start: options.start, end: options.end })).size);
  const choice = await outputChoice(clip.width, clip.height, options.container);
  const output = new Output({ format: choice.format, target: new BufferTarget() });
  const video = new VideoSampleSource({ codec: choice.codec, quality: QUALITY_VERY_HIGH });
  output.addVideoTrack(video);
  // The clip's tags but its creation time, as a conversion of the whole file keeps them; its raw
  // ones only into the same kind of file.
  const { creationTime, raw, ...tags } = await clip.input.getMetadataTags();
  const sameKind = (await clip.input.getFormat()).mimeType === choice.format.mimeType;
  output.setMetadataTags(raw && sameKind ? { ...tags, raw } : tags);
  const first = clip.timestamps[0];
  const audio = clip.hasAudio
    ? await Conversion.init({
      input: clip.input, output, tracks: 'primary', composable: true, showWarnings: false, video: { discard: true },
      trim: { start: first },
    })
    : null;
  const droppedAudio = !audio || audio.discardedTracks.some((d) => d.track.type === 'audio');
  const tag = MATRICES[clip.matrix.key].tag;
  const colorSpace = {
    matrix: tag, primaries: tag === 'bt709' ? 'bt709' : 'smpte170m', transfer: tag === 'bt709' ? 'bt709' : 'smpte170m', fullRange: false,
  };
  // The encoder writes the pixel aspect from the display size; a square clip gets none.
  const display = clip.squarePixels ? {} : { displayWidth: clip.displayWidth, displayHeight: clip.displayHeight };
  const stop = () => Promise.all([audio?.cancel(), output.cancel()]).catch(() => {});
  control.cancel = stop;
  if (control.cancelled) return null;

  let done = 0;
  const frames = async () => {
    for await (const sample of clip.sink.samples()) {
      try {
        if (control.cancelled) break;
        const n = frameAt(clip, sample.timestamp);
        const { yuv } = await renderClipFrame(clip, client, sample, { vertical: options.vertical, size: sizes[n] }, true);
        const frame = new VideoSample(new Uint8Array(yuv), {
          format: 'I420', codedWidth: clip.width, codedHeight: clip.height, ...display,
          timestamp: sample.timestamp - first, duration: sample.duration, colorSpace,
        });
        try {
          await video.add(frame);
        } finally {
          frame.close();
        }
        progress(++done, clip.frames);
      } finally {
        sample.close();
      }
    }
    video.close();
  };
  try {
    await output.start();
    await Promise.all([frames(), audio && !droppedAudio ? audio.execute() : null]);
    if (control.cancelled) return null;
    await output.finalize();
  } catch (error) {
    if (control.cancelled) return null;
    // A frame refused part way: the audio stops with it.
    await stop();
    throw error;
  }
  if (control.cancelled) return null;
  return {
    blob: new Blob([output.target.buffer], { type: choice.type }),
    extension: choice.extension, codec: choice.codec, audio: !droppedAudio,
  };
}
