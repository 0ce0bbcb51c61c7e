// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// Driving the page as a person does: by the controls' labels, the keyboard and the file
// chooser, then waiting for the preview to show what was asked.
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
// fast-png is an ES module: imported by its path, which the page's npm folder resolves.
const { decode } = await import(pathToFileURL(require.resolve('fast-png')).href);

export async function chooseFile(page, path) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('label[for=file]')]);
  await chooser.accept([path]);
}

export async function setChecked(page, name, checked) {
  const box = await page.$(`::-p-aria([name="${name}"][role="checkbox"])`);
  if ((await box.evaluate((element) => element.checked)) !== checked) {
    await box.focus();
    await page.keyboard.press('Space');
  }
}

// Types a value into a number field and leaves it with Tab, as a person would.
export async function typeNumber(page, name, value) {
  const field = await page.$(`::-p-aria([name="${name}"][role="spinbutton"])`);
  await field.click({ clickCount: 3 });
  await page.keyboard.type(String(value));
  await page.keyboard.press('Tab');
}

export async function pressButton(page, name) {
  const button = await page.$(`::-p-aria([name="${name}"][role="button"])`);
  await button.focus();
  await page.keyboard.press('Enter');
}

// Waits until the preview shows a frame that matches every field of `want`.
export async function waitShown(page, want) {
  await page.waitForFunction((want) => {
    const shown = !window.mirrorPage.busy() && window.mirrorPage.shown();
    return shown && Object.entries(want).every(([key, value]) => shown[key] === value);
  }, { polling: 100 }, want);
}

export async function lastFrame(page, which) {
  const frame = await page.evaluate((which) => window.mirrorPage.lastFrame(which), which);
  return { ...frame, input: Buffer.from(frame.input, 'base64'), output: Buffer.from(frame.output, 'base64') };
}

export async function errorLine(page) {
  return page.$eval('#error', (line) => (line.hidden ? '' : line.textContent));
}

// RGBA of a PNG file's bytes, as 8-bit samples.
export function pngPixels(bytes) {
  const png = decode(bytes);
  if (png.depth !== 8) throw new Error(`a ${png.depth}-bit PNG`);
  const count = png.width * png.height;
  const rgba = Buffer.alloc(count * 4);
  for (let p = 0; p < count; ++p)
    for (let c = 0; c < 4; ++c) rgba[p * 4 + c] = c < png.channels ? png.data[p * png.channels + c] : 255;
  return { width: png.width, height: png.height, channels: png.channels, rgba };
}

export function firstDifference(a, b) {
  if (a.length !== b.length) return `${a.length} bytes against ${b.length}`;
  const at = a.findIndex((byte, i) => byte !== b[i]);
  return at < 0 ? null : `first difference at byte ${at}: ${a[at]} against ${b[at]}`;
}
