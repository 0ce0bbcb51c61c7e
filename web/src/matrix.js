// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Which matrix a clip's YUV is converted with, both ways (the conversion itself is the engine
// module's, web/engine/yuv_convert.cpp).

export const MATRICES = {
  bt601: { name: 'BT.601', tag: 'smpte170m' },
  bt709: { name: 'BT.709', tag: 'bt709' },
};

// The matrix a clip is tagged with; an untagged clip (or one tagged with another matrix) is
// taken as BT.601, as ffmpeg's scaler takes it, so that the page and the README's pipe agree.
export function matrixOf(colorSpace) {
  const tag = colorSpace?.matrix;
  if (tag === 'bt709') return { key: 'bt709', tagged: true };
  if (tag === 'smpte170m' || tag === 'bt470bg') return { key: 'bt601', tagged: true };
  return { key: 'bt601', tagged: false };
}
