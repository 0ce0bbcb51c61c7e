// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The engine's passes in each WebAssembly module at 720×576, 1080p and 4K, beside one
// memory.copy of the same frame in that module: each figure the best of several rounds, as
// milliseconds a frame and as a multiple of the copy. The column pass runs as the engine picks
// its path, and through every vector path of the module's list, so that old and new kernels
// stand side by side in one run. window.benchResult holds the table for make bench-web.
import { loadEngine } from './engine.js';

const FRAMES = [[720, 576], [1920, 1080], [3840, 2160]];
const BANDS = [2, 10, 70, 100];
const ROUNDS = 9;
// About as many bytes a round at every frame size: 40 frames of 1080p RGBA.
const ROUND_BYTES = 40 * 1920 * 1080 * 4;

function best(run, frames) {
  let fastest = Infinity;
  for (let round = 0; round < ROUNDS; ++round) {
    const started = performance.now();
    for (let i = 0; i < frames; ++i) run();
    fastest = Math.min(fastest, (performance.now() - started) / frames);
  }
  return fastest;
}

function pathNames(e) {
  const names = [];
  for (let i = 0; i < e.mirror_column_path_count(); ++i) {
    const at = e.mirror_column_path_name(i), bytes = new Uint8Array(e.memory.buffer, at);
    names.push(new TextDecoder().decode(bytes.subarray(0, bytes.indexOf(0))));
  }
  return names;
}

function benchFrame(engine, width, height, pixelBytes) {
  const e = engine.exports;
  const bytes = width * height * pixelBytes;
  const frames = Math.max(8, Math.round(ROUND_BYTES / bytes));
  const src = engine.block('src', bytes), dst = engine.block('dst', bytes);
  const pixels = new Uint8Array(e.memory.buffer, src, bytes);
  for (let i = 0; i < bytes; ++i) pixels[i] = (i * 2654435761) >>> 24;
  const names = pathNames(e);
  const base = { flavour: engine.flavour, frame: `${width}×${height}`, pixelBytes };
  const copy = best(() => e.mirror_copy(dst, src, bytes), frames);
  const rows = [{ ...base, pass: 'copy', size: '', ms: copy, ratio: 1, paths: [] }];
  for (const [pass, vertical] of [['rows', 0], ['columns', 1]])
    for (const size of BANDS) {
      const ms = best(() => e.mirror_render(src, dst, width, height, pixelBytes, vertical, size), frames);
      const paths = [];
      // Each vector path that takes this frame in its chunks; the scalar one is the last.
      if (vertical)
        names.slice(0, -1).forEach((name, path) => {
          if (e.mirror_columns_through(path, src, dst, width, height, pixelBytes, size) !== 1) return;
          const pathMs = best(() => e.mirror_columns_through(path, src, dst, width, height, pixelBytes, size), frames);
          paths.push({ name, ms: pathMs, ratio: pathMs / copy });
        });
      rows.push({ ...base, pass, size, ms, ratio: ms / copy, paths });
    }
  return rows;
}

async function main() {
  const report = document.getElementById('report');
  const rows = [];
  for (const flavour of ['simd', 'scalar']) {
    const engine = await loadEngine(location.href, flavour);
    for (const [width, height] of FRAMES)
      for (const pixelBytes of [4, 3]) rows.push(...benchFrame(engine, width, height, pixelBytes));
  }
  const lines = [`best of ${ROUNDS} rounds of about ${ROUND_BYTES / 1e6} MB; ${navigator.userAgent}`,
    'frame      module pixel  pass    band  ms/frame  × copy  (the vector paths that take the frame: × copy)'];
  for (const r of rows)
    lines.push(`${r.frame.padEnd(10)} ${r.flavour.padEnd(6)} ${String(r.pixelBytes * 8).padStart(2)}-bit ${r.pass.padEnd(7)} ` +
      `${String(r.size).padStart(4)} ${r.ms.toFixed(3).padStart(9)} ${r.ratio.toFixed(2).padStart(7)}` +
      r.paths.map((p) => `  ${p.name} ${p.ratio.toFixed(2)}`).join(''));
  report.textContent = lines.join('\n');
  window.benchResult = { rows, userAgent: navigator.userAgent };
}

main().catch((error) => {
  document.getElementById('report').textContent = `failed: ${error.message}`;
  window.benchResult = { error: error.message };
});
