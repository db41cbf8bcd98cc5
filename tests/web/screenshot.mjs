// The pictures of docs/web.md: the page in headless Chromium with the intro's
// first page on its screen (held there with Ctrl, as a viewer pauses it) on a
// desktop, on a phone upright (the handheld) and on a phone on its side in
// fullscreen (the PC), and the print-out's panel once the print pass has run.
//
// Usage: node screenshot.mjs --page build-web/out --out docs/images
//   writes web-page.png, web-phone.png, web-phone-fullscreen.png and
//   web-print.png there
import path from 'node:path';

import { devices } from 'playwright-core';

import { checkPageDir, launchBrowser, openPage, pageUrl, parseArgs, serve } from './support.mjs';

const args = parseArgs(process.argv.slice(2), ['page', 'out']);
const pageDir = checkPageDir(args.page);
const out = path.resolve(args.out);

const server = await serve(pageDir);
const browser = await launchBrowser();
// The intro's first page stands still from about 2.7 s to 4.8 s: a finger
// held on the screen keeps it there.
async function phone(name, device, machine, fullscreen) {
  const page = await openPage(browser, device);
  await page.goto(pageUrl(server.url, { machine, autostart: 1 }));
  await page.waitForFunction(() => window.vireoStatus === 'running');
  if (fullscreen) {
    await page.tap('#fullscreen');
    await page.waitForFunction(() => document.fullscreenElement);
  }
  await page.waitForTimeout(3500);
  const box = await page.locator('#screen').boundingBox();
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: box.x + box.width / 2, y: box.y + box.height / 2 }] });
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(out, name) });
  console.log(`wrote ${path.join(out, name)}`);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  if (page.vireoErrors.length) throw new Error(page.vireoErrors.join('\n'));
  await page.context().close();
}

try {
  await phone('web-phone.png', devices['Pixel 5'], 'handheld', false);
  await phone('web-phone-fullscreen.png', devices['Pixel 5 landscape'], 'pc', true);
  const page = await openPage(browser, { viewport: { width: 1280, height: 860 } });
  await page.goto(pageUrl(server.url, { machine: 'pc', autostart: 1 }));
  await page.waitForFunction(() => window.vireoStatus === 'running');
  // The intro's first page stands still from about 2.7 s to 4.8 s.
  await page.waitForTimeout(3500);
  await page.keyboard.down('Control');
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(out, 'web-page.png') });
  console.log(`wrote ${path.join(out, 'web-page.png')}`);
  await page.keyboard.up('Control');

  // Wide enough for two pages side by side: the first holds only its date.
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.click('#print-run');
  await page.waitForFunction(() => !['idle', 'printing'].includes(window.vireoPrint.status), null, { timeout: 120000 });
  // The panel brought to the top of the window and taken from there: a shot of
  // the whole page would make the window as tall as the page, and the screen,
  // which fits the window, would grow and push the panel down.
  await page.evaluate(() => document.querySelector('#print-panel').scrollIntoView({ block: 'start' }));
  const box = await (await page.$('#print-panel')).boundingBox();
  const viewport = page.viewportSize();
  await page.screenshot({ path: path.join(out, 'web-print.png'),
    clip: { x: box.x, y: box.y, width: box.width, height: Math.min(box.height, viewport.height - box.y) } });
  console.log(`wrote ${path.join(out, 'web-print.png')}`);
  if (page.vireoErrors.length) throw new Error(page.vireoErrors.join('\n'));
} finally {
  await browser.close();
  await server.close();
}
