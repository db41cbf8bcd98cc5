// The page: runs the demonstration (vireo.js, the program as WebAssembly) on
// the canvas, takes the viewer's keys and buttons, and shows the farewell.
//
//   vireo.start(options) -> Promise of a run handle
//     machine 'pc' | 'handheld', clock 'real' | 'virtual', input (the text of a
//     timed input-events file), speed (-4 to 4), args (the program's
//     arguments, e.g. ['print']), stdin (what the console read gets; 'y' for a
//     print run unless given), canvas (null: a run that shows nothing and has
//     no keyboard), onExit(code, text). A run on the virtual clock ends, as a
//     headless one does, at a wait that only a key could end.
//     handle.done: Promise of {code, text}; handle.readFile(name): the bytes of
//     a file of the run (Uint8Array, null when there is none); handle.tick():
//     the machine's ticks so far; handle.stop(). onWords(text): the words on
//     the screen changed; onStop(), onGo(): the run stopped while the page
//     was hidden, and goes on (a run on a canvas stops there, on either clock).
//   vireo.speedEvents(n): the input-event lines that set the speed to n as a
//     viewer would (the speed screen, Up or Down n times, then Esc), all at
//     tick 2; a run with a speed puts them before its own input, which must
//     then begin at tick 2 or later.
//   window.vireoShots[path] = {width, height, rgba}: every shot event of a run
//     on the page's canvas; window.vireoStatus 'idle' | 'running' | 'ended';
//     window.vireoExit = {code, text} once ended; window.vireoStopped true
//     while the run stands still in a hidden page; window.vireoWords the words
//     on the screen; vireo.picture() the screen now as a shot would hold it.
//
// The query string holds the settings: machine, clock, input, speed, and
// autostart=1 to start at once.
(function () {
  'use strict';

  // The speed screen's keys come at this tick, after the program has started
  // (it drops the keys that came before its first screen).
  var SPEED_TICK = 2;
  var APP_KEYS = ['Drive', 'Link', 'Plan', 'Cards', 'Note', 'Sheet', 'Numbers', 'Extra'];
  // What the web host takes from the queue (WebInput, src/host/web/web_keys.h).
  var KEY_DOWN = 1, KEY_UP = 2, FOCUS_LOST = 3, APP_KEY = 4;
  var SHIFT = 1, CTRL = 2, ALT = 4, REPEAT = 8;

  window.vireoShots = {};
  window.vireoStatus = 'idle';
  window.vireoExit = null;

  function speedEvents(n) {
    n = Number(n) || 0;
    if (n === 0) return '';
    var lines = [SPEED_TICK + ' key F4'];
    for (var i = 0; i < Math.abs(n); ++i) lines.push(SPEED_TICK + ' key ' + (n < 0 ? 'Up' : 'Down'));
    lines.push(SPEED_TICK + ' key Esc');
    return lines.join('\n') + '\n';
  }

  function validSpeed(n) {
    return /^-?[0-9]+$/.test(String(n)) && Number(n) >= -4 && Number(n) <= 4;
  }

  function decode(bytes) {
    return new TextDecoder('utf-8').decode(new Uint8Array(bytes));
  }

  // One run of the program in a fresh module instance. The handle is there at
  // once; handle.ready settles when the module has started.
  function launch(options) {
    options = options || {};
    var args = Array.isArray(options.args) ? options.args.map(String) : [];
    var speed = options.speed === undefined || options.speed === '' ? 0 : options.speed;
    var out = [];
    var finished = null;
    var resolveDone;
    var done = new Promise(function (resolve) { resolveDone = resolve; });
    var run = {
      canvas: options.canvas || document.createElement('canvas'),
      // A person can press keys on a run on the page's canvas; on the virtual
      // clock the run ends as a headless one does when nothing but a key could
      // end a wait, so that it comes out the same.
      keyboard: !!options.canvas && options.clock !== 'virtual',
      queue: [],
      wake: null,
      stopped: false,
      onOpen: options.onOpen,
      onClose: options.onClose,
      onShot: options.onShot,
      onWords: options.onWords,
      onStop: options.onStop,
      onGo: options.onGo,
      // Only the run the viewer watches stops while the page is hidden.
      stopsHidden: !!options.canvas,
      look: [],
      shot: [],
      turns: 0,
    };
    var module = null;

    function finish(code, extra) {
      if (finished) return;
      var text = decode(out) + (extra || '');
      finished = {code: code, text: text};
      if (options.onExit) options.onExit(code, text);
      resolveDone(finished);
    }

    var handle = {
      done: done,
      run: run,
      // The machine's timer ticks since its start (0 before it has started).
      tick: function () {
        try {
          return module && module._vireo_page_tick ? module._vireo_page_tick() : 0;
        } catch (e) {
          return 0;
        }
      },
      // The recording of the screen (web/web_main.cpp): whether the page has
      // one, and its start (true) or its end (false, its file then complete
      // as readFile('vireo-recording.gif')); each gives true when done.
      canRecord: function () {
        try {
          return !!(module && module._vireo_page_can_record && module._vireo_page_can_record());
        } catch (e) {
          return false;
        }
      },
      record: function (on) {
        if (finished || !module || !module._vireo_page_record) return false;
        return module._vireo_page_record(on ? 1 : 0) === 1;
      },
      // Ends the wait under way at once (the page has just been hidden).
      nudge: function () { if (run.wake) run.wake(); },
      push: function (event) {
        if (run.stopped || finished) return;
        run.queue.push(event);
        if (run.wake) run.wake();
      },
      readFile: function (name) {
        try {
          return module ? module.FS.readFile('/' + String(name).replace(/^\/+/, '')) : null;
        } catch (e) {
          return null;
        }
      },
      // The run goes no further: its waits never come back.
      stop: function () {
        run.stopped = true;
        run.wake = null;
        finish(1, '');
      },
    };

    if (!validSpeed(speed)) {
      finish(1, 'VIREO: speed=' + speed + ' is not understood; it takes -4 to 4.\n');
      handle.ready = Promise.resolve(handle);
      return handle;
    }
    var stdin = options.stdin !== undefined ? String(options.stdin)
                                             : (args[0] === 'print' ? 'y' : '');
    var stdinAt = 0;
    var input = speedEvents(speed) + (options.input ? String(options.input) : '');

    var moduleArg = {
      vireo: run,
      arguments: args,
      preRun: [function (m) {
        if (options.machine) m.ENV.VIREO_MACHINE = String(options.machine);
        if (options.clock) m.ENV.VIREO_CLOCK = String(options.clock);
        if (input) {
          m.FS.writeFile('/input-events.txt', input);
          m.ENV.VIREO_INPUT = '/input-events.txt';
        }
        m.FS.init(function () {
          return stdinAt < stdin.length ? stdin.charCodeAt(stdinAt++) & 0xFF : null;
        }, function (c) {
          if (c !== null) out.push(c & 0xFF);
        }, function (c) {
          if (c !== null) out.push(c & 0xFF);
        });
      }],
      onExit: function (code) { finish(code); },
      onAbort: function (what) {
        finish(1, '\nVIREO: the program failed in the page (' + what + ').\n');
      },
      print: function () {},
      printErr: function (line) { if (!finished && console) console.warn(line); },
    };
    if (typeof createVireo !== 'function') {
      finish(1, 'VIREO: the program is missing from the page (vireo.js did not load).\n');
      handle.ready = Promise.resolve(handle);
      return handle;
    }
    // The module object is moduleArg itself, its file system there from the
    // start (the program may end before the module's promise settles).
    module = moduleArg;
    handle.ready = createVireo(moduleArg).then(function () {
      return handle;
    }, function (error) {
      finish(1, '\nVIREO: the program cannot start in the page (' + error + ').\n');
      return handle;
    });
    return handle;
  }

  function start(options) {
    return launch(options).ready;
  }

  window.vireo = {start: start, speedEvents: speedEvents};

  // ---- the page itself -------------------------------------------------

  var canvas, stage, screenArea, keypad, farewell, farewellText, againButton, startButton;
  var machineChoice, speedChoice, focusHint, wordsRegion, pauseKey, fullscreenButton, pictureButton;
  var recordButton;
  var recording = null;  // {tick} while the screen is being recorded
  var current = null;   // the handle of the run on the page's canvas
  var runs = 0;         // which run is the page's: an earlier one's end is not shown
  var shown = {lcd: false, width: 320, height: 200};
  var settings;

  // The screen's shape, the same at every size: the PC's CGA picture on a 4:3
  // monitor (its pixels 1.2 times as tall as wide), the handheld's LCD with
  // square pixels.
  function aspect() { return shown.lcd ? shown.height / shown.width : 3 / 4; }

  function settingsFromQuery() {
    var q = new URLSearchParams(window.location.search);
    return {
      machine: q.get('machine') || 'pc',
      clock: q.get('clock') || 'real',
      input: q.get('input') || '',
      speed: q.get('speed') || '0',
      autostart: q.get('autostart') === '1',
    };
  }

  function fullscreenElement() {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  }

  // The largest screen of the fixed shape that fits beside or below the keys.
  // Outside fullscreen a whole number of device pixels for each of the
  // screen's columns when there is room for one at least, so that each
  // column is as wide as the next; in fullscreen as large as it goes. The
  // canvas draws its pixels unsmoothed either way.
  function fit() {
    if (!canvas) return;
    var full = fullscreenElement() === stage;
    var vw = window.innerWidth, vh = window.innerHeight;
    // Keys beside the screen where the window is wide and low (a phone on
    // its side), below it elsewhere.
    var side = vw > vh * 1.25 && (full || vh < 560);
    stage.classList.toggle('side', side);
    stage.classList.toggle('full', full);
    var keys = keypad.getBoundingClientRect();
    var roomW, roomH;
    // The handheld's bezel takes 12 px each side.
    var bezel = shown.lcd ? 28 : 4;
    if (full) {
      roomW = (side ? vw - keys.width - 24 : vw - 16) - bezel;
      roomH = (side ? vh - 16 : vh - keys.height - 24) - bezel;
    } else {
      var top = stage.getBoundingClientRect().top + window.scrollY;
      roomW = (side ? stage.clientWidth - keys.width - 24 : stage.clientWidth) - bezel;
      roomH = Math.max(120, vh - top - (side ? 8 : keys.height + 24)) - bezel;
    }
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.min(roomW, roomH / aspect()));
    var columns = Math.floor(width * ratio / shown.width);
    if (!full && columns >= 1) width = columns * shown.width / ratio;
    canvas.style.width = width + 'px';
    canvas.style.height = (width * aspect()) + 'px';
  }

  function toggleFullscreen() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    var ask = stage.requestFullscreen || stage.webkitRequestFullscreen;
    if (!ask) return;
    var asked = ask.call(stage, {navigationUI: 'hide'});
    if (asked && asked.catch) asked.catch(function () {});
  }

  function mods(e) {
    return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) | (e.repeat ? REPEAT : 0);
  }

  function push(event) { if (current) current.push(event); }

  // A key of the page's own: as a keyboard's key would come.
  var NAMED = {
    'ArrowUp': {key: 'ArrowUp', code: 'ArrowUp'}, 'ArrowDown': {key: 'ArrowDown', code: 'ArrowDown'},
    'ArrowLeft': {key: 'ArrowLeft', code: 'ArrowLeft'}, 'ArrowRight': {key: 'ArrowRight', code: 'ArrowRight'},
    'Enter': {key: 'Enter', code: 'Enter'}, 'Escape': {key: 'Escape', code: 'Escape'},
    'F1': {key: 'F1', code: 'F1'}, 'F4': {key: 'F4', code: 'F4'}, 'Pause': {key: 'Pause', code: 'Pause'},
    'Ctrl+C': {key: 'c', code: 'KeyC', mods: CTRL},
  };
  function pressKey(name) {
    var k = NAMED[name];
    push({kind: KEY_DOWN, key: k.key, code: k.code, mods: k.mods || 0});
    push({kind: KEY_UP, key: k.key, code: k.code, mods: k.mods || 0});
  }
  function holdCtrl(down) {
    push({kind: down ? KEY_DOWN : KEY_UP, key: 'Control', code: 'ControlLeft', mods: down ? CTRL : 0});
  }

  // Every key goes to the demonstration while its screen has the focus, but
  // Tab, which takes the focus on, the system's own combinations, and
  // Alt+Enter, the page's fullscreen.
  function keyEvent(kind) {
    return function (e) {
      if (e.key === 'Tab' || e.metaKey) return;
      e.preventDefault();
      if (e.key === 'Enter' && e.altKey) {
        if (kind === KEY_DOWN && !e.repeat) toggleFullscreen();
        return;
      }
      push({kind: kind, key: e.key, code: e.code, mods: mods(e)});
    };
  }

  // Gestures on the screen, for touch: a tap or a swipe to the left is the
  // next page (Down), a swipe to the right the one before (Up), a finger held
  // still is Ctrl held (the pause) until it is lifted.
  var HOLD_MS = 450, SWIPE_PX = 40, STILL_PX = 12;
  function watchGestures() {
    var touch = null, lastPointer = 'mouse';
    canvas.addEventListener('pointerdown', function (e) {
      lastPointer = e.pointerType;
      if (e.pointerType === 'mouse') return;
      e.preventDefault();
      canvas.focus({preventScroll: true});
      touch = {id: e.pointerId, x: e.clientX, y: e.clientY, held: false, timer: null};
      var mine = touch;
      touch.timer = setTimeout(function () {
        mine.held = true;
        holdCtrl(true);
      }, HOLD_MS);
    });
    canvas.addEventListener('pointermove', function (e) {
      if (!touch || touch.id !== e.pointerId || touch.held) return;
      if (Math.abs(e.clientX - touch.x) > STILL_PX || Math.abs(e.clientY - touch.y) > STILL_PX) {
        clearTimeout(touch.timer);
        touch.timer = null;
      }
    });
    function lift(e, cancelled) {
      if (!touch || touch.id !== e.pointerId) return;
      var t = touch;
      touch = null;
      clearTimeout(t.timer);
      if (t.held) return holdCtrl(false);
      if (cancelled) return;
      var dx = e.clientX - t.x, dy = e.clientY - t.y;
      if (Math.abs(dx) >= SWIPE_PX && Math.abs(dx) > Math.abs(dy)) pressKey(dx < 0 ? 'ArrowDown' : 'ArrowUp');
      else if (Math.abs(dx) < STILL_PX && Math.abs(dy) < STILL_PX) pressKey('ArrowDown');
    }
    canvas.addEventListener('pointerup', function (e) { lift(e, false); });
    canvas.addEventListener('pointercancel', function (e) { lift(e, true); });
    canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
    // A double click is fullscreen; two taps are two pages.
    canvas.addEventListener('dblclick', function (e) {
      e.preventDefault();
      if (lastPointer === 'mouse') toggleFullscreen();
    });
  }

  // The keys beside the screen. A button keeps the focus off itself, so that
  // the keyboard goes on working on the screen. Pause held is Ctrl held; a
  // short tap on it is the Pause key, which holds the pause until the next.
  function watchKeys() {
    var TAP_MS = 350;
    document.querySelectorAll('#touch-keys button').forEach(function (b) {
      var name = b.dataset.key;
      var down = null;
      b.addEventListener('pointerdown', function (e) {
        e.preventDefault();
        if (name !== 'Pause') return pressKey(name);
        down = Date.now();
        holdCtrl(true);
      });
      function up(e) {
        if (name !== 'Pause' || down === null) return;
        var tap = Date.now() - down < TAP_MS && e.type === 'pointerup';
        down = null;
        holdCtrl(false);
        if (tap) togglePause();
      }
      b.addEventListener('pointerup', up);
      b.addEventListener('pointercancel', up);
      b.addEventListener('pointerleave', up);
      b.addEventListener('contextmenu', function (e) { e.preventDefault(); });
      // The keyboard's Enter or Space on a focused key (a click with no pointer).
      b.addEventListener('click', function (e) {
        if (e.detail !== 0) return;
        if (name === 'Pause') togglePause();
        else pressKey(name);
      });
    });
  }

  var paused = false;
  function togglePause() {
    pressKey('Pause');
    paused = !paused;
    pauseKey.setAttribute('aria-pressed', String(paused));
    pauseKey.textContent = paused ? 'Go on' : 'Pause';
  }

  function showEnd(result) {
    window.vireoExit = result;
    window.vireoStatus = 'ended';
    var text = result.text.replace(/^\s+|\s+$/g, '');
    farewellText.textContent = text || 'The demonstration has ended.';
    farewell.classList.toggle('fatal', /VIREO:|MAIN:/.test(text));
    againButton.textContent = 'Start again';
    farewell.hidden = false;
    pictureButton.disabled = true;
    showRecording(null);
    againButton.focus();
  }

  // The link of the page follows the machine and the speed chosen.
  function followChoices() {
    var q = new URLSearchParams(window.location.search);
    q.set('machine', settings.machine);
    q.set('speed', String(settings.speed));
    try {
      history.replaceState(null, '', '?' + q.toString() + window.location.hash);
    } catch (e) { /* a page from the disk may not change its address */ }
  }

  function startOnPage(from, focusScreen) {
    // The run stopped here is no longer the page's: its end is not shown.
    var mine = ++runs;
    if (current) current.stop();
    window.vireoShots = {};
    window.vireoExit = null;
    window.vireoStatus = 'running';
    window.vireoStopped = false;
    window.vireoWords = '';
    wordsRegion.textContent = '';
    farewell.hidden = true;
    paused = false;
    pauseKey.setAttribute('aria-pressed', 'false');
    pauseKey.textContent = 'Pause';
    pictureButton.disabled = false;
    showRecording(null);
    document.body.classList.toggle('handheld', from.machine === 'handheld');
    current = launch({
      machine: from.machine,
      clock: from.clock,
      input: from.input,
      speed: from.speed,
      canvas: canvas,
      onOpen: function (lcd, width, height) {
        shown = {lcd: lcd, width: width, height: height};
        document.body.classList.toggle('handheld', lcd);
        fit();
      },
      onShot: function (path, shot) { window.vireoShots[path] = shot; },
      onWords: function (text) {
        if (mine !== runs) return;
        window.vireoWords = text;
        wordsRegion.textContent = text;
      },
      onStop: function () { if (mine === runs) window.vireoStopped = true; },
      onGo: function () { if (mine === runs) window.vireoStopped = false; },
      onExit: function (code, text) {
        if (mine === runs) showEnd({code: code, text: text});
      },
    });
    if (focusScreen !== false) canvas.focus();
    var handle = current;
    current.ready.then(function () {
      if (handle !== current) return;
      recordButton.hidden = !handle.canRecord();
      recordButton.disabled = window.vireoStatus !== 'running';
    });
    return current.ready;
  }

  // The screen as it is now, as a shot holds it: the canvas's colours turned
  // into the shot's (the handheld's glass into black and white).
  function picture() {
    var context = canvas.getContext('2d');
    var w = canvas.width, h = canvas.height;
    var pixels = context.getImageData(0, 0, w, h).data;
    var look = current ? current.run.look : [], shot = current ? current.run.shot : [];
    for (var i = 0; i < pixels.length; i += 4) {
      for (var v = 0; v < look.length; ++v) {
        if (pixels[i] === look[v][0] && pixels[i + 1] === look[v][1] && pixels[i + 2] === look[v][2]) {
          pixels[i] = shot[v][0]; pixels[i + 1] = shot[v][1]; pixels[i + 2] = shot[v][2];
          break;
        }
      }
      pixels[i + 3] = 255;
    }
    return {width: w, height: h, rgba: pixels, tick: current ? current.tick() : 0};
  }
  window.vireo.picture = picture;
  // The run on the canvas: its machine's ticks, and its turns (web/library_vireo.js).
  window.vireo.tick = function () { return current ? current.tick() : 0; };
  window.vireo.turns = function () { return current ? current.run.turns : 0; };

  function save(blob, name) {
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }

  function savePicture() {
    var p = picture();
    var out = document.createElement('canvas');
    out.width = p.width;
    out.height = p.height;
    out.getContext('2d').putImageData(new ImageData(p.rgba, p.width, p.height), 0, 0);
    var name = 'vireo-' + (shown.lcd ? 'handheld' : 'pc') + '-tick-' + p.tick + '.png';
    out.toBlob(function (blob) { save(blob, name); }, 'image/png');
  }

  function showRecording(now) {
    recording = now;
    recordButton.setAttribute('aria-pressed', String(!!now));
    recordButton.textContent = now ? 'Stop and save' : 'Record';
    recordButton.disabled = !now && window.vireoStatus !== 'running';
  }

  // Record starts a GIF of the screen from this moment; pressed again, the
  // recording is completed and saved.
  function toggleRecording() {
    if (!current) return;
    if (!recording) {
      var from = current.tick();
      if (current.record(true)) showRecording({tick: from});
      return;
    }
    var to = current.tick(), from = recording.tick;
    var whole = current.record(false);
    var bytes = whole ? current.readFile('vireo-recording.gif') : null;
    showRecording(null);
    if (!bytes) return;
    save(new Blob([bytes], {type: 'image/gif'}),
         'vireo-' + (shown.lcd ? 'handheld' : 'pc') + '-ticks-' + from + '-' + to + '.gif');
  }

  function setUp() {
    canvas = document.getElementById('screen');
    stage = document.getElementById('stage');
    screenArea = document.getElementById('screen-area');
    keypad = document.getElementById('keypad');
    farewell = document.getElementById('farewell');
    farewellText = document.getElementById('farewell-text');
    againButton = document.getElementById('again');
    startButton = document.getElementById('start');
    machineChoice = document.getElementById('machine');
    speedChoice = document.getElementById('speed');
    focusHint = document.getElementById('focus-hint');
    wordsRegion = document.getElementById('screen-words');
    pauseKey = document.getElementById('pause-key');
    fullscreenButton = document.getElementById('fullscreen');
    pictureButton = document.getElementById('picture');
    recordButton = document.getElementById('record');
    settings = settingsFromQuery();

    // The query's values stand until the viewer chooses: a wrong one is the
    // program's to refuse, at Start as at autostart.
    machineChoice.value = settings.machine === 'handheld' ? 'handheld' : 'pc';
    if (validSpeed(settings.speed)) speedChoice.value = String(Number(settings.speed));
    document.body.classList.toggle('handheld', settings.machine === 'handheld');

    canvas.addEventListener('keydown', keyEvent(KEY_DOWN));
    canvas.addEventListener('keyup', keyEvent(KEY_UP));
    canvas.addEventListener('blur', function () {
      push({kind: FOCUS_LOST});
      focusHint.hidden = window.vireoStatus !== 'running';
    });
    canvas.addEventListener('focus', function () { focusHint.hidden = true; });
    stage.addEventListener('mousedown', function (e) {
      if (e.target === canvas || e.target === stage || e.target === screenArea) {
        e.preventDefault();
        canvas.focus();
      }
    });
    watchGestures();
    watchKeys();

    var keys = document.getElementById('app-keys');
    APP_KEYS.forEach(function (name, i) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = name;
      b.title = 'The handheld\'s ' + name + ' key';
      b.addEventListener('pointerdown', function (e) { e.preventDefault(); });
      b.addEventListener('mousedown', function (e) { e.preventDefault(); });
      b.addEventListener('click', function () {
        push({kind: APP_KEY, mods: i + 1});
        canvas.focus();
      });
      keys.appendChild(b);
    });

    document.getElementById('controls').addEventListener('submit', function (e) {
      e.preventDefault();
      startOnPage(settings);
    });
    // A new choice of machine or speed shows at once, in a run of its own; the
    // choice keeps the focus, so that its arrow keys go on choosing.
    [[machineChoice, 'machine'], [speedChoice, 'speed']].forEach(function (choice) {
      choice[0].addEventListener('change', function () {
        settings[choice[1]] = choice[0].value;
        followChoices();
        startOnPage(settings, false);
      });
    });
    againButton.addEventListener('click', function () { startOnPage(settings); });
    fullscreenButton.addEventListener('mousedown', function (e) { e.preventDefault(); });
    fullscreenButton.addEventListener('click', toggleFullscreen);
    pictureButton.addEventListener('mousedown', function (e) { e.preventDefault(); });
    pictureButton.addEventListener('click', savePicture);
    recordButton.addEventListener('mousedown', function (e) { e.preventDefault(); });
    recordButton.addEventListener('click', toggleRecording);
    ['fullscreenchange', 'webkitfullscreenchange'].forEach(function (name) {
      document.addEventListener(name, function () {
        var full = fullscreenElement() === stage;
        fullscreenButton.setAttribute('aria-pressed', String(full));
        fullscreenButton.textContent = full ? 'Leave fullscreen' : 'Fullscreen';
        fit();
        if (window.vireoStatus === 'running') canvas.focus({preventScroll: true});
      });
    });
    // A hidden page: the wait under way ends at once, and the run stops there.
    document.addEventListener('visibilitychange', function () {
      if (document.hidden && current) current.nudge();
    });
    window.addEventListener('resize', fit);
    fit();

    // The program is there: Start can start it.
    document.getElementById('loading').hidden = true;
    startButton.disabled = false;
    againButton.disabled = false;
    if (settings.autostart) {
      startOnPage(settings);
    } else {
      farewellText.textContent = 'The QK Vireo demonstration';
      againButton.textContent = 'Start';
      farewell.hidden = false;
    }
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', setUp);
  else setUp();
})();
