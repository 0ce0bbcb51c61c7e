// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's passes on 1080p frames in each WebAssembly module, beside one memory.copy of the
// same frame in that module: each figure the best of several rounds, as milliseconds a frame
// and as a multiple of the copy. window.benchResult holds the table for make bench-web.
import { loadEngine } from './engine.js';

const WIDTH = 1920, HEIGHT = 1080;
const ROUNDS = 9, FRAMES = 40;

function best(run) {
  let fastest = Infinity;
  for (let round = 0; round < ROUNDS; ++round) {
    const started = performance.now();
    for (let i = 0; i < FRAMES; ++i) run();
    fastest = Math.min(fastest, (performance.now() - started) / FRAMES);
  }
  return fastest;
}

async function benchFlavour(flavour, pixelBytes) {
  const engine = await loadEngine(location.href, flavour);
  const e = engine.exports;
  const bytes = engine.stride(WIDTH, pixelBytes) * HEIGHT;
  const src = engine.block('src', bytes), dst = engine.block('dst', bytes);
  const pixels = new Uint8Array(e.memory.buffer, src, bytes);
  for (let i = 0; i < bytes; ++i) pixels[i] = (i * 2654435761) >>> 24;
  const rows = [];
  const copy = best(() => e.mirror_copy(dst, src, bytes));
  rows.push({ flavour: engine.flavour, pixelBytes, pass: 'copy', size: '', ms: copy, ratio: 1 });
  for (const [pass, vertical] of [['rows', 0], ['columns', 1]])
    for (const size of [10, 70]) {
      const ms = best(() => e.mirror_render(src, dst, WIDTH, HEIGHT, pixelBytes, vertical, size));
      rows.push({ flavour: engine.flavour, pixelBytes, pass, size, ms, ratio: ms / copy });
    }
  return rows;
}

async function main() {
  const report = document.getElementById('report');
  const rows = [];
  for (const flavour of ['simd', 'scalar'])
    for (const pixelBytes of [4, 3]) rows.push(...(await benchFlavour(flavour, pixelBytes)));
  const lines = [`1920×1080, best of ${ROUNDS} rounds of ${FRAMES} frames; ${navigator.userAgent}`,
    'module   pixel  pass      size   ms/frame  × copy'];
  for (const r of rows)
    lines.push(`${r.flavour.padEnd(8)} ${String(r.pixelBytes * 8).padStart(2)}-bit ${r.pass.padEnd(9)} ${String(r.size).padStart(4)} ${r.ms.toFixed(3).padStart(10)} ${r.ratio.toFixed(2).padStart(7)}`);
  report.textContent = lines.join('\n');
  window.benchResult = { rows, userAgent: navigator.userAgent };
}

main().catch((error) => {
  document.getElementById('report').textContent = `failed: ${error.message}`;
  window.benchResult = { error: error.message };
});
