// The page's side of the web front end, and all of it that is JavaScript: the
// canvas fitted to the screen at the device's pixel ratio, sprites rasterised
// at that resolution, captions in the browser's own fonts, and sound through
// WebAudio once a tap allows it. It knows nothing of the game: the game
// calls it through page.h, with canvas units (720 x 1280, y downwards).
var crossroadsPage = (function () {
  var W = 720, H = 1280;
  var FONT = 'system-ui, -apple-system, "Segoe UI", Roboto, "Noto Sans", sans-serif';
  var canvas = document.getElementById('canvas');
  var ctx = canvas.getContext('2d', { alpha: false });
  var scale = 1;          // device pixels per canvas unit
  var sprites = [];       // id -> { img, ready, urgent, rasters: Map }
  var urgentLeft = 0;     // sprites the first scene waits for
  var audio = null;       // the AudioContext, made by the first tap
  var sounds = [];        // id -> { url, bytes, buffer }
  // The page is going (a reload, another address): the fetches it leaves
  // behind are cut off by the browser, which is no fault to warn of.
  var leaving = false;
  var going = function () { leaving = true; };
  window.addEventListener('beforeunload', going);
  window.addEventListener('pagehide', going);
  window.addEventListener('pageshow', function () { leaving = false; });
  // The one loop: the clip asked for (-1: none), its volume, whether it is
  // held, and while it sounds its source, gain and where it started.
  var music = { id: -1, volume: 0, held: false, source: null, gain: null, startedAt: 0, offset: 0 };
  var arrived = [];       // scene files come and not yet taken: { id, bytes }
  var bundles = new Map(); // chapter file -> { files: Map(path -> bytes), or null until it comes; waiting }
  var spriteBytes = [];   // sprites' bytes come and not yet measured by the game: { id, bytes }
  var hidden = false;
  var adHeld = false;     // a real network's full-screen ad is up (ads_web.js)
  var stale = true;       // the canvas no longer shows the last frame drawn

  // Portrait 9:16 as large as the screen allows, in whole device pixels: 9k
  // by 16k of them, at a whole pixel from the corner, so that nothing the
  // game draws is resampled on its way to the screen.
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var vw = Math.floor(window.innerWidth * dpr), vh = Math.floor(window.innerHeight * dpr);
    var k = Math.max(1, Math.floor(Math.min(vw / 9, vh / 16)));
    var pw = 9 * k, ph = 16 * k;
    canvas.style.width = pw / dpr + 'px';
    canvas.style.height = ph / dpr + 'px';
    canvas.style.left = Math.floor((vw - pw) / 2) / dpr + 'px';
    canvas.style.top = Math.floor((vh - ph) / 2) / dpr + 'px';
    if (canvas.width !== pw || canvas.height !== ph) {
      canvas.width = pw;
      canvas.height = ph;
      sprites.forEach(function (s) { if (s) s.rasters.clear(); });
      stale = true;  // a canvas given a new size is blank
    }
    scale = pw / W;
  }
  fit();
  window.addEventListener('resize', fit);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', fit);

  // Edges are rounded, not sizes, so that rectangles that meet on the canvas
  // meet on the screen without a seam.
  function px(v) { return Math.round(v * scale); }
  function rgba(r, g, b, a) {
    return 'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
  }

  // A sprite is rasterised at the size it is drawn, but never more than
  // MAX_RASTER pixels on a side (the engine's bound, front/sprite_size.h):
  // past it, the raster is drawn stretched.
  var MAX_RASTER = 4096;
  function raster(s, pw, ph) {
    var fit = Math.min(1, MAX_RASTER / pw, MAX_RASTER / ph);
    var rw = Math.max(1, Math.round(pw * fit)), rh = Math.max(1, Math.round(ph * fit));
    var key = rw + 'x' + rh, r = s.rasters.get(key);
    if (!r) {
      r = document.createElement('canvas');
      r.width = rw;
      r.height = rh;
      r.getContext('2d').drawImage(s.img, 0, 0, rw, rh);
      s.rasters.set(key, r);
    }
    return r;
  }



  // An MP3's gapless header, as lame writes it: the clip's own samples and
  // how many of the encoder's and decoder's lead them; null for a file
  // without one.
  function gapless(bytes) {
    var b = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 512));
    if (b.length < 200 || b[0] !== 0xff || (b[1] & 0xe0) !== 0xe0) return null;
    var version = (b[1] >> 3) & 3, rateIndex = (b[2] >> 2) & 3;  // version 3: MPEG-1, 2: MPEG-2, 0: 2.5
    if (version === 1 || rateIndex === 3) return null;
    var rate = [44100, 48000, 32000][rateIndex] / (version === 3 ? 1 : version === 2 ? 2 : 4);
    var tag = function (at) { return String.fromCharCode(b[at], b[at + 1], b[at + 2], b[at + 3]); };
    var at = -1;
    for (var i = 4; i < 40 && at < 0; ++i) if (tag(i) === 'Xing' || tag(i) === 'Info') at = i;
    if (at < 0 || !(b[at + 7] & 1)) return null;
    var flags = b[at + 7];
    var frames = ((b[at + 8] << 24) | (b[at + 9] << 16) | (b[at + 10] << 8) | b[at + 11]) >>> 0;
    var lame = at + 12 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (lame + 24 > b.length || tag(lame) !== 'LAME') return null;
    var delay = (b[lame + 21] << 4) | (b[lame + 22] >> 4), padding = ((b[lame + 22] & 15) << 8) | b[lame + 23];
    return { rate: rate, lead: delay + 529, samples: frames * (version === 3 ? 1152 : 576) - delay - padding };
  }

  // The part of a decoded clip that is the clip's own, in seconds. Most
  // browsers leave out the encoder's samples as the gapless header says;
  // one that kept them (a buffer longer by about as many) plays past them,
  // so that a loop joins without a gap there too.
  function span(header, length, rate) {
    var whole = { start: 0, length: length / rate };
    if (!header) return whole;
    var own = header.samples / header.rate, lead = header.lead / header.rate;
    if (length / rate - own < lead / 2) return whole;
    return { start: lead, length: Math.min(own, length / rate - lead) };
  }

  // A chapter's file: a line "LENGTH PATH" for each file in it, an empty
  // line, then their bytes in that order (src/web/pack_content.py).
  function unbundle(bytes) {
    var files = new Map(), end = 0;
    while (end + 1 < bytes.length && !(bytes[end] === 10 && bytes[end + 1] === 10)) ++end;
    var at = end + 2, lines = new TextDecoder().decode(bytes.subarray(0, end)).split('\n');
    lines.forEach(function (line) {
      var space = line.indexOf(' '), length = parseInt(line.slice(0, space), 10);
      files.set(line.slice(space + 1), bytes.subarray(at, at + length));
      at += length;
    });
    return files;
  }
  // Calls back with a file of a chapter's file once it has come (undefined
  // when the chapter lacks it); each chapter's file is fetched once, and
  // tried again until it comes.
  function withFile(bundle, path, back) {
    var b = bundles.get(bundle);
    if (!b) {
      b = { files: null, waiting: [] };
      bundles.set(bundle, b);
      var tries = 0;
      var attempt = function () {
        fetch(bundle).then(function (r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        }).then(function (buffer) {
          b.files = unbundle(new Uint8Array(buffer));
          var waiting = b.waiting;
          b.waiting = [];
          waiting.forEach(function (w) { w(); });
        }, function () {
          ++tries;
          if (!leaving) console.warn('crossroads: cannot fetch ' + bundle + '; trying again');
          setTimeout(attempt, Math.min(8000, 250 * tries));
        });
      };
      attempt();
    }
    if (b.files) back(b.files.get(path));
    else b.waiting.push(function () { back(b.files.get(path)); });
  }

  function decode(sound) {
    if (!audio || !sound.bytes || sound.buffer || sound.decoding) return;
    sound.decoding = true;
    // Safari's decodeAudioData takes callbacks only; the copy keeps the
    // fetched bytes for a context made again later.
    var decoding = audio.decodeAudioData(sound.bytes.slice(0), function (buffer) {
      sound.span = span(gapless(sound.bytes), buffer.length, buffer.sampleRate);
      sound.buffer = buffer;
      if (sounds[music.id] === sound) startMusic();
    }, function () { console.warn('crossroads: cannot decode ' + sound.url); });
    // Where it also returns a promise, its failure is told once, above.
    if (decoding && decoding.catch) decoding.catch(function () {});
  }

  // The loop sounds once it can: a context made by a tap, its clip decoded,
  // and not held. It goes on from where it was held (a source plays once:
  // a new one takes up the place). music.offset is into the clip's own part.
  function startMusic() {
    var sound = sounds[music.id];
    if (music.source || music.held || !audio || !sound || !sound.buffer) return;
    if (!music.gain) {
      music.gain = audio.createGain();
      music.gain.connect(audio.destination);
    }
    music.gain.gain.value = music.volume;
    var source = audio.createBufferSource(), part = sound.span;
    source.buffer = sound.buffer;
    source.loop = true;
    source.loopStart = part.start;
    source.loopEnd = part.start + part.length;
    source.connect(music.gain);
    music.offset %= part.length;
    source.start(0, part.start + music.offset);
    music.startedAt = audio.currentTime - music.offset;
    music.length = part.length;
    music.source = source;
  }
  function stopMusic() {
    if (!music.source) return;
    music.offset = (audio.currentTime - music.startedAt) % music.length;
    music.source.stop();
    music.source.disconnect();
    music.source = null;
  }

  // The player's touches, clicks and keys, handed to the game once it has
  // started (main_web.cpp's crossroads_touch, crossroads_mouse and
  // crossroads_key): what it takes is kept from the browser. A point is in
  // whole CSS pixels from the canvas's corner; the numbers are the game's.
  var TOUCH_PHASES = { touchstart: 0, touchmove: 1, touchend: 2, touchcancel: 3 };
  var HIDDEN = 1;  // WebGame::kHidden, for crossroads_away
  function listen() {
    function at(e) {
      var r = canvas.getBoundingClientRect();
      return [(e.clientX - r.left) | 0, (e.clientY - r.top) | 0];
    }
    Object.keys(TOUCH_PHASES).forEach(function (type) {
      canvas.addEventListener(type, function (e) {
        var took = false;
        for (var i = 0; i < e.changedTouches.length; ++i) {
          var t = e.changedTouches[i], p = at(t);
          if (Module['_crossroads_touch'](TOUCH_PHASES[type], t.identifier, p[0], p[1])) took = true;
        }
        if (took) e.preventDefault();
      }, { passive: false });
    });
    canvas.addEventListener('mousedown', function (e) {
      if (e.button !== 0) return;
      var p = at(e);
      if (Module['_crossroads_mouse'](1, p[0], p[1])) e.preventDefault();
    });
    // Let go anywhere, even beside the canvas, the mouse holds nothing.
    document.addEventListener('mouseup', function (e) {
      if (e.button === 0 && Module['_crossroads_mouse'](0, 0, 0)) e.preventDefault();
    });
    ['keydown', 'keyup'].forEach(function (type) {
      document.addEventListener(type, function (e) {
        var key = e.key === ' ' ? 0 : e.key === 'Escape' ? 1 : -1;
        if (key < 0) return;
        if (Module['_crossroads_key'](type === 'keydown' ? 1 : 0, key, e.repeat ? 1 : 0)) e.preventDefault();
      });
    });
    document.addEventListener('visibilitychange', function () {
      Module['_crossroads_away'](HIDDEN, document.hidden ? 1 : 0);
    });
  }

  return {
    listen: listen,
    param: function (name) { return new URLSearchParams(location.search).get(name) || ''; },
    fail: function (text) {
      console.error(text);
      var box = document.getElementById('problem');
      if (box) { box.textContent = text; box.hidden = false; }
    },

    // The game draws a frame only when it differs from the last, or when
    // this says the canvas lost it or a sprite has come since.
    takeStale: function () { var s = stale; stale = false; return s; },
    // The look of the calls that follow, until the next look: scaled by
    // `s`, turned `deg` degrees clockwise, both about (cx, cy) in canvas
    // units, and at `alpha` opacity. A plain look (1, 0, 1) draws as
    // without one, pixel for pixel.
    look: function (cx, cy, s, deg, alpha) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      if (s === 1 && deg === 0 && alpha === 1) return;
      ctx.globalAlpha = Math.max(0, Math.min(1, alpha));
      ctx.translate(cx * scale, cy * scale);
      ctx.rotate(deg * Math.PI / 180);
      ctx.scale(s, s);
      ctx.translate(-cx * scale, -cy * scale);
    },
    fill: function (cx, cy, w, h, r, g, b, a) {
      var x0 = px(cx - w / 2), y0 = px(cy - h / 2);
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.fillRect(x0, y0, px(cx + w / 2) - x0, px(cy + h / 2) - y0);
    },
    // A sprite in a box of w x h canvas units, or at its own size (as the
    // game reads it from the file, fitted to the canvas) when the box is empty.
    sprite: function (id, cx, cy, w, h) {
      var s = sprites[id];
      if (!s || !s.ready) return;
      if (!(w > 0 && h > 0)) { w = s.w; h = s.h; }
      var x0 = px(cx - w / 2), y0 = px(cy - h / 2), pw = px(cx + w / 2) - x0, ph = px(cy + h / 2) - y0;
      if (pw > 0 && ph > 0) ctx.drawImage(raster(s, pw, ph), x0, y0, pw, ph);
    },
    // A caption the game has broken into its lines already, as it breaks
    // them for every screen; `width` is its widest line in the game's own
    // font, and no line drawn in the browser's is let be wider.
    text: function (text, cx, cy, size, r, g, b, a, width) {
      var sizePx = Math.max(1, Math.round(size * scale));
      var rows = text.split('\n'), step = sizePx * 1.2, most = width > 0 ? width * scale + 1 : undefined;
      ctx.font = sizePx + 'px ' + FONT;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.fillStyle = rgba(r, g, b, a);
      var y = cy * scale - step * (rows.length - 1) / 2;
      for (var i = 0; i < rows.length; ++i) ctx.fillText(rows[i], cx * scale, y + i * step, most);
    },

    // Sprite files come in their chapter's file, each fetched as the game
    // comes near the scenes that show it; a scene's own are `urgent`: it is
    // not drawn until they are ready. Their bytes go to the game first, which
    // measures them from their headers (spriteBox) before any is decoded.
    addSprite: function (id, bundle, path, urgent) {
      var s = { img: new Image(), ready: false, urgent: urgent, rasters: new Map(), w: 0, h: 0, path: path };
      sprites[id] = s;
      if (urgent) ++urgentLeft;
      withFile(bundle, path, function (bytes) {
        if (!bytes) {
          console.error('crossroads: cannot draw sprite ' + path + ': its chapter\'s file lacks it');
          crossroadsPage.spriteBox(id, 0, 0);
          return;
        }
        s.bytes = bytes;
        spriteBytes.push({ id: id, bytes: bytes });
      });
    },
    spriteBytesSize: function () { return spriteBytes.length ? spriteBytes[0].bytes.length : -1; },
    takeSpriteBytes: function (out) {
      var a = spriteBytes.shift();
      HEAPU8.set(a.bytes, out);
      return a.id;
    },
    // The game's measure of a sprite: its box on an object of no size, or
    // none for a sprite that is not to be drawn at all (the game has said
    // why).
    spriteBox: function (id, w, h) {
      var s = sprites[id];
      if (!s) return;
      var done = function (ok) {
        s.ready = ok;
        s.failed = !ok;
        if (ok) stale = true;
        if (s.urgent) { s.urgent = false; --urgentLeft; }
      };
      var bytes = s.bytes;
      s.bytes = null;
      if (!(w > 0 && h > 0) || !bytes) { done(false); return; }
      s.w = w;
      s.h = h;
      var type = /[.]png$/.test(s.path) ? 'image/png' : 'image/svg+xml';
      var url = URL.createObjectURL(new Blob([bytes], { type: type }));
      s.img.onload = function () { URL.revokeObjectURL(url); done(true); };
      s.img.onerror = function () {
        URL.revokeObjectURL(url);
        console.error('crossroads: cannot draw sprite ' + s.path);
        done(false);
      };
      s.img.src = url;
    },

    // A scene file, from its chapter's file: handed to the game, in the order
    // they come, under the number it was asked for by.
    fetchScene: function (id, bundle, path) {
      withFile(bundle, path, function (bytes) { arrived.push({ id: id, bytes: bytes || new Uint8Array(0) }); });
    },
    arrivedSize: function () { return arrived.length ? arrived[0].bytes.length : -1; },
    takeArrived: function (out) {
      var a = arrived.shift();
      HEAPU8.set(a.bytes, out);
      return a.id;
    },
    urgent: function (id) {
      var s = sprites[id];
      // One that cannot be drawn is waited for no longer.
      if (s && !s.ready && !s.urgent && !s.failed) { s.urgent = true; ++urgentLeft; }
    },
    spritesReady: function () { return urgentLeft === 0; },

    // Sound files lie beside the page; those of the scenes near the player
    // are fetched once the first scene is up, and decoded once a tap has
    // made the audio context.
    addSound: function (id, url) { sounds[id] = { url: url }; },
    fetchSounds: function () {
      sounds.forEach(function (sound) {
        if (sound.fetching) return;
        sound.fetching = true;
        fetch(sound.url).then(function (r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        }).then(function (bytes) { sound.bytes = bytes; decode(sound); },
                function () {
                  sound.fetching = false;  // asked again with the next scene's sounds
                  if (!leaving) console.warn('crossroads: cannot fetch ' + sound.url);
                });
      });
    },
    // Browsers start audio only inside a tap's own event.
    unlockAudio: function () {
      if (audio && audio.state === 'closed') {
        // A context the browser closed is made again, its sounds decoded anew.
        audio = null;
        sounds.forEach(function (sound) { sound.buffer = null; sound.decoding = false; });
      }
      if (!audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio = new Context();
        audio.onstatechange = function () { crossroadsPage.wakeAudio(); };
        sounds.forEach(decode);  // the loop starts as its clip is decoded
      }
      crossroadsPage.wakeAudio();
    },
    // Sound back after an interruption (a call, another app's audio): a
    // context in any state but running or closed ('suspended', Safari's
    // 'interrupted', any other) is resumed while the page is shown; where
    // the browser still refuses, the next tap's unlockAudio asks again.
    wakeAudio: function () {
      if (!audio || hidden || adHeld || audio.state === 'running' || audio.state === 'closed') return;
      var resumed = audio.resume();
      if (resumed && resumed.catch) resumed.catch(function () {});
    },
    play: function (id, volume) {
      var sound = sounds[id];
      if (!audio || hidden || adHeld || !sound || !sound.buffer) return false;
      var source = audio.createBufferSource(), gain = audio.createGain();
      source.buffer = sound.buffer;
      gain.gain.value = volume;
      source.connect(gain);
      gain.connect(audio.destination);
      source.start(0, sound.span.start, sound.span.length);
      return true;
    },
    loop: function (id, volume) {
      music.volume = volume;
      if (music.gain) music.gain.gain.value = volume;
      if (id === music.id) return;
      stopMusic();
      music.id = id;
      music.offset = 0;
      startMusic();
    },
    holdLoop: function (held) {
      music.held = held;
      if (held) stopMusic(); else startMusic();
    },
    audioState: function () { return audio ? audio.state : 'none'; },
    // For tests: a clip's gapless header, and the part of it played.
    gapless: gapless,
    span: span,
    // Whether the loop sounds now, and the clip it plays.
    musicState: function () {
      return { playing: !!music.source, url: music.id >= 0 && sounds[music.id] ? sounds[music.id].url : null };
    },
    setHidden: function (h) {
      hidden = h;
      if (!audio) return;
      if (h) audio.suspend(); else crossroadsPage.wakeAudio();
    },

    // ---- a real ad network's full-screen ad: its sound alone while it is up
    adHold: function (on) {
      adHeld = on;
      if (!audio) return;
      if (on) audio.suspend(); else crossroadsPage.wakeAudio();
    },
    adHeld: function () { return adHeld; },

    // The player's progress, kept in the browser's local storage; where
    // there is none (a private window may refuse it) the game plays on.
    saveRead: function () {
      try { return window.localStorage.getItem('crossroads.save'); } catch (e) { return null; }
    },
    saveWrite: function (text) {
      try { window.localStorage.setItem('crossroads.save', text); return true; } catch (e) { return false; }
    },
    saveAside: function () {
      try {
        var old = window.localStorage.getItem('crossroads.save');
        if (old === null) return false;
        window.localStorage.setItem('crossroads.save.unreadable', old);
        window.localStorage.removeItem('crossroads.save');
        return true;
      } catch (e) { return false; }
    },
    reducedMotion: function () {
      return !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
    },

    cssWidth: function () { return canvas.getBoundingClientRect().width; },
    cssHeight: function () { return canvas.getBoundingClientRect().height; },
    scale: function () { return scale; }
  };
})();

// The browser's back button (a phone's back key) is the game's back key: the
// page keeps an entry of its own on top of its history, and a back that the
// game takes puts it there again, while one it does not (at the menu) goes
// back from the page. Browsers skip entries made without the player's
// touch, so it is made on the first one.
(function () {
  if (!window.history || !history.pushState) return;
  var armed = false;
  function arm() {
    if (armed) return;
    history.pushState({ crossroads: 'back' }, '');
    armed = true;
  }
  ['touchend', 'mousedown', 'keydown'].forEach(function (type) {
    document.addEventListener(type, arm, { capture: true, passive: true });
  });
  window.addEventListener('popstate', function () {
    if (!armed) return;
    armed = false;
    var back = Module['_crossroads_back'];
    if (back && back()) arm();
    else history.back();
  });
})();

// What a test of the page, or a curious player, can read back: the game's
// state (scene, clock, what can be tapped and where) and, with ?trace in the
// address, its trace so far.
// Until the program is running its exports are only placeholders that throw
// (a page just reloaded asks before then): nothing to read back yet.
window.crossroads = {
  state: function () {
    if (!runtimeInitialized || !Module['_crossroads_state']) return null;
    var s = JSON.parse(UTF8ToString(Module['_crossroads_state']()));
    s.audio = crossroadsPage.audioState();
    s.musicSounding = crossroadsPage.musicState().playing;
    s.shownAt = crossroadsPage.shownAt || 0;
    return s;
  },
  trace: function () {
    if (!runtimeInitialized || !Module['_crossroads_trace']) return [];
    return UTF8ToString(Module['_crossroads_trace']()).split('\n').filter(Boolean).map(JSON.parse);
  }
};
