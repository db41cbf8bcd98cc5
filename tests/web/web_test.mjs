// The page in headless Chromium against the native program:
//  - driven through its query string with the same timed input events as a
//    headless run on the virtual clock, its shots equal the headless host's
//    pixel for pixel, and its ending is the same (PC and handheld, speeds,
//    served and opened from the disk); started again or with another machine
//    or speed chosen on the page, likewise;
//  - bad settings in the query string end it with the native program's line;
//  - real keys on the real clock: Down turns a page, Ctrl held pauses, Esc
//    shows the menu, F1 the help, Ctrl+C leaves; the handheld's application
//    key buttons reach the demonstration;
//  - the print-out: the file downloaded equals the headless print run's but
//    for its dates and times, its pages look as the print preview tool draws
//    them, and a print file the reader refuses shows the tool's message;
//  - a phone, by touch alone: pages, the menu, help, speed, a pause, a
//    section, leaving; fullscreen; a hidden page standing still; the words
//    of the text screen in the accessibility tree; the Picture button's PNG
//    and the Record button's GIF against the headless run's screens.
//
// Usage: node web_test.mjs --page build-web/out --demo build/out/47demo
// (the 47demo.dat and the pcl-preview beside the program). It starts and
// stops its own server on 127.0.0.1 and its own browser (Debian's chromium;
// VIREO_CHROMIUM names another).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { GifReader } from 'omggif';
import { devices } from 'playwright-core';
import { PNG } from 'pngjs';
import { after, before, describe, test } from 'node:test';

import {
  canvasFrame, checkPageDir, imageDifference, launchBrowser, openPage, pageShots, pageUrl, parseArgs,
  readPng, runHeadless, runPreview, serve, setHidden, tempDir, waitForEnd, withoutDatesAndTimes,
} from './support.mjs';

const args = parseArgs(process.argv.slice(2), ['page', 'demo']);
const pageDir = checkPageDir(args.page);
const demo = path.resolve(args.demo);

let server, browser;
before(async () => {
  server = await serve(pageDir);
  browser = await launchBrowser();
});
after(async () => {
  if (browser) await browser.close();
  if (server) await server.close();
});

// Whatever went wrong inside the page, said with the failure.
function assertNoPageErrors(page) {
  assert.deepEqual(page.vireoErrors, [], 'the page reported errors');
}

async function speedEvents(n) {
  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, {}));
  const lines = await page.evaluate((speed) => window.vireo.speedEvents(speed), n);
  await page.context().close();
  return lines;
}

// ---- shots on the virtual clock ----------------------------------------------

// Keys through the intro, a page turned back and forth, the help picture,
// the menu and a section chosen there, a pause held with Ctrl; a shot every
// few ticks through all of it (the first ones catch the speed screen when a
// speed is set), then Ctrl+C.
function tourEvents(machine) {
  const keys = {
    70: 'key Down', 130: 'key Up', 175: 'key F1', 205: 'key Esc', 240: 'key Esc',
    265: 'key Right', 275: 'key Down', 285: 'key Enter', 330: 'ctrl down', 360: 'ctrl up', 420: 'key Esc',
    435: machine === 'handheld' ? 'key App-Note' : 'key N',
  };
  const lines = [];
  for (let t = 3; t <= 520; t++) {
    if (keys[t]) lines.push(`${t} ${keys[t]}`);
    if (t % 7 === 3) lines.push(`${t} shot tour-${String(t).padStart(3, '0')}.png`);
  }
  lines.push('525 key Ctrl+C');
  return lines.join('\n') + '\n';
}

// disk: the page opened from its folder (file://) instead of the server.
const SHOT_CASES = [
  { machine: 'pc', speed: 0 },
  { machine: 'handheld', speed: 0 },
  { machine: 'pc', speed: -3 },
  { machine: 'handheld', speed: 2 },
  { machine: 'pc', speed: 1, disk: true },
];

describe('the page on the virtual clock shows what the headless host shoots', () => {
  for (const c of SHOT_CASES) {
    test(`${c.machine} at speed ${c.speed}${c.disk ? ', opened from the disk' : ''}`, async () => {
      const events = tourEvents(c.machine);
      const native = await runHeadless(demo, { machine: c.machine, events: (await speedEvents(c.speed)) + events });
      const page = await openPage(browser);
      const base = c.disk ? `${pathToFileURL(pageDir)}/` : server.url;
      await page.goto(pageUrl(base, { machine: c.machine, clock: 'virtual', speed: c.speed, input: events, autostart: 1 }));
      const end = await waitForEnd(page);
      assert.deepEqual(end, { code: native.code, text: native.out }, 'the page ends as the headless run does');
      const shots = await pageShots(page);
      const names = fs.readdirSync(native.dir).filter((n) => n.endsWith('.png')).sort();
      assert.ok(names.length > 70, `the headless run wrote ${names.length} shots`);
      assert.deepEqual(Object.keys(shots).sort(), names, 'the page took the same shots');
      const distinct = new Set();
      for (const name of names) {
        const want = readPng(path.join(native.dir, name));
        distinct.add(crypto.createHash('sha1').update(want.rgba).digest('hex'));
        assert.equal(imageDifference(shots[name], want), null, `${name} differs`);
      }
      // The tour shows many screens, not one screen many times.
      assert.ok(distinct.size > 8, `only ${distinct.size} different screens`);
      assertNoPageErrors(page);
      await page.context().close();
      fs.rmSync(native.dir, { recursive: true });
    });
  }
});

// Each run is the program afresh: started again, or with another machine or
// speed chosen on the page, it shows what a headless run of its own shows.
test('start again and the page\'s choices of machine and speed run the program afresh', async () => {
  const events = '10 shot a.png\n40 shot b.png\n60 key Down\n90 shot c.png\n150 shot d.png\n160 key Ctrl+C\n';
  const steps = [
    { what: 'the query\'s run', machine: 'handheld', speed: 0, act: null },
    { what: 'started again', machine: 'handheld', speed: 0, act: (page) => page.click('#again') },
    { what: 'the PC chosen', machine: 'pc', speed: 0, act: (page) => page.selectOption('#machine', 'pc') },
    { what: 'speed 2 chosen', machine: 'pc', speed: 2, act: (page) => page.selectOption('#speed', '2') },
  ];
  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, { machine: 'handheld', clock: 'virtual', input: events, autostart: 1 }));
  for (const step of steps) {
    if (step.act) await step.act(page);
    const end = await waitForEnd(page);
    const native = await runHeadless(demo, { machine: step.machine, events: (await speedEvents(step.speed)) + events });
    assert.deepEqual(end, { code: native.code, text: native.out }, `${step.what}: the ending`);
    const shots = await pageShots(page);
    for (const name of ['a.png', 'b.png', 'c.png', 'd.png']) {
      assert.ok(shots[name], `${step.what}: no ${name}`);
      assert.equal(imageDifference(shots[name], readPng(path.join(native.dir, name))), null, `${step.what}: ${name} differs`);
    }
    fs.rmSync(native.dir, { recursive: true });
  }
  assertNoPageErrors(page);
  await page.context().close();
});

describe('a bad setting in the query string ends the page as it ends the program', () => {
  const CASES = [
    { name: 'an unknown machine', query: { machine: 'tablet' }, env: { machine: 'tablet' } },
    { name: 'an unknown clock', query: { clock: 'sundial' }, env: { clock: 'sundial' } },
    { name: 'a malformed input event', query: { clock: 'virtual', input: '5 key Down\n9 jump Up\n' }, events: '5 key Down\n9 jump Up\n' },
  ];
  for (const c of CASES) {
    test(c.name, async () => {
      const native = await runHeadless(demo, { machine: c.env?.machine ?? 'pc', clock: c.env?.clock, events: c.events ?? '' });
      const page = await openPage(browser);
      await page.goto(pageUrl(server.url, { ...c.query, autostart: 1 }));
      const end = await waitForEnd(page);
      // The events file is a path of the native run's folder, and the page's own.
      const line = native.out.split(path.join(native.dir, 'events.txt')).join('/input-events.txt');
      assert.match(line, /^VIREO: /);
      assert.deepEqual(end, { code: native.code, text: line });
      assertNoPageErrors(page);
      await page.context().close();
      fs.rmSync(native.dir, { recursive: true });
    });
  }

  test('a speed out of range', async () => {
    const page = await openPage(browser);
    await page.goto(pageUrl(server.url, { speed: 9, autostart: 1 }));
    const end = await waitForEnd(page);
    assert.equal(end.code, 1);
    assert.match(end.text, /^VIREO: speed=9 .*-4 to 4/);
    assert.equal(end.text.trim().split('\n').length, 1, 'one line');
    await page.context().close();
  });
});

// ---- real keys on the real clock ---------------------------------------------

const frameKey = (f) => {
  const rgb = Buffer.alloc(f.width * f.height * 3);
  for (let i = 0; i < f.width * f.height; i++) f.rgba.copy(rgb, i * 3, i * 4, i * 4 + 3);
  return crypto.createHash('sha1').update(rgb).digest('hex');
};

// The handheld's screen as its dark and light pixels: the canvas shows them in
// the LCD's colours, a shot in black and white.
const lcdKey = (f) => {
  const bits = Buffer.alloc(f.width * f.height);
  for (let i = 0; i < bits.length; i++) bits[i] = f.rgba[i * 4] + f.rgba[i * 4 + 1] + f.rgba[i * 4 + 2] < 3 * 128 ? 0 : 1;
  return crypto.createHash('sha1').update(bits).digest('hex');
};

// Polls the page's screen until it is one of the frames wanted.
async function waitForFrame(page, wanted, what, { width = 320, height = 200, key = frameKey } = {}) {
  const stop = Date.now() + 30000;
  let last = null;
  while (Date.now() < stop) {
    const f = await canvasFrame(page, width, height);
    if (f) {
      last = key(f);
      if (wanted.has(last)) return last;
    }
    await page.waitForTimeout(50);
  }
  assert.fail(`the screen never showed ${what} (last ${last})`);
}

test('real keys on the real clock turn a page, pause, show the menu and the help, and leave', async () => {
  // The headless run gives the frames each step may show: a shot every tick,
  // each step's frames taken from a little after its key to the next key.
  const steps = [
    { name: 'the intro\'s first page', key: null, tick: 0, settle: 30 },
    { name: 'the intro\'s second page', key: 'Down', tick: 60, settle: 20 },
    { name: 'the menu', key: 'Escape', event: 'Esc', tick: 150, settle: 5 },
    { name: 'the help picture', key: 'F1', tick: 200, settle: 5 },
    { name: 'the menu again', key: 'Escape', event: 'Esc', tick: 240, settle: 5 },
  ];
  const end = 290;
  let events = '';
  for (let t = 1; t < end; t++) {
    for (const s of steps) if (s.key && s.tick === t) events += `${t} key ${s.event ?? s.key}\n`;
    events += `${t} shot f${t}.png\n`;
  }
  events += `${end} key Ctrl+C\n`;
  const native = await runHeadless(demo, { events });
  const frameAt = (t) => frameKey(readPng(path.join(native.dir, `f${t}.png`)));
  steps.forEach((s, i) => {
    const to = i + 1 < steps.length ? steps[i + 1].tick : end;
    s.frames = new Set();
    for (let t = s.tick + s.settle; t < to; t++) s.frames.add(frameAt(t));
  });
  // The longest the second page stays unchanged on its own: a pause held
  // for twice that shows that Ctrl, not chance, kept the screen still.
  const second = steps[1];
  let longest = 0, run = 0;
  for (let t = second.tick + second.settle + 1; t < steps[2].tick; t++) {
    run = frameAt(t) === frameAt(t - 1) ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  assert.ok(longest > 0 && longest < 80, `the second page stays unchanged ${longest} ticks`);
  const holdMs = Math.ceil((2 * longest + 10) * 65536 / 1193182 * 1000);

  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, { machine: 'pc', autostart: 1 }));
  await page.waitForFunction(() => window.vireoStatus === 'running');
  await waitForFrame(page, steps[0].frames, steps[0].name);

  await page.keyboard.press('ArrowDown');
  const held = await waitForFrame(page, second.frames, second.name);
  assert.ok(!steps[0].frames.has(held));

  await page.keyboard.down('Control');
  await page.waitForTimeout(300);  // what was being drawn when Ctrl went down
  const still = frameKey(await canvasFrame(page, 320, 200));
  for (const stop = Date.now() + holdMs; Date.now() < stop;) {
    await page.waitForTimeout(100);
    assert.equal(frameKey(await canvasFrame(page, 320, 200)), still, 'the screen changed while Ctrl was held');
  }
  await page.keyboard.up('Control');
  const moved = Date.now() + 30000;
  while (frameKey(await canvasFrame(page, 320, 200)) === still) {
    assert.ok(Date.now() < moved, 'the demonstration did not go on after Ctrl was let go');
    await page.waitForTimeout(50);
  }

  for (const s of steps.slice(2)) {
    await page.keyboard.press(s.key);
    await waitForFrame(page, s.frames, s.name);
  }
  assert.equal(await page.evaluate(() => window.vireoStatus), 'running');
  await page.keyboard.press('Control+c');
  const ending = await waitForEnd(page, 30000);
  assert.deepEqual(ending, { code: native.code, text: native.out }, 'Ctrl+C leaves with the farewell');
  assert.ok(await page.isVisible('#farewell'), 'the farewell is shown');
  assertNoPageErrors(page);
  await page.context().close();
  fs.rmSync(native.dir, { recursive: true });
});

test('the application key buttons on the handheld reach the demonstration', async () => {
  // Esc for the menu at tick 20, the Note key at 60: the frames of each.
  let events = '';
  for (let t = 1; t < 120; t++) {
    if (t === 20) events += '20 key Esc\n';
    if (t === 60) events += '60 key App-Note\n';
    events += `${t} shot f${t}.png\n`;
  }
  events += '120 key Ctrl+C\n';
  const native = await runHeadless(demo, { machine: 'handheld', events });
  const frames = (from, to) => {
    const set = new Set();
    for (let t = from; t < to; t++) set.add(lcdKey(readPng(path.join(native.dir, `f${t}.png`))));
    return set;
  };
  const intro = frames(5, 20), menu = frames(25, 60), note = frames(80, 120);
  const lcd = { width: 240, height: 128, key: lcdKey };

  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, { machine: 'handheld', autostart: 1 }));
  await page.waitForFunction(() => window.vireoStatus === 'running');
  // The program drops the keys that come before its first screen.
  await waitForFrame(page, intro, 'the intro', lcd);
  await page.keyboard.press('Escape');
  await waitForFrame(page, menu, 'the menu', lcd);
  await page.click('#app-keys button:has-text("Note")');
  await waitForFrame(page, note, 'the Note section', lcd);
  // The button left the keys with the screen.
  assert.equal(await page.evaluate(() => document.activeElement && document.activeElement.id), 'screen');
  assertNoPageErrors(page);
  await page.context().close();
  fs.rmSync(native.dir, { recursive: true });
});

// ---- the print-out -------------------------------------------------------------

// The page's canvas of a print page against the preview tool's PNG of it at
// four times the size: every dark pixel of the page has ink near it in the
// tool's picture, and every spot the tool inked solid is dark near it on the
// page (one pixel's room for where a 4-dot square or a glyph's edge falls).
function printPageDifference(canvas, png) {
  const w = canvas.width, h = canvas.height;
  const tool = new Float32Array(w * h);
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      let sum = 0, n = 0;
      for (let dy = 0; dy < 4; dy++) {
        for (let dx = 0; dx < 4; dx++) {
          const X = x * 4 + dx, Y = y * 4 + dy;
          if (X < png.width && Y < png.height) { sum += png.rgba[(Y * png.width + X) * 4]; n++; }
        }
      }
      tool[y * w + x] = n ? sum / n : 255;
    }
  }
  const near = (grid, x, y, test) => {
    for (let dy = -1; dy <= 1; dy++) {
      for (let dx = -1; dx <= 1; dx++) {
        const X = x + dx, Y = y + dy;
        if (X >= 0 && Y >= 0 && X < w && Y < h && test(grid[Y * w + X])) return true;
      }
    }
    return false;
  };
  let extra = 0, missing = 0, dark = 0;
  for (let y = 0; y < h; y++) {
    for (let x = 0; x < w; x++) {
      const shown = canvas.grey[y * w + x];
      if (shown < 128) {
        dark++;
        if (!near(tool, x, y, (v) => v < 192)) extra++;
      }
      if (tool[y * w + x] < 64 && !near(canvas.grey, x, y, (v) => v < 128)) missing++;
    }
  }
  return { dark, extra, missing };
}

async function printPages(page) {
  const encoded = await page.evaluate(() => [...document.querySelectorAll('#print-pages canvas')].map((c) => {
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const grey = new Uint8Array(c.width * c.height);
    for (let i = 0; i < grey.length; i++) grey[i] = d[i * 4];
    let binary = '';
    for (let i = 0; i < grey.length; i += 0x8000) binary += String.fromCharCode.apply(null, grey.subarray(i, i + 0x8000));
    return { width: c.width, height: c.height, grey: btoa(binary) };
  }));
  return encoded.map((c) => ({ ...c, grey: Buffer.from(c.grey, 'base64') }));
}

// What the preview tool says of a file, as the page says it: its lines but
// the pages it wrote, the file named by its name alone.
function toolSummary(out, file, name) {
  return out.split('\n').filter((l) => l && !l.startsWith('wrote ')).join('\n').split(file).join(name);
}

test('the print button makes the print-out, offers it and shows its pages as the preview tool draws them', async () => {
  const native = await runHeadless(demo, { args: ['print'], stdin: 'y' });
  const nativeFile = path.join(native.dir, '47demo.pcl');
  const nativeBytes = fs.readFileSync(nativeFile);
  assert.ok(nativeBytes.length > 100000, 'the headless print run wrote its file');
  const preview = await runPreview(demo, ['--png-prefix', path.join(native.dir, 'page'), nativeFile]);
  assert.equal(preview.code, 0, preview.err);

  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, {}));
  await page.click('#print-run');
  await page.waitForFunction(() => !['idle', 'printing'].includes(window.vireoPrint.status), null, { timeout: 120000 });
  const state = await page.evaluate(() => ({ status: window.vireoPrint.status, message: window.vireoPrint.message }));
  assert.equal(state.status, 'shown', state.message);
  assert.equal(state.message, toolSummary(preview.out, nativeFile, '47demo.pcl'));

  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#print-download')]);
  assert.equal(download.suggestedFilename(), '47demo.pcl');
  const got = fs.readFileSync(await download.path());
  assert.equal(got.length, nativeBytes.length, 'the downloaded file is as long as the headless run\'s');
  assert.ok(withoutDatesAndTimes(got) === withoutDatesAndTimes(nativeBytes),
    'the downloaded file equals the headless run\'s but for its dates and times');

  const canvases = await printPages(page);
  const pngs = fs.readdirSync(native.dir).filter((n) => /^page-\d+\.png$/.test(n));
  assert.equal(canvases.length, pngs.length, 'as many pages as the preview tool draws');
  canvases.forEach((c, i) => {
    const d = printPageDifference(c, readPng(path.join(native.dir, `page-${i + 1}.png`)));
    assert.ok(d.dark > 100, `page ${i + 1} is drawn`);
    assert.deepEqual({ extra: d.extra, missing: d.missing }, { extra: 0, missing: 0 }, `page ${i + 1} differs from the tool's`);
  });
  assertNoPageErrors(page);
  await page.context().close();
  fs.rmSync(native.dir, { recursive: true });
});

describe('a print file from the disk is read as the preview tool reads it', () => {
  let printFile;
  before(async () => {
    const native = await runHeadless(demo, { args: ['print'], stdin: 'y' });
    printFile = fs.readFileSync(path.join(native.dir, '47demo.pcl'));
    fs.rmSync(native.dir, { recursive: true });
  });
  const CASES = [
    { name: 'cut off inside a picture', bytes: () => printFile.subarray(0, 5000), shown: false },
    { name: 'with a command the demonstration never writes', bytes: () => Buffer.concat([printFile.subarray(0, 800), Buffer.from('\x1b&l1O')]), shown: false },
    { name: 'with a control byte in a caption', bytes: () => Buffer.from('\x1bE\x1b*p100x5YIntro\x07 000'), shown: false },
    { name: 'a picture, not a print file', bytes: () => Buffer.from('\x89PNG\r\n\x1a\n\0\0\0\rIHDR'), shown: false },
    { name: 'empty, as a declined print-out leaves it', bytes: () => Buffer.alloc(0), shown: true, pages: 0 },
    { name: 'a picture running off the paper', bytes: () => Buffer.concat([
      Buffer.from('\x1bE\x1b*t75R\x1b*p2300x3000Y\x1b*r1A'),
      ...Array.from({ length: 40 }, (_, r) => Buffer.concat([Buffer.from('\x1b*b100W'), Buffer.alloc(100, r % 2 ? 0xaa : 0x55)])),
      Buffer.from('\x1b*rB\x1b*p100x100YOff the edge')]), shown: true, pages: 1, compare: true },
    { name: 'more pages than the page draws', bytes: () => Buffer.from('\x1b*p100x100YA page\x1bE'.repeat(120)), shown: true, pages: 100,
      more: '\nOnly the first 100 pages are drawn.' },
  ];
  for (const c of CASES) {
    test(c.name, async () => {
      const dir = tempDir('vireo-web-pcl-');
      const file = path.join(dir, 'odd.pcl');
      fs.writeFileSync(file, c.bytes());
      // Pages as PNG only where they are compared: a PDF is quicker to write.
      const tool = await runPreview(demo, [c.compare ? '--png-prefix' : '--pdf', path.join(dir, c.compare ? 'page' : 'all.pdf'), file]);
      const page = await openPage(browser);
      await page.goto(pageUrl(server.url, {}));
      await page.setInputFiles('#print-open', { name: 'odd.pcl', mimeType: 'application/octet-stream', buffer: c.bytes() });
      await page.waitForFunction(() => !['idle', 'printing'].includes(window.vireoPrint.status));
      const state = await page.evaluate(() => ({ status: window.vireoPrint.status, message: window.vireoPrint.message,
        pages: document.querySelectorAll('#print-pages canvas').length }));
      if (c.shown) {
        assert.equal(tool.code, 0, tool.err);
        assert.deepEqual(state, { status: 'shown', message: toolSummary(tool.out, file, 'odd.pcl') + (c.more ?? ''), pages: c.pages });
        if (c.compare) {
          (await printPages(page)).forEach((canvas, i) => {
            const d = printPageDifference(canvas, readPng(path.join(dir, `page-${i + 1}.png`)));
            assert.deepEqual({ extra: d.extra, missing: d.missing }, { extra: 0, missing: 0 }, `page ${i + 1} differs from the tool's`);
          });
        }
      } else {
        assert.equal(tool.code, 1);
        const prefix = `pcl-preview: ${file}: `;
        assert.ok(tool.err.startsWith(prefix), tool.err);
        assert.deepEqual(state, { status: 'refused', message: `odd.pcl: ${tool.err.slice(prefix.length).trimEnd()}`, pages: 0 });
      }
      assertNoPageErrors(page);
      await page.context().close();
      fs.rmSync(dir, { recursive: true });
    });
  }
});

// ---- the viewer on a phone, in fullscreen, hidden, with a screen reader ----------

const PHONE = devices['Pixel 5'];
const PHONE_SIDE = devices['Pixel 5 landscape'];

// A finger on the screen through the browser's own touch events: down at
// (x, y), moved by (dx, dy) in a few steps, held for ms, lifted.
async function touch(page, x, y, { dx = 0, dy = 0, ms = 60 } = {}) {
  const cdp = await page.context().newCDPSession(page);
  const at = (px, py) => [{ x: px, y: py, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(x, y) });
  for (let i = 1; i <= 5; i++) {
    await page.waitForTimeout(ms / 6);
    if (dx || dy) await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(x + dx * i / 5, y + dy * i / 5) });
  }
  await page.waitForTimeout(ms / 6);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function centre(page, selector) {
  const box = await page.locator(selector).boundingBox();
  assert.ok(box, `${selector} is shown`);
  return { x: box.x + box.width / 2, y: box.y + box.height / 2, box };
}

async function tapKey(page, selector) {
  const c = await centre(page, selector);
  await touch(page, c.x, c.y);
}

// What the headless run shows after each step: a shot every tick, each step's
// frames taken from a little after its key to the next step's key.
async function stepFrames(steps, end, { machine = 'pc', key = frameKey } = {}) {
  let events = '';
  for (let t = 1; t < end; t++) {
    for (const s of steps) for (const k of s.events ?? []) if (s.tick === t) events += `${t} key ${k}\n`;
    events += `${t} shot f${t}.png\n`;
  }
  events += `${end} key Ctrl+C\n`;
  const native = await runHeadless(demo, { machine, events });
  const frameAt = (t) => key(readPng(path.join(native.dir, `f${t}.png`)));
  steps.forEach((s, i) => {
    const to = i + 1 < steps.length ? steps[i + 1].tick : end;
    s.frames = new Set();
    for (let t = s.tick + s.settle; t < to; t++) s.frames.add(frameAt(t));
  });
  return { native, frameAt };
}

test('on a phone, by touch alone: the menu, pages forward and back, help, speed, a pause, a section, leaving', async () => {
  const screen = '#screen';
  const steps = [
    { name: 'the intro\'s first page', tick: 0, settle: 30 },
    { name: 'the second page (a tap)', events: ['Down'], tick: 60, settle: 20, act: async (p) => {
      const c = await centre(p, screen);
      await touch(p, c.x, c.y);
    } },
    { name: 'the third page (a swipe to the left)', events: ['Down'], tick: 100, settle: 20, act: async (p) => {
      const c = await centre(p, screen);
      await touch(p, c.x + 60, c.y, { dx: -120 });
    } },
    { name: 'the second page again (a swipe to the right)', events: ['Up'], tick: 140, settle: 20, act: async (p) => {
      const c = await centre(p, screen);
      await touch(p, c.x - 60, c.y, { dx: 120 });
    } },
    { name: 'the menu (Menu)', events: ['Esc'], tick: 190, settle: 5, act: (p) => tapKey(p, '[data-key="Escape"]') },
    { name: 'the help picture (Help)', events: ['F1'], tick: 240, settle: 5, act: (p) => tapKey(p, '[data-key="F1"]') },
    { name: 'the menu from the help (Menu)', events: ['Esc'], tick: 280, settle: 5, act: (p) => tapKey(p, '[data-key="Escape"]') },
    { name: 'the speed screen (Speed)', events: ['F4'], tick: 310, settle: 5, act: (p) => tapKey(p, '[data-key="F4"]') },
    { name: 'the menu from the speed screen (Menu)', events: ['Esc'], tick: 350, settle: 5, act: (p) => tapKey(p, '[data-key="Escape"]') },
    { name: 'the next section chosen (Right, Enter)', events: ['Right', 'Enter'], tick: 380, settle: 25, act: async (p) => {
      await tapKey(p, '[data-key="ArrowRight"]');
      await tapKey(p, '[data-key="Enter"]');
    } },
  ];
  const end = 460;
  const { native, frameAt } = await stepFrames(steps, end);
  // Each touch changes the screen: a step is seen by a screen the step before
  // it never shows.
  steps.slice(1).forEach((s, i) => {
    s.frames = new Set([...s.frames].filter((f) => !steps[i].frames.has(f)));
    assert.ok(s.frames.size > 0, `${s.name} shows nothing of its own`);
  });
  // A pause held for twice the longest the section's screen stays unchanged
  // on its own shows that the finger, not chance, kept it still.
  let longest = 0, run = 0;
  for (let t = 406; t < end; t++) {
    run = frameAt(t) === frameAt(t - 1) ? run + 1 : 0;
    longest = Math.max(longest, run);
  }
  const holdMs = Math.ceil((2 * longest + 10) * 65536 / 1193182 * 1000);

  const page = await openPage(browser, PHONE);
  await page.goto(pageUrl(server.url, { machine: 'pc' }));
  await tapKey(page, '#again');
  await page.waitForFunction(() => window.vireoStatus === 'running');
  for (const s of steps) {
    if (s.act) await s.act(page);
    await waitForFrame(page, s.frames, s.name);
  }

  // A finger held on the screen is Ctrl held; lifted, the section goes on.
  const c = await centre(page, screen);
  const holding = touch(page, c.x, c.y, { ms: holdMs + 1200 });
  await page.waitForTimeout(900);
  const still = frameKey(await canvasFrame(page, 320, 200));
  for (const stop = Date.now() + holdMs; Date.now() < stop;) {
    await page.waitForTimeout(100);
    assert.equal(frameKey(await canvasFrame(page, 320, 200)), still, 'the screen changed while the finger was held');
  }
  await holding;
  const moved = Date.now() + 30000;
  while (frameKey(await canvasFrame(page, 320, 200)) === still) {
    assert.ok(Date.now() < moved, 'the demonstration did not go on after the finger was lifted');
    await page.waitForTimeout(50);
  }

  // Pause tapped holds the pause until tapped again.
  await tapKey(page, '#pause-key');
  await page.waitForTimeout(400);
  const paused = frameKey(await canvasFrame(page, 320, 200));
  for (const stop = Date.now() + holdMs; Date.now() < stop;) {
    await page.waitForTimeout(100);
    assert.equal(frameKey(await canvasFrame(page, 320, 200)), paused, 'the screen changed while paused');
  }
  assert.equal(await page.getAttribute('#pause-key', 'aria-pressed'), 'true');
  await tapKey(page, '#pause-key');
  const unpaused = Date.now() + 30000;
  while (frameKey(await canvasFrame(page, 320, 200)) === paused) {
    assert.ok(Date.now() < unpaused, 'the demonstration did not go on after Pause was tapped again');
    await page.waitForTimeout(50);
  }

  await tapKey(page, '[data-key="Ctrl+C"]');
  const ending = await waitForEnd(page, 30000);
  assert.deepEqual(ending, { code: native.code, text: native.out }, 'Leave leaves with the farewell');
  // Every key a finger takes is at least 44 CSS pixels each way.
  const small = await page.evaluate(() => [...document.querySelectorAll('#keypad button')]
    .filter((b) => b.offsetParent && (b.offsetWidth < 44 || b.offsetHeight < 44)).map((b) => b.textContent));
  assert.deepEqual(small, [], 'keys under 44 px');
  assertNoPageErrors(page);
  await page.context().close();
  fs.rmSync(native.dir, { recursive: true });
});

test('fullscreen fills the viewport at one shape, and its keys still work by touch', async () => {
  const page = await openPage(browser, PHONE_SIDE);
  await page.goto(pageUrl(server.url, { machine: 'pc', autostart: 1 }));
  await page.waitForFunction(() => window.vireoStatus === 'running');
  const shape = () => page.evaluate(() => {
    const c = document.querySelector('#screen').getBoundingClientRect();
    return c.height / c.width;
  });
  const outside = await shape();
  await tapKey(page, '#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement && document.fullscreenElement.id === 'stage');
  await page.waitForTimeout(200);
  const got = await page.evaluate(() => {
    const r = (sel) => { const b = document.querySelector(sel).getBoundingClientRect(); return { x: b.x, y: b.y, w: b.width, h: b.height }; };
    return { stage: r('#stage'), screen: r('#screen'), keys: [...document.querySelectorAll('#touch-keys button')].map((b) => r(`[data-key="${b.dataset.key}"]`)),
      view: { w: window.innerWidth, h: window.innerHeight } };
  });
  assert.deepEqual([got.stage.w, got.stage.h], [got.view.w, got.view.h], 'the stage fills the viewport');
  assert.ok(got.screen.h >= 0.85 * got.view.h || got.screen.w >= 0.85 * got.view.w, `the screen is ${got.screen.w} by ${got.screen.h}`);
  for (const k of got.keys) assert.ok(k.x >= 0 && k.y >= 0 && k.x + k.w <= got.view.w && k.y + k.h <= got.view.h, 'every key is inside the viewport');
  // The PC's screen keeps its 4:3 in and out of fullscreen, at every size.
  const full = await shape();
  for (const size of [{ width: 360, height: 740 }, { width: 1280, height: 720 }, { width: 900, height: 1000 }]) {
    await page.setViewportSize(size);
    await page.waitForTimeout(100);
    assert.ok(Math.abs(await shape() - 0.75) < 0.01, `the shape at ${size.width} by ${size.height}`);
  }
  assert.ok(Math.abs(outside - 0.75) < 0.01 && Math.abs(full - 0.75) < 0.01, `the shape ${outside}, in fullscreen ${full}`);
  await page.setViewportSize(PHONE_SIDE.viewport);
  // The menu by touch in fullscreen: the screen changes to the menu's.
  const before = frameKey(await canvasFrame(page, 320, 200));
  await tapKey(page, '[data-key="Escape"]');
  const menu = Date.now() + 10000;
  while (frameKey(await canvasFrame(page, 320, 200)) === before) {
    assert.ok(Date.now() < menu, 'Menu in fullscreen did not change the screen');
    await page.waitForTimeout(50);
  }
  await tapKey(page, '#fullscreen');
  await page.waitForFunction(() => !document.fullscreenElement);
  assertNoPageErrors(page);
  await page.context().close();
});

// Headless Chromium shows every tab, the one behind another too: the page is
// hidden by what a hidden tab gives it, its visibility and the event.
describe('a hidden page stands still and goes on from the same moment', () => {
  test('on the real clock: the screen, the program and the machine\'s time stop', async () => {
    const page = await openPage(browser);
    await page.goto(pageUrl(server.url, { machine: 'pc', autostart: 1 }));
    await page.waitForFunction(() => window.vireoStatus === 'running');
    await page.waitForTimeout(1500);
    await setHidden(page, true);
    await page.waitForFunction(() => window.vireoStopped === true);
    const at = await page.evaluate(() => ({ tick: window.vireo.tick(), turns: window.vireo.turns() }));
    const frame = frameKey(await canvasFrame(page, 320, 200));
    await page.waitForTimeout(3000);
    const later = await page.evaluate(() => ({ tick: window.vireo.tick(), turns: window.vireo.turns() }));
    assert.deepEqual(later, at, 'the program went on while hidden');
    assert.equal(frameKey(await canvasFrame(page, 320, 200)), frame, 'the screen changed while hidden');
    await setHidden(page, false);
    await page.waitForFunction(() => window.vireoStopped === false);
    // The time goes on from where it stopped: the three seconds hidden are not counted.
    const shown = await page.evaluate(() => window.vireo.tick());
    assert.ok(shown - at.tick <= 3, `the machine's time jumped from ${at.tick} to ${shown}`);
    const moved = Date.now() + 30000;
    while (frameKey(await canvasFrame(page, 320, 200)) === frame) {
      assert.ok(Date.now() < moved, 'the demonstration did not go on once shown');
      await page.waitForTimeout(50);
    }
    assertNoPageErrors(page);
    await page.context().close();
  });

  test('on the virtual clock: no turn while hidden, and the run ends as the headless one', async () => {
    const events = tourEvents('pc');
    const native = await runHeadless(demo, { events });
    const page = await openPage(browser);
    // Started hidden: nothing runs until shown.
    await page.goto(pageUrl(server.url, { machine: 'pc', clock: 'virtual', input: events }));
    await setHidden(page, true);
    await page.click('#again');
    await page.waitForFunction(() => window.vireoStopped === true);
    const turns = await page.evaluate(() => window.vireo.turns());
    await page.waitForTimeout(1000);
    assert.equal(await page.evaluate(() => window.vireo.turns()), turns, 'the run took turns while hidden');
    await setHidden(page, false);
    const end = await waitForEnd(page);
    assert.deepEqual(end, { code: native.code, text: native.out });
    const shots = await pageShots(page);
    for (const name of fs.readdirSync(native.dir).filter((n) => n.endsWith('.png'))) {
      assert.equal(imageDifference(shots[name], readPng(path.join(native.dir, name))), null, `${name} differs`);
    }
    assertNoPageErrors(page);
    await page.context().close();
    fs.rmSync(native.dir, { recursive: true });
  });
});

// The text screens of the data file as the toolkit writes them out: each one's
// rows that hold something, trimmed.
function textScreens() {
  const dir = tempDir('vireo-web-screens-');
  execFileSync(path.join(path.dirname(demo), 'vireo-data'), ['export', path.join(path.dirname(demo), '47demo.dat'), dir]);
  const screens = fs.readdirSync(path.join(dir, 'screens')).filter((n) => n.endsWith('.txt')).map((n) => {
    const lines = fs.readFileSync(path.join(dir, 'screens', n), 'utf8').split('\n');
    const rows = lines.slice(1, lines.indexOf('attributes')).map((l) => l.replace(/^\||\|$/g, '').trim());
    return { name: n, rows: rows.filter((r) => r) };
  });
  fs.rmSync(dir, { recursive: true });
  return screens.filter((s) => s.rows.length > 1);
}

test('the accessibility tree holds the words of the text screen shown, as they change', async () => {
  const screens = textScreens();
  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, { machine: 'handheld', autostart: 1, speed: -4 }));
  const region = page.getByRole('log', { name: 'The words on the screen' });
  // The screen reader's view of the region: a text screen's rows, whole.
  const found = new Set();
  for (const stop = Date.now() + 60000; Date.now() < stop && found.size < 2;) {
    const tree = await region.ariaSnapshot();
    const lines = tree.split('\n').map((l) => l.replace(/^\s*-\s*(text:\s*)?/, '').replace(/^"|"$/g, '').trim());
    const text = lines.join('\n');
    for (const s of screens) if (s.rows.every((r) => text.includes(r))) found.add(s.name);
    await page.waitForTimeout(100);
  }
  assert.ok(found.size >= 2, `the region held ${found.size} whole text screens`);
  // The canvas keeps its own name, and the region speaks quietly.
  assert.equal(await page.getAttribute('#screen', 'aria-label'), 'The demonstration\'s screen');
  assert.equal(await page.getAttribute('#screen-words', 'aria-live'), 'polite');
  assertNoPageErrors(page);
  await page.context().close();
});

describe('the Picture button saves the screen as a headless shot of the same tick holds it', () => {
  for (const machine of ['pc', 'handheld']) {
    test(machine, async () => {
      const page = await openPage(browser);
      await page.goto(pageUrl(server.url, { machine, autostart: 1 }));
      await page.waitForFunction(() => window.vireoStatus === 'running');
      // The intro's first page stands still from about 2.7 s to 4.8 s.
      await page.waitForTimeout(3500);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#picture')]);
      const match = /^vireo-(pc|handheld)-tick-(\d+)\.png$/.exec(download.suggestedFilename());
      assert.ok(match && match[1] === machine, download.suggestedFilename());
      const native = await runHeadless(demo, { machine, events: `${match[2]} shot at.png\n${Number(match[2]) + 1} key Ctrl+C\n` });
      const got = PNG.sync.read(fs.readFileSync(await download.path()));
      assert.equal(imageDifference({ width: got.width, height: got.height, rgba: got.data }, readPng(path.join(native.dir, 'at.png'))), null);
      assertNoPageErrors(page);
      await page.context().close();
      fs.rmSync(native.dir, { recursive: true });
    });
  }
});

// The frames of a GIF, each whole: every frame drawn over the ones before it,
// as the recorder leaves them in place; {rgba, delay} (delay in hundredths).
function gifFrames(bytes) {
  const gif = new GifReader(new Uint8Array(bytes));
  const screen = new Uint8Array(gif.width * gif.height * 4);
  const frames = [];
  for (let i = 0; i < gif.numFrames(); i++) {
    gif.decodeAndBlitFrameRGBA(i, screen);
    frames.push({ width: gif.width, height: gif.height, rgba: Buffer.from(screen), delay: gif.frameInfo(i).delay });
  }
  return frames;
}

test('Record makes a GIF with the native recorder whose frames are the screens shown meanwhile', async () => {
  const page = await openPage(browser);
  await page.goto(pageUrl(server.url, { machine: 'pc', autostart: 1 }));
  await page.waitForFunction(() => window.vireoStatus === 'running');
  await page.waitForSelector('#record:not([hidden]):not([disabled])');
  // From the intro's first moments into its first page: the screen changes
  // several times.
  await page.waitForTimeout(800);
  await page.click('#record');
  assert.equal(await page.getAttribute('#record', 'aria-pressed'), 'true');
  await page.waitForTimeout(3500);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record')]);
  const match = /^vireo-pc-ticks-(\d+)-(\d+)\.gif$/.exec(download.suggestedFilename());
  assert.ok(match, download.suggestedFilename());
  const [from, to] = [Number(match[1]), Number(match[2])];
  const frames = gifFrames(fs.readFileSync(await download.path()));
  assert.ok(frames.length >= 3, `${frames.length} frames`);
  // Its length is the time recorded, to a hundredth a frame.
  const length = frames.reduce((sum, f) => sum + f.delay, 0);
  const wanted = (to - from) * 65536 / 1193182 * 100;
  assert.ok(Math.abs(length - wanted) <= frames.length + 1, `${length} hundredths recorded, ${wanted.toFixed(1)} wanted`);

  let events = '';
  for (let t = Math.max(1, from - 1); t <= to + 1; t++) events += `${t} shot f${t}.png\n`;
  events += `${to + 2} key Ctrl+C\n`;
  const native = await runHeadless(demo, { events });
  const screens = new Set(fs.readdirSync(native.dir).filter((n) => n.endsWith('.png')).map((n) => frameKey(readPng(path.join(native.dir, n)))));
  frames.forEach((f, i) => assert.ok(screens.has(frameKey(f)), `frame ${i} is no screen the headless run shows between ticks ${from} and ${to}`));
  assert.ok(new Set(frames.map(frameKey)).size >= 2, 'the recording holds more than one screen');
  assertNoPageErrors(page);
  await page.context().close();
  fs.rmSync(native.dir, { recursive: true });
});

test('loading, choices and the address: Start waits for the program, a choice keeps its focus and shows in the address, a bad query value ends each run it is used for', async () => {
  const page = await openPage(browser);
  // The program's script held back: the page says it is loading and Start waits.
  let release;
  const held = new Promise((resolve) => { release = resolve; });
  await page.route('**/vireo.js', async (route) => { await held; await route.continue(); });
  await page.goto(pageUrl(server.url, { machine: 'tablet', speed: 1 }), { waitUntil: 'commit' });
  await page.waitForSelector('#start');
  assert.equal(await page.isDisabled('#start'), true, 'Start before the program is there');
  assert.equal(await page.isVisible('#loading'), true);
  release();
  await page.waitForSelector('#start:not([disabled])');
  assert.equal(await page.isVisible('#loading'), false);
  // The query's machine is refused at Start as at autostart.
  await page.click('#start');
  const end = await waitForEnd(page);
  assert.match(end.text, /^VIREO: VIREO_MACHINE=tablet is not understood/);
  // A choice starts a run of its own, keeps the focus, so that the next arrow
  // key chooses again, and goes into the address.
  await page.focus('#machine');
  await page.keyboard.press('ArrowDown');
  await page.waitForFunction(() => window.vireoStatus === 'running');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'machine');
  await page.focus('#speed');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'speed');
  const q = new URL(page.url()).searchParams;
  assert.deepEqual([q.get('machine'), q.get('speed')], ['handheld', '-1']);
  assert.equal(await page.evaluate(() => document.body.classList.contains('handheld')), true);
  assertNoPageErrors(page);
  await page.context().close();
});

// WCAG's contrast of two colours given as CSS rgb() strings.
function contrast(a, b) {
  const lum = (css) => {
    const [r, g, bl] = css.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

describe('the focus ring stands out at 3:1 at least on both looks', () => {
  for (const machine of ['pc', 'handheld']) {
    test(machine, async () => {
      const page = await openPage(browser);
      await page.goto(pageUrl(server.url, { machine, autostart: 1 }));
      await page.waitForFunction(() => window.vireoStatus === 'running');
      // The screen, and a button reached with Tab.
      const ring = (sel) => page.evaluate((s) => {
        const st = getComputedStyle(document.querySelector(s));
        return { focused: document.activeElement === document.querySelector(s), colour: st.outlineColor,
          width: parseFloat(st.outlineWidth), style: st.outlineStyle, page: getComputedStyle(document.body).backgroundColor };
      }, sel);
      const rings = [await ring('#screen')];
      await page.focus('#fullscreen');
      await page.keyboard.press('Shift+Tab');
      await page.keyboard.press('Tab');
      rings.push(await ring('#fullscreen'));
      for (const r of rings) {
        assert.ok(r.focused && r.style !== 'none' && r.width >= 2, JSON.stringify(r));
        assert.ok(contrast(r.colour, r.page) >= 3, `${r.colour} on ${r.page}: ${contrast(r.colour, r.page).toFixed(2)}:1`);
      }
      await page.context().close();
    });
  }
});

test('with scripts turned off the page says the demonstration needs them, and shows nothing that cannot work', async () => {
  const page = await openPage(browser, { javaScriptEnabled: false });
  await page.goto(pageUrl(server.url, {}));
  assert.match(await page.textContent('.noscript'), /needs\s+JavaScript/);
  assert.deepEqual(await Promise.all(['.noscript', '#loading', '#stage', '#controls'].map((s) => page.isVisible(s))), [true, false, false, false]);
  await page.context().close();
});
