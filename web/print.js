// The print-out on the page: a button runs the program's print pass on the
// virtual clock in an instance of its own that shows nothing, offers the file
// it wrote as a download, and draws its pages as the print preview tool does,
// from the same reader (web/pcl_bridge.cpp). A print file from the disk can be
// looked at the same way; one the reader refuses shows the reader's message.
//
// window.vireoPrint tells how far it got, for a person's console and the test:
//   status  'idle' | 'printing' | 'shown' | 'refused' | 'failed'
//   message the line shown under the buttons
//   pages   the number of pages drawn (at most 100)
//   file    {name, bytes} of the last print file read
(function () {
  'use strict';

  const PRINT_FILE = '47demo.pcl';
  // The program asks on its console whether to print; the pass answers yes.
  const ANSWER_YES = 'y';

  // The paper as the printer puts it: letter at 300 dots per inch, the
  // logical page a quarter inch in from the left, y from the half-inch top
  // margin (tools/pcl-preview/pcl_render.h).
  const PAGE_WIDTH_DOTS = 2550, PAGE_HEIGHT_DOTS = 3300;
  const LOGICAL_LEFT_DOTS = 75, TOP_MARGIN_DOTS = 150;
  const CHAR_PITCH_DOTS = 30, RASTER_DOT = 4;
  // The captions' digits and capitals stand as high as the printer's 12-point
  // font sets them, each glyph in the middle of its cell, whatever the font's
  // proportions: the preview tool's sizing (tools/pcl-preview/pcl_render.cpp).
  const FIGURE_HEIGHT_DOTS = 33;
  // Drawn at 75 dots per inch, each picture's pixel is one of the canvas's
  // (times the screen's pixel ratio), so the pictures stay sharp.
  const DOTS_PER_PIXEL = RASTER_DOT;
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", monospace';
  // A print run of every section writes about a megabyte in 20 pages; a file
  // far larger, or pages far more, are not drawn whole, so that an odd file
  // cannot take the page's memory.
  const MAX_FILE_BYTES = 64 << 20;
  const MAX_PAGES_DRAWN = 100;

  const state = { status: 'idle', message: '', pages: 0, file: null };
  window.vireoPrint = state;

  const panel = document.getElementById('print-panel');
  if (!panel) return;

  // The panel's own look, kept with it.
  document.head.insertAdjacentHTML('beforeend', `<style>
    #print-panel .print-controls { display: flex; flex-wrap: wrap; align-items: center; gap: 0.5em 1.5em; }
    #print-panel a { color: #9cf; }
    #print-status { white-space: pre-line; color: #bbb; }
    #print-pages { display: flex; flex-wrap: wrap; gap: 1.2em; }
    #print-pages figure { margin: 0; }
    #print-pages canvas { display: block; max-width: 100%; height: auto; background: #fff; }
    #print-pages figcaption { text-align: center; color: #999; }
  </style>`);
  panel.insertAdjacentHTML('beforeend', `
    <h2>The print-out</h2>
    <p>The demonstration prints every section's pictures to ${PRINT_FILE}, a job for a laser printer.</p>
    <div class="print-controls">
      <button type="button" id="print-run">Make the print-out</button>
      <label>or look at a print file: <input type="file" id="print-open" accept=".pcl,.PCL"></label>
      <a id="print-download" hidden></a>
    </div>
    <p id="print-status" role="status"></p>
    <div id="print-pages"></div>`);
  const runButton = panel.querySelector('#print-run');
  const openInput = panel.querySelector('#print-open');
  const download = panel.querySelector('#print-download');
  const statusLine = panel.querySelector('#print-status');
  const pagesBox = panel.querySelector('#print-pages');

  function tell(status, message) {
    state.status = status;
    state.message = message;
    statusLine.textContent = message;
  }

  // ---- the reader, in an instance of the module that runs no program --------

  let reader = null;  // a promise of the instance, made once
  function readerModule() {
    if (!reader) {
      reader = window.createVireo({ noInitialRun: true, print: () => {}, printErr: () => {} });
      reader.catch(() => { reader = null; });
    }
    return reader;
  }

  function cString(m, at) {
    let s = '';
    for (let i = at; at && m.HEAPU8[i] !== 0; i++) s += String.fromCharCode(m.HEAPU8[i]);
    return s;
  }

  // The file as the print preview reads it: {pages: [...], pictures, lastEnded}
  // or {error} with the reader's "byte N: what".
  function parse(m, bytes) {
    const at = m._vireo_pcl_buffer(bytes.length);
    m.HEAPU8.set(bytes, at);
    const count = m._vireo_pcl_parse();
    if (count < 0) return { error: cString(m, m._vireo_pcl_error()) };
    const fields = (p, kind, i, n) => {
      const at32 = m._vireo_pcl_item(p, kind, i) >> 2;
      return Array.from(m.HEAP32.subarray(at32, at32 + n));
    };
    const pages = [];
    for (let p = 0; p < count; p++) {
      const page = { rules: [], rasters: [], texts: [] };
      for (let i = 0; i < m._vireo_pcl_count(p, 0); i++) {
        const [x, y, width, height] = fields(p, 0, i, 4);
        page.rules.push({ x, y, width, height });
      }
      for (let i = 0; i < m._vireo_pcl_count(p, 1); i++) {
        const [x, y, stride, rows] = fields(p, 1, i, 4);
        const at8 = m._vireo_pcl_raster_bits(p, i);
        page.rasters.push({ x, y, stride, rows, bits: m.HEAPU8.slice(at8, at8 + stride * rows) });
      }
      for (let i = 0; i < m._vireo_pcl_count(p, 2); i++) {
        const [x, y] = fields(p, 2, i, 3);
        page.texts.push({ x, y, text: cString(m, m._vireo_pcl_text(p, i)) });
      }
      pages.push(page);
    }
    return { pages, pictures: m._vireo_pcl_picture_count(), lastEnded: count > 0 && m._vireo_pcl_page_ended(count - 1) === 1 };
  }

  // ---- drawing, as tools/pcl-preview/pcl_render.cpp draws ------------------

  function drawPage(canvas, page) {
    const ratio = Math.max(1, Math.round(window.devicePixelRatio || 1));
    const scale = ratio / DOTS_PER_PIXEL;  // canvas pixels a dot
    canvas.width = Math.ceil(PAGE_WIDTH_DOTS * scale);
    canvas.height = Math.ceil(PAGE_HEIGHT_DOTS * scale);
    canvas.style.width = `${canvas.width / ratio}px`;  // the height follows
    // Each picture is drawn through getImageData and putImageData.
    const g = canvas.getContext('2d', { willReadFrequently: true });
    g.fillStyle = '#fff';
    g.fillRect(0, 0, canvas.width, canvas.height);
    g.fillStyle = '#000';
    // Rules and rasters on whole pixels: a one-dot rule is one pixel wide.
    const px = (dots) => Math.round(dots * scale);
    for (const r of page.rules) {
      const x = px(LOGICAL_LEFT_DOTS + r.x), y = px(TOP_MARGIN_DOTS + r.y);
      g.fillRect(x, y, Math.max(1, px(LOGICAL_LEFT_DOTS + r.x + r.width) - x),
        Math.max(1, px(TOP_MARGIN_DOTS + r.y + r.height) - y));
    }
    for (const r of page.rasters) drawRaster(g, r, px(LOGICAL_LEFT_DOTS + r.x), px(TOP_MARGIN_DOTS + r.y), ratio);
    // Each character at its own pitch position, as the printer sets them.
    const REFERENCE = 100;
    g.font = `${REFERENCE}px ${FONT}`;
    const ascent = g.measureText('0123456789').actualBoundingBoxAscent;
    const size = ascent > 0 ? REFERENCE * FIGURE_HEIGHT_DOTS / ascent : 50;
    const penOffset = (CHAR_PITCH_DOTS - g.measureText('0').width * size / REFERENCE) / 2;
    g.font = `${size * scale}px ${FONT}`;
    g.textBaseline = 'alphabetic';
    for (const t of page.texts) {
      for (let i = 0; i < t.text.length; i++) {
        if (t.text[i] === ' ') continue;
        g.fillText(t.text[i], (LOGICAL_LEFT_DOTS + t.x + CHAR_PITCH_DOTS * i + penOffset) * scale,
          (TOP_MARGIN_DOTS + t.y) * scale);
      }
    }
  }

  // A raster's set bits become black squares of size pixels (one picture
  // pixel, four dots), its clear bits let the page show through. Only the part
  // on the paper is drawn, however large a file makes its raster.
  function drawRaster(g, r, left, top, size) {
    const x0 = Math.max(0, left), y0 = Math.max(0, top);
    const x1 = Math.min(g.canvas.width, left + r.stride * 8 * size), y1 = Math.min(g.canvas.height, top + r.rows * size);
    if (x1 <= x0 || y1 <= y0) return;
    const image = g.getImageData(x0, y0, x1 - x0, y1 - y0);
    const d = image.data;
    for (let cy = y0; cy < y1; cy++) {
      const row = Math.floor((cy - top) / size) * r.stride;
      for (let cx = x0; cx < x1; cx++) {
        const x = Math.floor((cx - left) / size);
        if (!(r.bits[row + (x >> 3)] & (0x80 >> (x & 7)))) continue;
        const at = ((cy - y0) * (x1 - x0) + (cx - x0)) * 4;
        d[at] = d[at + 1] = d[at + 2] = 0;
      }
    }
    g.putImageData(image, x0, y0);
  }

  async function show(name, bytes) {
    state.file = { name, bytes };
    state.pages = 0;
    pagesBox.replaceChildren();
    if (bytes.length > MAX_FILE_BYTES) {
      tell('refused', `${name}: more than ${MAX_FILE_BYTES} bytes, far more than any print run writes`);
      return;
    }
    let doc;
    try {
      doc = parse(await readerModule(), bytes);
    } catch (e) {
      reader = null;  // an instance that failed is not asked again
      tell('failed', `${name}: the reader failed (${e.message || e})`);
      return;
    }
    if (doc.error !== undefined) {
      tell('refused', `${name}: ${doc.error}`);
      return;
    }
    const plural = (n, word) => `${n} ${word}${n === 1 ? '' : 's'}`;
    // What the preview tool says of the file, line for line.
    let message = `${name}: ${plural(doc.pages.length, 'page')}, ${plural(doc.pictures, 'picture')}`;
    if (doc.pages.length > 0 && !doc.lastEnded) message += '\nThe last page has no reset after it: the printer ejects it when the job ends.';
    if (doc.pages.length > MAX_PAGES_DRAWN) message += `\nOnly the first ${MAX_PAGES_DRAWN} pages are drawn.`;
    try {
      doc.pages.slice(0, MAX_PAGES_DRAWN).forEach((page, i) => {
        const figure = document.createElement('figure');
        figure.className = 'print-page';
        const canvas = document.createElement('canvas');
        canvas.setAttribute('aria-label', `page ${i + 1}`);
        drawPage(canvas, page);
        const caption = document.createElement('figcaption');
        caption.textContent = `Page ${i + 1}`;
        figure.append(canvas, caption);
        pagesBox.append(figure);
      });
    } catch (e) {
      pagesBox.replaceChildren();
      tell('failed', `${name}: its pages could not be drawn (${e.message || e})`);
      return;
    }
    state.pages = Math.min(doc.pages.length, MAX_PAGES_DRAWN);
    tell('shown', message);
  }

  function offer(bytes) {
    if (download.href) URL.revokeObjectURL(download.href);
    download.href = URL.createObjectURL(new Blob([bytes], { type: 'application/vnd.hp-pcl' }));
    download.download = PRINT_FILE;
    download.textContent = `Download ${PRINT_FILE} (${Math.round(bytes.length / 1024)} KB)`;
    download.hidden = false;
  }

  runButton.addEventListener('click', async () => {
    runButton.disabled = true;
    download.hidden = true;
    pagesBox.replaceChildren();
    tell('printing', 'Printing every section on the virtual clock…');
    try {
      const handle = await window.vireo.start({ args: ['print'], clock: 'virtual', stdin: ANSWER_YES, canvas: null });
      const end = await handle.done;
      const bytes = handle.readFile(PRINT_FILE);
      if (!bytes || bytes.length === 0) {
        const last = (end.text || '').trim().split('\n').pop() || '';
        tell('failed', `The print pass wrote no ${PRINT_FILE} (exit code ${end.code}${last ? `: ${last}` : ''})`);
        return;
      }
      offer(bytes);
      await show(PRINT_FILE, bytes);
    } catch (e) {
      tell('failed', `The print pass failed: ${e.message || e}`);
    } finally {
      runButton.disabled = false;
    }
  });

  openInput.addEventListener('change', async () => {
    const file = openInput.files && openInput.files[0];
    if (!file) return;
    await show(file.name, new Uint8Array(await file.arrayBuffer()));
  });
})();
