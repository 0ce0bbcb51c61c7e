// SPDX-FileCopyrightText: 2026 The mirror.kmx developers
// SPDX-License-Identifier: GPL-2.0-or-later
// What every page test shares: build/web served from localhost by the page's own server,
// Debian's Chromium headless in a fresh profile through puppeteer-core, a log of every request
// the page and its worker make, and downloads into a folder of the test's own.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { serve } from '../../scripts/serve-web.mjs';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

export const CHROMIUM = '/usr/bin/chromium';
// Everything below is generous: a busy CI machine may be slow, never this slow.
export const LONG = 240_000;

export function webDir() {
  const dir = process.env.MIRROR_WEB_DIR;
  if (!dir || !existsSync(join(dir, 'index.html')))
    throw new Error(`no page at ${dir}/index.html: build it first with make web`);
  return dir;
}

export async function openBrowser({ extraArgs = [], permissions = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'mirror-web-'));
  const downloads = mkdtempSync(join(tmpdir(), 'mirror-downloads-'));
  const site = await serve(webDir());
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-default-apps', '--mute-audio', `--user-data-dir=${profile}`,
    ...extraArgs];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM, ignoreDefaultArgs: true, args, protocolTimeout: LONG, timeout: LONG,
  });
  const requests = [];
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, eventsEnabled: true });
  const finished = new Map();
  const named = new Map();
  session.on('Browser.downloadWillBegin', ({ guid, suggestedFilename }) => named.set(guid, suggestedFilename));
  const waiters = [];
  let closed = false;
  session.on('Browser.downloadProgress', ({ guid, state }) => {
    if (state !== 'completed' && state !== 'canceled') return;
    finished.set(guid, { name: named.get(guid), state });
    for (const waiter of waiters.splice(0)) waiter();
  });
  const context = browser.defaultBrowserContext();
  if (permissions.length) await context.overridePermissions(site.url, permissions);

  const page = await browser.newPage();
  page.setDefaultTimeout(LONG);
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (message.type() === 'error') console.log(`page console: ${message.text()}`);
  });
  page.on('pageerror', (error) => console.log(`page error: ${error.message}`));

  return {
    browser, page, site, requests, downloads,
    // Opens the page and waits for its engine; answers the module it loaded.
    async open(query = '') {
      await page.goto(`${site.url}index.html${query}`, { waitUntil: 'load' });
      return page.evaluate(() => window.mirrorPage.ready);
    },
    // Runs `action`, then waits for the one download it starts; answers its bytes and name.
    async download(action) {
      const before = new Set(finished.keys());
      await action();
      const deadline = Date.now() + LONG;
      for (;;) {
        const fresh = [...finished.entries()].find(([guid]) => !before.has(guid));
        if (fresh) {
          const [, { name, state }] = fresh;
          if (state !== 'completed') throw new Error(`the download of ${name} was ${state}`);
          return { name, bytes: readFileSync(join(downloads, name)) };
        }
        if (Date.now() > deadline) throw new Error('no download finished');
        if (closed) throw new Error('the browser closed before a download finished');
        await new Promise((resolve) => { waiters.push(resolve); setTimeout(resolve, 1000); });
      }
    },
    async close() {
      closed = true;
      await browser.close();
      await new Promise((resolve) => site.server.close(resolve));
      rmSync(profile, { recursive: true, force: true });
      rmSync(downloads, { recursive: true, force: true });
    },
  };
}

// A browser for the length of `body(session)`, closed however the body ends.
export async function withBrowser(options, body) {
  const session = await openBrowser(options);
  try {
    return await body(session);
  } finally {
    await session.close();
  }
}

// The native engine on one frame (web_engine_reference), synchronously.
export function nativeRender(reference, pixels, width, height, pixelBytes, vertical, size) {
  return execFileSync(reference, [String(width), String(height), String(pixelBytes), vertical ? '1' : '0', String(size)],
    { input: pixels, maxBuffer: 1 << 30 });
}

// A reproducible frame of noise: every byte value, in no pattern a wrong index would match.
export function noise(bytes, seed) {
  const out = Buffer.alloc(bytes);
  let state = seed >>> 0 || 1;
  for (let i = 0; i < bytes; ++i) {
    state ^= state << 13; state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5; state >>>= 0;
    out[i] = state & 0xff;
  }
  return out;
}

// Runs a program to its end; answers its standard output, or throws with its standard error.
export function run(program, args, { input, env } = {}) {
  return new Promise((resolve, reject) => {
    const child = spawn(program, args, { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'pipe'] });
    const out = [], err = [];
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', reject);
    child.on('close', (code) => {
      if (code === 0) resolve(Buffer.concat(out));
      else reject(new Error(`${program} ${args.join(' ')} exited with ${code}: ${Buffer.concat(err).toString().slice(-2000)}`));
    });
    if (input) child.stdin.end(input);
    else child.stdin.end();
  });
}
