// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// MediaRecorder writes WebM as a live stream: no duration in its header and no cues, so players
// cannot seek it. mediabunny copies its packets into a file it writes whole (not append-only),
// with both, and encodes nothing again.
import { ALL_FORMATS, BlobSource, BufferTarget, Conversion, Input, Output, WebMOutputFormat } from 'mediabunny';

export async function seekableWebM(recorded) {
  const input = new Input({ source: new BlobSource(recorded), formats: ALL_FORMATS });
  const output = new Output({ format: new WebMOutputFormat({ appendOnly: false }), target: new BufferTarget() });
  const conversion = await Conversion.init({ input, output });
  if (!conversion.isValid)
    throw new Error(conversion.discardedTracks.map(({ track, reason }) => `${track.type} track: ${reason}`).join(', ') || 'no track to copy');
  await conversion.execute();
  return new Blob([output.target.buffer], { type: 'video/webm' });
}
