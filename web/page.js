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
//     a file of the run (Uint8Array, null when there is none); handle.stop().
//   vireo.speedEvents(n): the input-event lines that set the speed to n as a
//     viewer would (the speed screen, Up or Down n times, then Esc), all at
//     tick 2; a run with a speed puts them before its own input, which must
//     then begin at tick 2 or later.
//   window.vireoShots[path] = {width, height, rgba}: every shot event of a run
//     on the page's canvas; window.vireoStatus 'idle' | 'running' | 'ended';
//     window.vireoExit = {code, text} once ended.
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

  var canvas, stage, farewell, farewellText, againButton, machineChoice, speedChoice, focusHint;
  var current = null;   // the handle of the run on the page's canvas
  var runs = 0;         // which run is the page's: an earlier one's end is not shown
  var shown = {lcd: false, width: 320, height: 200};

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

  // The largest whole factors that fit the stage: the CGA's pixels about 1.2
  // times as tall as wide, as on its monitor, the LCD's square. Factors count
  // the screen's own pixels, so each stays crisp.
  function fit() {
    if (!canvas) return;
    var ratio = window.devicePixelRatio || 1;
    var room = stage.getBoundingClientRect();
    // Below the screen the application keys and the line of help keep their room.
    var roomW = Math.max(1, (room.width - 24) * ratio);
    var roomH = Math.max(1, (window.innerHeight - room.top - 110) * ratio);
    var tall = shown.lcd ? 1 : 1.2;
    var k = 1;
    while (shown.width * (k + 1) <= roomW && shown.height * Math.round(tall * (k + 1)) <= roomH) ++k;
    canvas.style.width = (shown.width * k / ratio) + 'px';
    canvas.style.height = (shown.height * Math.round(tall * k) / ratio) + 'px';
  }

  function mods(e) {
    return (e.shiftKey ? SHIFT : 0) | (e.ctrlKey ? CTRL : 0) | (e.altKey ? ALT : 0) | (e.repeat ? REPEAT : 0);
  }

  // Every key goes to the demonstration while its screen has the focus, but
  // Tab, which takes the focus on, and the system's own combinations.
  function keyEvent(kind) {
    return function (e) {
      if (e.key === 'Tab' || e.metaKey) return;
      e.preventDefault();
      if (current) current.push({kind: kind, key: e.key, code: e.code, mods: mods(e)});
    };
  }

  function showEnd(result) {
    window.vireoExit = result;
    window.vireoStatus = 'ended';
    var text = result.text.replace(/^\s+|\s+$/g, '');
    farewellText.textContent = text || 'The demonstration has ended.';
    farewell.classList.toggle('fatal', /VIREO:|MAIN:/.test(text));
    againButton.textContent = 'Start again';
    farewell.hidden = false;
    againButton.focus();
  }

  function startOnPage(settings) {
    if (current) current.stop();
    var mine = ++runs;
    window.vireoShots = {};
    window.vireoExit = null;
    window.vireoStatus = 'running';
    farewell.hidden = true;
    document.body.classList.toggle('handheld', settings.machine === 'handheld');
    current = launch({
      machine: settings.machine,
      clock: settings.clock,
      input: settings.input,
      speed: settings.speed,
      canvas: canvas,
      onOpen: function (lcd, width, height) {
        shown = {lcd: lcd, width: width, height: height};
        document.body.classList.toggle('handheld', lcd);
        fit();
      },
      onShot: function (path, shot) { window.vireoShots[path] = shot; },
      onExit: function (code, text) {
        if (mine === runs) showEnd({code: code, text: text});
      },
    });
    canvas.focus();
    return current.ready;
  }

  function choices() {
    return {
      machine: machineChoice.value,
      clock: settings.clock,
      input: settings.input,
      speed: speedChoice.value,
    };
  }

  var settings;

  function setUp() {
    canvas = document.getElementById('screen');
    stage = document.getElementById('stage');
    farewell = document.getElementById('farewell');
    farewellText = document.getElementById('farewell-text');
    againButton = document.getElementById('again');
    machineChoice = document.getElementById('machine');
    speedChoice = document.getElementById('speed');
    focusHint = document.getElementById('focus-hint');
    settings = settingsFromQuery();

    machineChoice.value = settings.machine === 'handheld' ? 'handheld' : 'pc';
    if (validSpeed(settings.speed)) speedChoice.value = String(Number(settings.speed));

    canvas.addEventListener('keydown', keyEvent(KEY_DOWN));
    canvas.addEventListener('keyup', keyEvent(KEY_UP));
    canvas.addEventListener('blur', function () {
      if (current) current.push({kind: FOCUS_LOST});
      focusHint.hidden = window.vireoStatus !== 'running';
    });
    canvas.addEventListener('focus', function () { focusHint.hidden = true; });
    stage.addEventListener('mousedown', function (e) {
      if (e.target === canvas || e.target === stage) { e.preventDefault(); canvas.focus(); }
    });

    var keys = document.getElementById('app-keys');
    APP_KEYS.forEach(function (name, i) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = name;
      b.title = 'The handheld\'s ' + name + ' key';
      // The screen keeps the focus, so the keyboard goes on working.
      b.addEventListener('mousedown', function (e) { e.preventDefault(); });
      b.addEventListener('click', function () {
        if (current) current.push({kind: APP_KEY, mods: i + 1});
        canvas.focus();
      });
      keys.appendChild(b);
    });

    document.getElementById('controls').addEventListener('submit', function (e) {
      e.preventDefault();
      settings = Object.assign(settings, choices());
      startOnPage(choices());
    });
    // A new choice of machine or speed shows at once, in a run of its own.
    [machineChoice, speedChoice].forEach(function (choice) {
      choice.addEventListener('change', function () { startOnPage(choices()); });
    });
    againButton.addEventListener('click', function () {
      startOnPage(choices());
    });
    window.addEventListener('resize', fit);
    fit();

    if (settings.autostart) {
      // The query's own values, as given: a wrong one is the program's to refuse.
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
