// The page's side of the web front end, and all of it that is JavaScript: the
// canvas fitted to the screen at the device's pixel ratio, sprites rasterised
// at that resolution, captions in the browser's own fonts, and sound through
// WebAudio once a tap allows it. It knows nothing of the game: main_web.cpp
// calls it with canvas units (720 x 1280, y downwards).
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

  function raster(s, pw, ph) {
    var key = pw + 'x' + ph, r = s.rasters.get(key);
    if (!r) {
      r = document.createElement('canvas');
      r.width = pw;
      r.height = ph;
      r.getContext('2d').drawImage(s.img, 0, 0, pw, ph);
      s.rasters.set(key, r);
    }
    return r;
  }



  function decode(sound) {
    if (!audio || !sound.bytes || sound.buffer || sound.decoding) return;
    sound.decoding = true;
    // Safari's decodeAudioData takes callbacks only; the copy keeps the
    // fetched bytes for a context made again later.
    var decoding = audio.decodeAudioData(sound.bytes.slice(0), function (buffer) { sound.buffer = buffer; },
                                         function () { console.warn('crossroads: cannot decode ' + sound.url); });
    // Where it also returns a promise, its failure is told once, above.
    if (decoding && decoding.catch) decoding.catch(function () {});
  }

  return {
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
    // A sprite in a box of w x h canvas units, or at its own size when the
    // box is empty.
    sprite: function (id, cx, cy, w, h) {
      var s = sprites[id];
      if (!s || !s.ready) return;
      if (!(w > 0 && h > 0)) { w = s.img.naturalWidth; h = s.img.naturalHeight; }
      var x0 = px(cx - w / 2), y0 = px(cy - h / 2), pw = px(cx + w / 2) - x0, ph = px(cy + h / 2) - y0;
      if (pw > 0 && ph > 0) ctx.drawImage(raster(s, pw, ph), x0, y0);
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

    // Sprite files come from the packed content; the first scene's are
    // `urgent`: nothing is drawn until they are ready.
    addSprite: function (id, bytes, type, urgent) {
      var s = { img: new Image(), ready: false, urgent: urgent, rasters: new Map() };
      sprites[id] = s;
      if (urgent) ++urgentLeft;
      var url = URL.createObjectURL(new Blob([bytes], { type: type }));
      var done = function (ok) {
        if (!ok) console.error('crossroads: cannot draw sprite ' + id);
        s.ready = ok;
        if (ok) stale = true;
        if (s.urgent) { s.urgent = false; --urgentLeft; }
        URL.revokeObjectURL(url);
      };
      s.img.onload = function () { done(true); };
      s.img.onerror = function () { done(false); };
      s.img.src = url;
    },
    urgent: function (id) {
      var s = sprites[id];
      if (s && !s.ready && !s.urgent) { s.urgent = true; ++urgentLeft; }
    },
    spritesReady: function () { return urgentLeft === 0; },

    // Sound files lie beside the page; they are fetched once the first scene
    // is up and decoded once a tap has made the audio context.
    addSound: function (id, url) { sounds[id] = { url: url }; },
    fetchSounds: function () {
      sounds.forEach(function (sound) {
        fetch(sound.url).then(function (r) {
          if (!r.ok) throw new Error(r.status);
          return r.arrayBuffer();
        }).then(function (bytes) { sound.bytes = bytes; decode(sound); },
                function () { console.warn('crossroads: cannot fetch ' + sound.url); });
      });
    },
    // Browsers start audio only inside a tap's own event.
    unlockAudio: function () {
      if (!audio) {
        var Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        audio = new Context();
        sounds.forEach(decode);
      }
      if (audio.state === 'suspended' && !hidden && !adHeld) audio.resume();
    },
    play: function (id, volume) {
      var sound = sounds[id];
      if (!audio || hidden || adHeld || !sound || !sound.buffer) return false;
      var source = audio.createBufferSource(), gain = audio.createGain();
      source.buffer = sound.buffer;
      gain.gain.value = volume;
      source.connect(gain);
      gain.connect(audio.destination);
      source.start();
      return true;
    },
    audioState: function () { return audio ? audio.state : 'none'; },
    setHidden: function (h) {
      hidden = h;
      if (!audio) return;
      if (h) audio.suspend(); else if (!adHeld) audio.resume();
    },

    // ---- a real ad network's full-screen ad: its sound alone while it is up
    adHold: function (on) {
      adHeld = on;
      if (!audio) return;
      if (on) audio.suspend(); else if (!hidden) audio.resume();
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
window.crossroads = {
  state: function () {
    if (!Module['_crossroads_state']) return null;
    var s = JSON.parse(UTF8ToString(Module['_crossroads_state']()));
    s.audio = crossroadsPage.audioState();
    s.shownAt = crossroadsPage.shownAt || 0;
    return s;
  },
  trace: function () {
    if (!Module['_crossroads_trace']) return [];
    return UTF8ToString(Module['_crossroads_trace']()).split('\n').filter(Boolean).map(JSON.parse);
  }
};
