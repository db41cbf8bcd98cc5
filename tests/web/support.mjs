// What the page's test, its processor bench and its screenshot share: a static
// server on 127.0.0.1, Debian's Chromium driven by playwright-core, the native
// program run headless on the virtual clock, PNG files, and frames read back
// from the page.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

// ---- the command line ------------------------------------------------------

// --page DIR (the built page folder), --demo PATH (the native 47demo, its data
// file beside it), and whatever else a script takes; values after their flag.
export function parseArgs(argv, known) {
  const args = {};
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i].replace(/^--/, '');
    if (!argv[i].startsWith('--') || !known.includes(name) || i + 1 >= argv.length) {
      throw new Error(`usage: --${known.join(' VALUE --')} VALUE (not "${argv[i]}")`);
    }
    args[name] = argv[++i];
  }
  return args;
}

export function checkPageDir(dir) {
  const index = path.join(dir, 'index.html');
  if (!fs.existsSync(index)) throw new Error(`${index} is missing: build the page with scripts/build-web`);
  return path.resolve(dir);
}

// ---- the server ------------------------------------------------------------

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.json': 'application/json',
};

// Serves the files of root, and nothing outside it, on a free port of
// 127.0.0.1. Resolves to {url, close}.
export function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    let name;
    try {
      name = decodeURIComponent(url.pathname);
    } catch {
      res.writeHead(400, { 'Content-Type': 'text/plain' });
      res.end('bad path\n');
      return;
    }
    const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    const target = file.endsWith(path.sep) ? path.join(file, 'index.html') : file;
    if (!target.startsWith(root + path.sep) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    res.writeHead(200, {
      'Content-Type': TYPES[path.extname(target)] || 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    fs.createReadStream(target).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({
        url: `http://127.0.0.1:${port}/`,
        close: () => new Promise((done) => { server.closeAllConnections(); server.close(() => done()); }),
      });
    });
  });
}

// ---- the browser -----------------------------------------------------------

// Debian's Chromium: VIREO_CHROMIUM, else chromium or chromium-browser on PATH.
// The test never downloads a browser of its own.
export function findChromium() {
  if (process.env.VIREO_CHROMIUM) return process.env.VIREO_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* not this one */ }
  }
  throw new Error('no Chromium found: install Debian\'s chromium or set VIREO_CHROMIUM');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: findChromium(),
    headless: true,
    // As root in a container Chromium's sandbox cannot start; a page of our
    // own on 127.0.0.1 needs none.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
  });
}

// A page whose console errors and uncaught exceptions are collected, so that
// a test can say what went wrong inside.
export async function openPage(browser, options = {}) {
  const context = await browser.newContext({ acceptDownloads: true, viewport: { width: 1100, height: 800 }, ...options });
  const page = await context.newPage();
  page.vireoErrors = [];
  page.on('pageerror', (e) => page.vireoErrors.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') page.vireoErrors.push(`console: ${m.text()}`); });
  return page;
}

export function pageUrl(base, query) {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(query)) if (v !== undefined) q.set(k, String(v));
  return `${base}index.html?${q}`;
}

// Waits until the program of the page has ended and gives its {code, text}.
export async function waitForEnd(page, timeout = 120000) {
  await page.waitForFunction(() => window.vireoStatus === 'ended', null, { timeout, polling: 100 });
  return page.evaluate(() => window.vireoExit);
}

// window.vireoShots as {path: {width, height, rgba: Buffer}}.
export async function pageShots(page) {
  const encoded = await page.evaluate(() => {
    const out = {};
    for (const [name, s] of Object.entries(window.vireoShots || {})) {
      let binary = '';
      for (let i = 0; i < s.rgba.length; i += 0x8000) binary += String.fromCharCode.apply(null, s.rgba.subarray(i, i + 0x8000));
      out[name] = { width: s.width, height: s.height, rgba: btoa(binary) };
    }
    return out;
  });
  for (const s of Object.values(encoded)) s.rgba = Buffer.from(s.rgba, 'base64');
  return encoded;
}

// The screen the page shows now, un-scaled: the canvas's pixels sampled at the
// middle of each screen pixel when the canvas is drawn larger than the screen.
export async function canvasFrame(page, width, height) {
  const data = await page.evaluate(([w, h]) => {
    const canvas = document.querySelector('canvas#screen') || document.querySelector('canvas');
    if (!canvas || canvas.width === 0) return null;
    const sx = canvas.width / w, sy = canvas.height / h;
    const full = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Uint8Array(w * h * 4);
    for (let y = 0; y < h; y++) {
      const cy = Math.floor((y + 0.5) * sy);
      for (let x = 0; x < w; x++) {
        const from = (cy * canvas.width + Math.floor((x + 0.5) * sx)) * 4;
        out.set(full.subarray(from, from + 4), (y * w + x) * 4);
      }
    }
    let binary = '';
    for (let i = 0; i < out.length; i += 0x8000) binary += String.fromCharCode.apply(null, out.subarray(i, i + 0x8000));
    return btoa(binary);
  }, [width, height]);
  return data === null ? null : { width, height, rgba: Buffer.from(data, 'base64') };
}

// ---- images ----------------------------------------------------------------

export function readPng(file) {
  const png = PNG.sync.read(fs.readFileSync(file));
  return { width: png.width, height: png.height, rgba: png.data };
}

export function writePng(file, image) {
  const png = new PNG({ width: image.width, height: image.height });
  Buffer.from(image.rgba.buffer, image.rgba.byteOffset, image.rgba.length).copy(png.data);
  fs.writeFileSync(file, PNG.sync.write(png));
}

// null when the two images are equal in size and in every pixel's colour
// (alpha aside), else what differs: the count and the first pixel.
export function imageDifference(got, want) {
  if (got.width !== want.width || got.height !== want.height) {
    return `size ${got.width}x${got.height}, expected ${want.width}x${want.height}`;
  }
  let count = 0, first = null;
  for (let i = 0; i < want.width * want.height; i++) {
    const a = i * 4;
    if (got.rgba[a] !== want.rgba[a] || got.rgba[a + 1] !== want.rgba[a + 1] || got.rgba[a + 2] !== want.rgba[a + 2]) {
      if (count++ === 0) {
        first = `(${i % want.width}, ${Math.floor(i / want.width)}) is ${[...got.rgba.subarray(a, a + 3)]}, ` +
          `expected ${[...want.rgba.subarray(a, a + 3)]}`;
      }
    }
  }
  return count === 0 ? null : `${count} pixels differ, the first at ${first}`;
}

// ---- the native program ----------------------------------------------------

export function tempDir(prefix) {
  return fs.mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Runs the native 47demo headless (on the virtual clock unless told) in a folder of its own
// with a copy of its data file: the events text as VIREO_INPUT, stdin as its
// standard input. Resolves to {code, out, dir}; shots land in dir.
export function runHeadless(demo, { machine = 'pc', clock = 'virtual', events = '', args = [], stdin = '' } = {}) {
  const dir = tempDir('vireo-web-headless-');
  fs.copyFileSync(path.join(path.dirname(demo), '47demo.dat'), path.join(dir, '47demo.dat'));
  fs.writeFileSync(path.join(dir, 'events.txt'), events);
  const env = { PATH: process.env.PATH, VIREO_HOST: 'headless', VIREO_CLOCK: clock, VIREO_MACHINE: machine,
    VIREO_INPUT: path.join(dir, 'events.txt') };
  return new Promise((resolve, reject) => {
    const child = spawn(demo, args, { cwd: dir, env, stdio: ['pipe', 'pipe', 'inherit'] });
    const chunks = [];
    const guard = setTimeout(() => child.kill('SIGKILL'), 120000);
    child.stdout.on('data', (c) => chunks.push(c));
    child.on('error', reject);
    child.on('close', (code) => {
      clearTimeout(guard);
      resolve({ code, out: Buffer.concat(chunks).toString('latin1'), dir });
    });
    // A program that stops at once (a refused setting) reads none of it.
    child.stdin.on('error', (e) => { if (e.code !== 'EPIPE') reject(e); });
    child.stdin.end(stdin);
  });
}

// The print preview tool beside the program: {code, out, err}.
export function runPreview(demo, args) {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(path.dirname(demo), 'pcl-preview'), args, { stdio: ['ignore', 'pipe', 'pipe'] });
    const out = [], err = [];
    child.stdout.on('data', (c) => out.push(c));
    child.stderr.on('data', (c) => err.push(c));
    child.on('error', reject);
    child.on('close', (code) => resolve({ code, out: Buffer.concat(out).toString(), err: Buffer.concat(err).toString() }));
  });
}

// A print file with its page dates and caption times blanked out, the only
// parts that depend on when the run was made.
export function withoutDatesAndTimes(bytes) {
  return Buffer.from(bytes).toString('latin1')
    .replace(/(\x1b\*p1800x2985Y)\d\d\/\d\d\/\d\d/g, '$1##/##/##')
    .replace(/( \d{3} {10})-?\d+:-?\d+/g, '$1##:##');
}

// Hides or shows the page as the browser does when its tab goes behind another
// or comes back: headless Chromium keeps every tab visible.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}
