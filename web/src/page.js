// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// The page: opens a picture, a clip or the webcam, previews the effect as the controls change,
// and saves the result. The engine runs in engine-worker.js.
import { openClip, renderClipFrame, sampleOf, saveClip } from './clip.js';
import { PictureError, kindOf } from './picture.js';
import { seekableWebM } from './recording.js';
import { EngineClient } from './worker-client.js';

const $ = (id) => document.getElementById(id);
const ui = {
  file: $('file'), webcam: $('webcam'), status: $('status'), error: $('error'),
  vertical: $('vertical'), size: $('size'), sizeNumber: $('size-number'), sizeRow: $('size-row'),
  keys: $('keys'), start: $('start-size'), startNumber: $('start-size-number'), end: $('end-size'),
  endNumber: $('end-size-number'), original: $('original'), scrubRow: $('scrub-row'), frame: $('frame'),
  frameLabel: $('frame-label'), play: $('play'), saveResult: $('save-result'), saveOriginal: $('save-original'),
  still: $('still'), record: $('record'), progress: $('progress'), progressLabel: $('progress-label'),
  cancel: $('cancel'), preview: $('preview'), caption: $('caption'), camera: $('camera'), flavour: $('flavour'),
  playRate: $('play-rate'),
};

const params = new URLSearchParams(location.search);
const paced = params.get('pace') !== 'off';
const client = new EngineClient(new URL('engine-worker.js', location.href));

// What is open: null, or { kind: 'picture' | 'clip' | 'webcam', ... }.
let source = null;
// The last frame drawn: its input and the effect's output, RGBA.
let last = null;
let rendering = false, renderAgain = false;
let playing = false;
let webcamLoop = null;
let webcamFrames = 0;
// The webcam's MediaRecorder while Record runs.
let recorder = null;
// The status line of what is open, shown again when a file after it is refused.
let openLine = '';

function showOpen(line) {
  openLine = ui.status.textContent = line;
}

function showError(text) {
  ui.error.textContent = text;
  ui.error.hidden = false;
}

function clearError() {
  ui.error.hidden = true;
  ui.error.textContent = '';
}

const clampSize = (value) => Math.min(100, Math.max(2, Math.round(Number(value)) || 2));

// A slider and its number field show one value.
function pair(slider, number) {
  const set = (value) => {
    const size = clampSize(value);
    slider.value = number.value = String(size);
    scheduleRender();
  };
  slider.addEventListener('input', () => set(slider.value));
  // An emptied field (or one the browser found no number in) goes back to the value it had.
  number.addEventListener('change', () => set(number.value.trim() === '' ? slider.value : number.value));
}
pair(ui.size, ui.sizeNumber);
pair(ui.start, ui.startNumber);
pair(ui.end, ui.endNumber);
ui.vertical.addEventListener('change', scheduleRender);
ui.original.addEventListener('change', () => last && draw(last));
ui.frame.addEventListener('input', scheduleRender);

function options() {
  return { vertical: ui.vertical.checked, size: clampSize(ui.size.value), start: clampSize(ui.start.value), end: clampSize(ui.end.value) };
}

function draw(frame) {
  const pixels = ui.original.checked ? frame.input : frame.output;
  if (ui.preview.width !== frame.width || ui.preview.height !== frame.height) {
    ui.preview.width = frame.width;
    ui.preview.height = frame.height;
  }
  const image = new ImageData(new Uint8ClampedArray(pixels.buffer, pixels.byteOffset, pixels.length), frame.width, frame.height);
  ui.preview.getContext('2d').putImageData(image, 0, 0);
  ui.preview.dataset.frame = String(frame.index ?? 0);
  ui.preview.dataset.size = String(frame.size);
}

async function bandSizeAt(n) {
  return (await client.request('bandSize', { frame: n, frames: source.frames, start: options().start, end: options().end })).size;
}

// One render at a time; changes made meanwhile are rendered once it is done, with their
// newest values.
function scheduleRender() {
  if (!source || source.kind === 'webcam' || playing) return;
  if (rendering) {
    renderAgain = true;
    return;
  }
  rendering = true;
  renderNow().catch((error) => showError(error.message)).finally(() => {
    rendering = false;
    if (renderAgain) {
      renderAgain = false;
      scheduleRender();
    }
  });
}

async function renderNow() {
  const { vertical, size } = options();
  if (source.kind === 'picture') {
    const { width, height, rgba } = source;
    const copy = rgba.slice();
    const { pixels } = await client.request('render', { pixels: copy.buffer, width, height, vertical, size }, [copy.buffer]);
    last = { width, height, input: rgba, output: new Uint8Array(pixels), size, vertical, file: source.file };
  } else {
    const n = Number(ui.frame.value);
    last = await renderClipFrameAt(n);
    ui.frameLabel.textContent = `${n} / ${source.frames - 1} · band size ${last.size}`;
  }
  draw(last);
}

async function renderClipFrameAt(n, sample) {
  const size = await bandSizeAt(n);
  const own = !sample;
  sample = sample ?? (await sampleOf(source, n));
  try {
    const { input, output } = await renderClipFrame(source, client, sample, { vertical: options().vertical, size });
    return { width: source.width, height: source.height, input: new Uint8Array(input), output: new Uint8Array(output), size, vertical: options().vertical, index: n, file: source.file };
  } finally {
    if (own) sample.close();
  }
}

function stopWebcam() {
  if (webcamLoop) webcamLoop.stop();
  webcamLoop = null;
  if (recorder) recorder.stop();
  ui.webcam.textContent = 'Start webcam';
}

function setMode(kind) {
  const clip = kind === 'clip', webcam = kind === 'webcam';
  ui.keys.hidden = !clip;
  ui.sizeRow.hidden = clip;
  ui.scrubRow.hidden = !clip;
  ui.still.hidden = ui.record.hidden = !webcam;
  ui.saveResult.hidden = webcam;
  ui.saveOriginal.hidden = clip || webcam;
  ui.saveResult.textContent = clip ? 'Save clip' : 'Save PNG';
  ui.saveResult.disabled = ui.saveOriginal.disabled = false;
  // Non-square pixels are shown at the clip's display aspect; the pixels stay the coded ones.
  const stretched = clip && !source.squarePixels;
  ui.preview.style.aspectRatio = stretched ? `${source.displayWidth} / ${source.displayHeight}` : '';
  ui.preview.style.width = stretched ? `${source.displayWidth}px` : '';
}

const baseName = (name) => name.replace(/\.[^.]*$/, '') || 'picture';

async function openFile(file) {
  clearError();
  ui.status.textContent = `${file.name}: opening…`;
  const head = new Uint8Array(await file.slice(0, 16).arrayBuffer());
  const kind = kindOf(head);
  try {
    if (!kind) throw new PictureError('not a picture or clip this page opens (PNG, JPEG, WebP, MP4, WebM)');
    if (kind === 'mp4' || kind === 'webm') {
      ui.status.textContent = `${file.name}: reading the clip…`;
      const clip = await openClip(file);
      stopPlaying();
      stopWebcam();
      source = { kind: 'clip', name: baseName(file.name), file: file.name, ...clip };
      last = null;
      ui.frame.max = String(clip.frames - 1);
      ui.frame.value = '0';
      setMode('clip');
      const matrix = `${clip.matrix.key === 'bt709' ? 'BT.709' : 'BT.601'}${clip.matrix.tagged ? '' : ' (untagged)'}`;
      ui.playRate.textContent = '';
      const shape = clip.squarePixels ? '' : ` shown at ${clip.displayWidth}×${clip.displayHeight}`;
      showOpen(`${file.name}: ${clip.width}×${clip.height}${shape}, ${clip.frames} frames at ${clip.frameRate.toFixed(2)} fps, ${matrix}, ${clip.hasAudio ? 'with' : 'no'} audio`);
    } else {
      ui.status.textContent = `${file.name}: decoding…`;
      const picture = await client.request('decodePicture', { file, kind });
      stopPlaying();
      stopWebcam();
      source = { kind: 'picture', name: baseName(file.name), file: file.name, ...picture };
      last = null;
      setMode('picture');
      showOpen(`${file.name}: ${picture.width}×${picture.height} ${kind.toUpperCase()}${picture.hasAlpha ? ' with alpha' : ''}`);
    }
    ui.caption.textContent = file.name;
    scheduleRender();
  } catch (error) {
    showError(`${file.name}: ${error.message}`);
    ui.status.textContent = openLine;
  }
}

ui.file.addEventListener('change', () => {
  if (ui.file.files.length) openFile(ui.file.files[0]);
  ui.file.value = '';
});
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', () => document.body.classList.remove('dragging'));
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  if (event.dataTransfer.files.length) openFile(event.dataTransfer.files[0]);
});

// A PNG of exactly these pixels, written in the worker; the pixels stay the page's.
async function pngOf(pixels, width, height) {
  const copy = pixels.slice();
  return (await client.request('encodePng', { pixels: copy.buffer, width, height }, [copy.buffer])).png;
}

function download(bytes, name, type) {
  const url = URL.createObjectURL(bytes instanceof Blob ? bytes : new Blob([bytes], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function showProgress(on) {
  ui.progress.hidden = ui.progressLabel.hidden = ui.cancel.hidden = !on;
  ui.saveResult.disabled = on;
}

let saving = null;
ui.saveResult.addEventListener('click', async () => {
  if (!source || !last) return;
  if (source.kind === 'picture') {
    const { name } = source;
    download(await pngOf(last.output, last.width, last.height), `${name}-mirror.png`, 'image/png');
    return;
  }
  stopPlaying();
  saving = {};
  showProgress(true);
  ui.progress.value = 0;
  ui.progressLabel.textContent = `0 / ${source.frames} frames`;
  try {
    const saved = await saveClip(source, client, { ...options(), container: params.get('save') }, (done, all) => {
      ui.progress.value = done / all;
      ui.progressLabel.textContent = `${done} / ${all} frames`;
    }, saving);
    if (saved) {
      download(saved.blob, `${source.name}-mirror.${saved.extension}`);
      ui.status.textContent = `Saved ${source.name}-mirror.${saved.extension} (${saved.codec}${saved.audio ? ', with audio' : ''})`;
    } else {
      ui.status.textContent = 'Saving cancelled';
    }
  } catch (error) {
    showError(`Saving failed: ${error.message}`);
  } finally {
    saving = null;
    showProgress(false);
  }
});
ui.cancel.addEventListener('click', () => {
  if (!saving) return;
  saving.cancelled = true;
  saving.cancel?.();
});
ui.saveOriginal.addEventListener('click', async () => {
  if (!last || source?.kind !== 'picture') return;
  const { name } = source;
  download(await pngOf(last.input, last.width, last.height), `${name}-original.png`, 'image/png');
});

// Plays the clip from the scrubber's frame, each frame through the effect, and shows the rate.
function stopPlaying() {
  playing = false;
  ui.play.textContent = 'Play';
}
ui.play.addEventListener('click', async () => {
  if (playing) return stopPlaying();
  if (source?.kind !== 'clip') return;
  playing = true;
  ui.play.textContent = 'Pause';
  const from = Number(ui.frame.value) >= source.frames - 1 ? 0 : Number(ui.frame.value);
  const started = performance.now();
  let shown = 0;
  try {
    for await (const sample of source.sink.samples(source.timestamps[from])) {
      const n = from + shown;
      try {
        if (!playing || n >= source.frames) break;
        last = await renderClipFrameAt(n, sample);
      } finally {
        sample.close();
      }
      draw(last);
      ++shown;
      ui.frame.value = String(n);
      ui.frameLabel.textContent = `${n} / ${source.frames - 1} · band size ${last.size}`;
      // At the clip's own pace, unless the page is asked (?pace=off) to show how fast it can go.
      const due = started + ((source.timestamps[n + 1] ?? source.timestamps[n]) - source.timestamps[from]) * 1000;
      if (paced && performance.now() < due) await new Promise((resolve) => setTimeout(resolve, due - performance.now()));
    }
  } catch (error) {
    showError(error.message);
  }
  const seconds = (performance.now() - started) / 1000;
  // Beside Play, so that the clip's details stay in the status line.
  ui.playRate.textContent = `${shown} frames in ${seconds.toFixed(2)} s, ${(shown / seconds).toFixed(1)} frames a second`;
  window.mirrorPage.lastPlay = { frames: shown, seconds };
  stopPlaying();
});

// The webcam: every frame the camera gives through the effect, one at a time.
ui.webcam.addEventListener('click', async () => {
  clearError();
  if (webcamLoop) {
    stopWebcam();
    ui.record.hidden = true;
    showOpen('Webcam stopped');
    return;
  }
  // A second press while the browser still asks for the camera would open a second one, which
  // nothing stops.
  ui.webcam.disabled = true;
  let stream;
  try {
    stream = await navigator.mediaDevices.getUserMedia({ video: true, audio: false });
  } catch (error) {
    showError(`Webcam: ${error.name === 'NotAllowedError' ? 'permission denied' : error.message}`);
    return;
  } finally {
    ui.webcam.disabled = false;
  }
  stopPlaying();
  stopWebcam();
  ui.camera.srcObject = stream;
  await ui.camera.play();
  source = { kind: 'webcam', name: 'webcam' };
  setMode('webcam');
  ui.caption.textContent = 'Webcam';
  showOpen(`Webcam: ${ui.camera.videoWidth}×${ui.camera.videoHeight}`);
  const grab = new OffscreenCanvas(1, 1);
  let running = true;
  webcamLoop = { stop: () => { running = false; stream.getTracks().forEach((t) => t.stop()); ui.camera.srcObject = null; } };
  ui.webcam.textContent = 'Stop webcam';
  while (running) {
    const width = ui.camera.videoWidth, height = ui.camera.videoHeight;
    if (width && height) {
      if (grab.width !== width || grab.height !== height) {
        grab.width = width;
        grab.height = height;
      }
      const context = grab.getContext('2d', { willReadFrequently: true });
      context.drawImage(ui.camera, 0, 0);
      const input = new Uint8Array(context.getImageData(0, 0, width, height).data.buffer);
      const { vertical, size } = options();
      try {
        const copy = input.slice();
        const { pixels } = await client.request('render', { pixels: copy.buffer, width, height, vertical, size }, [copy.buffer]);
        if (!running) break;
        last = { width, height, input, output: new Uint8Array(pixels), size, vertical };
        draw(last);
        ++webcamFrames;
      } catch (error) {
        showError(`Webcam: ${error.message}`);
        break;
      }
    }
    await new Promise((resolve) => ui.camera.requestVideoFrameCallback(resolve));
  }
});
ui.still.addEventListener('click', async () => {
  if (!last || source?.kind !== 'webcam') return;
  const still = last;
  window.mirrorPage.lastStill = still;
  download(await pngOf(still.output, still.width, still.height), 'webcam-mirror.png', 'image/png');
});
ui.record.addEventListener('click', () => {
  if (recorder) {
    recorder.stop();
    return;
  }
  const chunks = [];
  recorder = new MediaRecorder(ui.preview.captureStream(30), { mimeType: 'video/webm' });
  recorder.ondataavailable = (event) => chunks.push(event.data);
  recorder.onstop = async () => {
    recorder = null;
    ui.record.textContent = 'Record';
    const recorded = new Blob(chunks, { type: 'video/webm' });
    let saved = recorded;
    try {
      saved = await seekableWebM(recorded);
    } catch (error) {
      showError(`Record: saved without its duration (${error.message})`);
    }
    download(saved, 'webcam-mirror.webm');
  };
  recorder.start(1000);
  ui.record.textContent = 'Stop recording';
});

// For the page's tests and the benchmark: the engine as the page runs it, and what was drawn.
const toBase64 = (bytes) => {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
};
const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
window.mirrorPage = {
  ready: client.request('init', { want: params.get('engine') || 'auto' }).then(({ flavour }) => {
    ui.flavour.textContent = flavour === 'simd' ? 'SIMD' : 'scalar';
    window.mirrorPage.flavour = flavour;
    return flavour;
  }, (error) => {
    ui.flavour.textContent = 'not loaded';
    // Browsers start no worker for a page opened as a file, and the engine runs in one.
    showError(location.protocol === 'file:'
      ? 'This page must be served, not opened as a file: run make serve-web and open the address it prints.'
      : `The engine did not load: ${error.message}`);
    throw error;
  }),
  async render(base64, width, height, pixelBytes, vertical, size) {
    const pixels = fromBase64(base64);
    const answer = await client.request('render', { pixels: pixels.buffer, width, height, pixelBytes, vertical, size }, [pixels.buffer]);
    return toBase64(new Uint8Array(answer.pixels));
  },
  // A clip frame's YUV through the worker as a clip's frames go: { input, output, yuv } in base64.
  async renderYuv(base64, layout, format, width, height, matrix, vertical, size, rotation = 0) {
    const data = fromBase64(base64);
    const answer = await client.request('renderYuv', {
      frame: { data: data.buffer, layout, format }, width, height, matrix, vertical, size, wantYuv: true, rotation,
    }, [data.buffer]);
    return { input: toBase64(new Uint8Array(answer.input)), output: toBase64(new Uint8Array(answer.output)), yuv: toBase64(new Uint8Array(answer.yuv)) };
  },
  async bandSize(frame, frames, start, end) {
    return (await client.request('bandSize', { frame, frames, start, end })).size;
  },
  lastFrame(which = 'last') {
    const frame = which === 'still' ? window.mirrorPage.lastStill : last;
    if (!frame) return null;
    return { width: frame.width, height: frame.height, size: frame.size, index: frame.index ?? 0, input: toBase64(frame.input), output: toBase64(frame.output) };
  },
  busy: () => rendering || renderAgain || playing,
  // What the preview shows now, without its pixels.
  shown: () => last && { kind: source?.kind, file: last.file, width: last.width, height: last.height, size: last.size, vertical: last.vertical, index: last.index ?? 0, webcamFrames },
};
