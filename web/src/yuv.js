// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Limited-range YUV 4:2:0 to RGBA and back, with the clip's own matrix both ways, so that a
// clip's colours come out as they went in. The browser's own conversion would pick its matrix
// by rules of its own and differ between browsers.

export const MATRICES = {
  bt601: { name: 'BT.601', kr: 0.299, kb: 0.114, tag: 'smpte170m' },
  bt709: { name: 'BT.709', kr: 0.2126, kb: 0.0722, tag: 'bt709' },
};

// The matrix a clip is tagged with; an untagged clip (or one tagged with another matrix) is
// taken as BT.601, as ffmpeg's scaler takes it, so that the page and the README's pipe agree.
export function matrixOf(colorSpace) {
  const tag = colorSpace?.matrix;
  if (tag === 'bt709') return { key: 'bt709', tagged: true };
  if (tag === 'smpte170m' || tag === 'bt470bg') return { key: 'bt601', tagged: true };
  return { key: 'bt601', tagged: false };
}

function coefficients(key) {
  const { kr, kb } = MATRICES[key];
  const kg = 1 - kr - kb;
  return {
    kr, kg, kb,
    rv: 2 * (1 - kr), bu: 2 * (1 - kb),
    gu: (2 * kb * (1 - kb)) / kg, gv: (2 * kr * (1 - kr)) / kg,
  };
}

const clamp = (x) => (x < 0 ? 0 : x > 255 ? 255 : Math.round(x));

// Planes as WebCodecs lays them out: { data, layout: [{offset, stride}] x3 } for I420, or two
// planes for NV12 (chroma interleaved U, V).
export function yuvToRgba(frame, width, height, key) {
  const c = coefficients(key);
  const { data, layout, format } = frame;
  const rgba = new Uint8Array(width * height * 4);
  const y0 = layout[0].offset, ys = layout[0].stride;
  const interleaved = format === 'NV12';
  const u0 = layout[1].offset, us = layout[1].stride;
  const v0 = interleaved ? u0 + 1 : layout[2].offset, vs = interleaved ? us : layout[2].stride;
  const step = interleaved ? 2 : 1;
  const yScale = 255 / 219, cScale = 255 / 224;
  for (let row = 0; row < height; ++row) {
    const crow = row >> 1;
    let out = row * width * 4;
    for (let x = 0; x < width; ++x, out += 4) {
      const cx = (x >> 1) * step;
      const luma = (data[y0 + row * ys + x] - 16) * yScale;
      const pb = (data[u0 + crow * us + cx] - 128) * cScale;
      const pr = (data[v0 + crow * vs + cx] - 128) * cScale;
      rgba[out] = clamp(luma + c.rv * pr);
      rgba[out + 1] = clamp(luma - c.gu * pb - c.gv * pr);
      rgba[out + 2] = clamp(luma + c.bu * pb);
      rgba[out + 3] = 255;
    }
  }
  return rgba;
}

// Packed I420 (Y, then U, then V, chroma of ⌈w/2⌉×⌈h/2⌉), each chroma sample the mean of its
// pixels' own.
export function rgbaToI420(rgba, width, height, key) {
  const c = coefficients(key);
  const cw = (width + 1) >> 1, ch = (height + 1) >> 1;
  const out = new Uint8Array(width * height + 2 * cw * ch);
  const uAt = width * height, vAt = uAt + cw * ch;
  const u = new Float64Array(cw * ch), v = new Float64Array(cw * ch), n = new Uint8Array(cw * ch);
  const yScale = 219 / 255, cScale = 224 / 255;
  for (let row = 0; row < height; ++row) {
    for (let x = 0; x < width; ++x) {
      const at = (row * width + x) * 4;
      const r = rgba[at], g = rgba[at + 1], b = rgba[at + 2];
      const luma = c.kr * r + c.kg * g + c.kb * b;
      out[row * width + x] = clamp(16 + yScale * luma);
      const k = (row >> 1) * cw + (x >> 1);
      u[k] += (b - luma) / c.bu;
      v[k] += (r - luma) / c.rv;
      n[k] += 1;
    }
  }
  for (let k = 0; k < cw * ch; ++k) {
    out[uAt + k] = clamp(128 + cScale * (u[k] / n[k]));
    out[vAt + k] = clamp(128 + cScale * (v[k] / n[k]));
  }
  return out;
}
