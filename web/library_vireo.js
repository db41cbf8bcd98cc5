// The web host's JavaScript half (src/host/web/web.cpp calls these): the canvas
// drawing, the waits and the queue of key events. Each module instance runs
// one program; its page side is Module.vireo, which page.js hands in:
//
//   canvas      the canvas the screen is drawn on (its size is the screen's)
//   keyboard    true when a person can press keys on this run
//   queue       input events for the host: {kind, key, code, mods}
//   wake        set here while a wait is on: page.js calls it when it queues
//   onOpen(lcd, width, height), onClose()
//   onShot(path, {width, height, rgba})
//   onWords(text)  the words on the screen have changed (one piece a line)
//   onStop(), onGo()  the run stops while the page is hidden, and goes on
//   stopsHidden  true when the run stops while the page is hidden
//   look, shot  set here: the canvas's colours and the shots' (RGB each)
//   turns       counted here: the times the program went on after a wait or
//               a yield (none while the run stands still)
//
// A wait is one timer: it ends at its time or at the first queued input,
// whichever comes first, and the program's control flow goes on from where it
// waited (Asyncify). A yield ends at once, after the page had its turn.

mergeInto(LibraryManager.library, {
  $VIREO: {
    // The colours the canvas shows for each pixel value, and those a shot
    // gives them: the same for the CGA, the LCD's glass for the handheld.
    look: [],
    shot: [],
    context: null,
    channel: null,
    yielded: null,  // the program's way on after a yield

    run: function() { return Module['vireo']; },

    // The page's monotonic clock leaves out the time the page was hidden, as
    // a machine's monotonic clock leaves out the time it slept: a run that
    // stopped there goes on from the moment it stopped.
    hiddenSince: null,
    hiddenTotal: 0,
    watching: false,
    onShown: null,
    watchVisibility: function() {
      if (VIREO.watching || typeof document === 'undefined') return;
      VIREO.watching = true;
      if (document.hidden) VIREO.hiddenSince = performance.now();
      document.addEventListener('visibilitychange', function() {
        if (document.hidden) {
          if (VIREO.hiddenSince === null) VIREO.hiddenSince = performance.now();
          return;
        }
        if (VIREO.hiddenSince !== null) VIREO.hiddenTotal += performance.now() - VIREO.hiddenSince;
        VIREO.hiddenSince = null;
        var go = VIREO.onShown;
        VIREO.onShown = null;
        if (go) go();
      });
    },
    shownNow: function() {
      VIREO.watchVisibility();
      var t = VIREO.hiddenSince !== null ? VIREO.hiddenSince : performance.now();
      return t - VIREO.hiddenTotal;
    },

    // Goes on with the program where it waited. Its end comes out of here as
    // the runtime's exit, which onExit has already reported.
    resume: function(wakeUp) {
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus) && e !== 'unwind') throw e;
      }
    },

    // Reads the canvas back as a shot would write it: each colour shown
    // becomes its pixel value's shot colour, any other stays as drawn.
    readBack: function(width, height) {
      var pixels = VIREO.context.getImageData(0, 0, width, height).data;
      var look = VIREO.look, shot = VIREO.shot;
      for (var i = 0; i < pixels.length; i += 4) {
        for (var v = 0; v < look.length; ++v) {
          if (pixels[i] === look[v][0] && pixels[i + 1] === look[v][1] && pixels[i + 2] === look[v][2]) {
            pixels[i] = shot[v][0]; pixels[i + 1] = shot[v][1]; pixels[i + 2] = shot[v][2];
            break;
          }
        }
      }
      return pixels;
    },

    colours: function(ptr, count) {
      var list = [];
      for (var v = 0; v < count; ++v) list.push([HEAPU8[ptr + 3 * v], HEAPU8[ptr + 3 * v + 1], HEAPU8[ptr + 3 * v + 2]]);
      return list;
    },
  },

  vireo_open__deps: ['$VIREO'],
  vireo_open: function(lcd, width, height, count, look, shot) {
    var run = VIREO.run();
    VIREO.look = VIREO.colours(look, count);
    VIREO.shot = VIREO.colours(shot, count);
    run.look = VIREO.look;
    run.shot = VIREO.shot;
    run.canvas.width = width;
    run.canvas.height = height;
    VIREO.context = run.canvas.getContext('2d', {alpha: false, willReadFrequently: true});
    if (run.onOpen) run.onOpen(!!lcd, width, height);
  },

  vireo_draw__deps: ['$VIREO'],
  vireo_draw: function(rgba, width, height) {
    if (!VIREO.context) return;
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    VIREO.context.putImageData(new ImageData(pixels, width, height), 0, 0);
  },

  vireo_close__deps: ['$VIREO'],
  vireo_close: function() {
    var run = VIREO.run();
    // The text screen is back: black, as the farewell finds it.
    if (VIREO.context) {
      VIREO.context.fillStyle = '#000';
      VIREO.context.fillRect(0, 0, run.canvas.width, run.canvas.height);
    }
    if (run.onClose) run.onClose();
  },

  vireo_wait__deps: ['$VIREO'],
  vireo_wait: function(ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      var run = VIREO.run();
      if (run.queue.length) return wakeUp();
      var timer = null;
      run.wake = function() {
        run.wake = null;
        run.turns = (run.turns || 0) + 1;
        if (timer !== null) clearTimeout(timer);
        if (!run.stopped) VIREO.resume(wakeUp);
      };
      if (ms >= 0) timer = setTimeout(run.wake, ms);
    });
  },

  // A message to itself comes back as the page's next task, without the
  // least delay a chain of timers is given.
  vireo_yield__deps: ['$VIREO'],
  vireo_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      if (!VIREO.channel) {
        VIREO.channel = new MessageChannel();
        VIREO.channel.port1.onmessage = function() {
          var w = VIREO.yielded;
          VIREO.yielded = null;
          VIREO.run().turns = (VIREO.run().turns || 0) + 1;
          if (!VIREO.run().stopped) VIREO.resume(w);
        };
      }
      VIREO.yielded = wakeUp;
      VIREO.channel.port2.postMessage(0);
    });
  },

  clock_gettime__deps: ['$VIREO', '$setErrNo'],
  clock_gettime: function(clk_id, tp) {
    var now;
    if (clk_id === {{{ cDefine('CLOCK_REALTIME') }}}) {
      now = Date.now();
    } else if (clk_id === {{{ cDefine('CLOCK_MONOTONIC') }}} || clk_id === {{{ cDefine('CLOCK_MONOTONIC_RAW') }}}) {
      now = VIREO.shownNow();
    } else {
      setErrNo({{{ cDefine('EINVAL') }}});
      return -1;
    }
    {{{ makeSetValue('tp', C_STRUCTS.timespec.tv_sec, '(now/1000)|0', 'i32') }}};
    {{{ makeSetValue('tp', C_STRUCTS.timespec.tv_nsec, '((now % 1000)*1000*1000)|0', 'i32') }}};
    return 0;
  },

  vireo_hidden__deps: ['$VIREO'],
  vireo_hidden: function() {
    VIREO.watchVisibility();
    return VIREO.run().stopsHidden && document.hidden ? 1 : 0;
  },

  // Not one timer while hidden: the page's own visibility event ends it.
  vireo_wait_shown__deps: ['$VIREO'],
  vireo_wait_shown: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      var run = VIREO.run();
      if (!document.hidden) return wakeUp();
      if (run.onStop) run.onStop();
      VIREO.onShown = function() {
        if (run.stopped) return;
        if (run.onGo) run.onGo();
        VIREO.resume(wakeUp);
      };
    });
  },

  vireo_words__deps: ['$VIREO'],
  vireo_words: function(text) {
    var run = VIREO.run();
    if (run.onWords) run.onWords(UTF8ToString(text));
  },

  vireo_next_input__deps: ['$VIREO'],
  vireo_next_input: function(key, code, size, mods) {
    var e = VIREO.run().queue.shift();
    if (!e) return 0;
    stringToUTF8(e.key || '', key, size);
    stringToUTF8(e.code || '', code, size);
    HEAP32[mods >> 2] = e.mods | 0;
    return e.kind;
  },

  vireo_has_keyboard__deps: ['$VIREO'],
  vireo_has_keyboard: function() { return VIREO.run().keyboard ? 1 : 0; },

  vireo_shot__deps: ['$VIREO'],
  vireo_shot: function(path, width, height, rgb, fromCanvas) {
    var rgba;
    if (fromCanvas && VIREO.context) {
      rgba = VIREO.readBack(width, height);
    } else {
      rgba = new Uint8ClampedArray(width * height * 4);
      for (var i = 0, j = 0; i < width * height * 3; i += 3, j += 4) {
        rgba[j] = HEAPU8[rgb + i]; rgba[j + 1] = HEAPU8[rgb + i + 1]; rgba[j + 2] = HEAPU8[rgb + i + 2];
        rgba[j + 3] = 255;
      }
    }
    var run = VIREO.run();
    if (run.onShot) run.onShot(UTF8ToString(path), {width: width, height: height, rgba: rgba});
  },
});
