// Processor use of the page while the demonstration waits, from the browser's
// own figures: the page runs on the real clock, is brought to a wait (the
// menu, the help picture, a pause held with Ctrl, the page hidden, on either
// clock), and over SECONDS the
// renderer's main-thread task time (CDP Performance.getMetrics, TaskDuration)
// and the renderer process's processor time (CDP SystemInfo.getProcessInfo)
// are read at both ends, and the processor time of all the browser's
// processes. Each wait is measured RUNS times in a fresh page;
// the median is printed, in percent of one core.
//
// Usage: node cpu.mjs --page build-web/out [--runs 5] [--seconds 10] [--only TEXT]
// (--only: the waits whose name holds TEXT)
import { checkPageDir, launchBrowser, openPage, pageUrl, parseArgs, serve, setHidden } from './support.mjs';

const args = parseArgs(process.argv.slice(2), ['page', 'runs', 'seconds', 'only']);
const pageDir = checkPageDir(args.page);
const runs = Number(args.runs || 5);
const seconds = Number(args.seconds || 10);

// Each wait: the keys that bring the demonstration there from its start. The
// blank page is the browser's own share, and with a timer that does nothing
// at the tick's rate the least a wait that wakes every tick can cost; the
// intro playing (pictures drawn, wiped and blinked) shows what the figures
// look like when the page works.
const WAITS = [
  { name: 'a blank page (the browser alone)', blank: true, keys: [] },
  { name: 'a blank page with a timer 18.2 times a second', blank: true, timer: true, keys: [] },
  { name: 'the intro playing', keys: [] },
  { name: 'the menu', keys: ['Escape'] },
  { name: 'the help picture', keys: ['Escape', 'F1'] },
  { name: 'a pause (Ctrl held)', keys: [], hold: 'Control' },
  // Hidden as a tab behind another is (headless Chromium shows every tab):
  // its visibility and the event. The virtual clock runs flat out when shown.
  { name: 'a hidden page (the intro stopped)', keys: [], hidden: true },
  { name: 'a hidden page on the virtual clock', keys: [], hidden: true, clock: 'virtual' },
];

const median = (list) => {
  const s = [...list].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Processor seconds so far: {renderer, all} (all: the browser's every process,
// the GPU process that composites the page among them).
async function processCpu(browserSession) {
  const info = await browserSession.send('SystemInfo.getProcessInfo');
  const sum = (list) => list.reduce((total, p) => total + p.cpuTime, 0);
  return { renderer: sum(info.processInfo.filter((p) => p.type === 'renderer')), all: sum(info.processInfo) };
}

async function measure(browser, server, wait) {
  const page = await openPage(browser);
  if (wait.blank) {
    await page.goto('about:blank');
    if (wait.timer) await page.evaluate(() => { const tick = () => setTimeout(tick, 65536000 / 1193182); tick(); });
  } else {
    // A virtual run is given input that keeps it going past the measure.
    const input = wait.clock === 'virtual' ? '10000000 key Ctrl+C\n' : undefined;
    await page.goto(pageUrl(server.url, { machine: 'pc', clock: wait.clock || 'real', input, autostart: 1 }));
    await page.waitForFunction(() => window.vireoStatus === 'running');
  }
  await page.waitForTimeout(1500);  // past the start and the first picture
  for (const key of wait.keys) {
    await page.keyboard.press(key);
    await page.waitForTimeout(500);
  }
  if (wait.hold) await page.keyboard.down(wait.hold);
  if (wait.hidden) {
    await setHidden(page, true);
  }
  await page.waitForTimeout(1000);  // what the key started has been drawn

  const session = await page.context().newCDPSession(page);
  const browserSession = await browser.newBrowserCDPSession();
  await session.send('Performance.enable');
  const task = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), c0 = await processCpu(browserSession), w0 = process.hrtime.bigint();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const t1 = await task(), c1 = await processCpu(browserSession), w1 = process.hrtime.bigint();
  const wall = Number(w1 - w0) / 1e9;
  const status = wait.blank ? 'running' : await page.evaluate(() => window.vireoStatus);
  if (wait.hold) await page.keyboard.up(wait.hold);
  await page.context().close();
  await browserSession.detach();
  if (status !== 'running') throw new Error(`the demonstration ended while measuring ${wait.name}`);
  return { main: (100 * (t1 - t0)) / wall, process: (100 * (c1.renderer - c0.renderer)) / wall,
    all: (100 * (c1.all - c0.all)) / wall };
}

const server = await serve(pageDir);
const browser = await launchBrowser();
try {
  for (const wait of WAITS.filter((w) => !args.only || w.name.includes(args.only))) {
    const figures = [];
    for (let i = 0; i < runs; i++) figures.push(await measure(browser, server, wait));
    const m = (key) => median(figures.map((f) => f[key])).toFixed(2);
    console.log(`web_cpu: ${wait.name}: main thread ${m('main')}%, renderer process ${m('process')}%, ` +
      `all the browser's processes ${m('all')}% of a core (median of ${runs} runs of ${seconds} s; ` +
      `renderer ${figures.map((f) => f.process.toFixed(1)).join(' ')})`);
  }
} finally {
  await browser.close();
  await server.close();
}
