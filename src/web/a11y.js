// The screen in words, for a player who cannot see it or plays by keyboard:
// the game's shown buttons mirrored as real buttons in reading order, named
// by what they say (Tab, Enter and Space press them, by a tap at their
// centre: the game's own rules decide), a ring drawn where the focused one
// is on the canvas, and the texts that appear (captions, a story card's
// lines) read out through a live region. What to mirror is the game's
// (crossroads_state's sibling, WebGame::mirror in screen_in_words.cpp); this
// only puts it on the page.
//
// Each mirrored button lies exactly over the button drawn on the canvas, so
// that a finger exploring the screen with a screen reader finds it where
// the player would see it; it is transparent and lets every pointer through
// to the canvas, so a sighted player's taps are the canvas's as ever.
var crossroadsA11y = (function () {
  var W = 720, H = 1280;  // canvas units
  var HIDDEN = 'position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;' +
               'clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;';
  // Nothing of a mirrored button shows, and no pointer stops at it.
  var SEE_THROUGH = 'position:absolute;margin:0;padding:0;border:0;outline:none;box-shadow:none;' +
                    'background:transparent;color:transparent;text-shadow:none;-webkit-appearance:none;' +
                    'appearance:none;overflow:hidden;white-space:nowrap;font-size:1px;line-height:1px;' +
                    'pointer-events:none;-webkit-tap-highlight-color:transparent;';
  var canvas = document.getElementById('canvas');
  var box = document.createElement('div');      // the buttons, over the canvas
  var live = document.createElement('div');     // what is read out
  var ring = document.createElement('div');     // where the focus is
  box.id = 'a11y-buttons';
  box.setAttribute('role', 'group');
  box.setAttribute('aria-label', 'Crossroads');
  box.style.cssText = 'position:absolute;margin:0;padding:0;overflow:hidden;pointer-events:none;z-index:1;';
  live.id = 'a11y-live';
  live.setAttribute('role', 'status');
  live.setAttribute('aria-live', 'polite');
  live.style.cssText = HIDDEN;
  ring.style.cssText = 'position:absolute;pointer-events:none;box-sizing:border-box;border:3px solid #ffd54a;' +
                       'border-radius:6px;box-shadow:0 0 0 2px #000;display:none;z-index:1;';
  // The canvas is the picture; the mirror is what a screen reader finds.
  canvas.setAttribute('aria-hidden', 'true');
  document.body.appendChild(box);
  document.body.appendChild(live);
  document.body.appendChild(ring);

  var shown = [];     // the buttons as the game last told them
  var texts = [];     // the texts likewise
  var behind = null;  // the screen an overlay (the pause menu, an ad) covers: { names, texts }
  var scene = '';
  var keyboard = false;  // the player has used a key: the ring shows
  var pending = '';      // words waiting to go into the live region
  var timer = 0;

  // The canvas's place on the page, in CSS pixels, and a button's rectangle
  // on it: the page letterboxes the canvas (page.js), the box follows it.
  function place() {
    var c = canvas.getBoundingClientRect();
    var body = document.body.getBoundingClientRect();
    box.style.left = c.left - body.left + 'px';
    box.style.top = c.top - body.top + 'px';
    box.style.width = c.width + 'px';
    box.style.height = c.height + 'px';
    var sx = c.width / W, sy = c.height / H;
    Array.prototype.forEach.call(box.children, function (el) {
      var b = el.crossroadsButton;
      el.style.left = (b.at[0] - b.size[0] / 2) * sx + 'px';
      el.style.top = (b.at[1] - b.size[1] / 2) * sy + 'px';
      el.style.width = b.size[0] * sx + 'px';
      el.style.height = b.size[1] * sy + 'px';
    });
    showRing();
  }

  function showRing() {
    var el = document.activeElement;
    if (!el || !el.crossroadsButton || !keyboard || box.hidden) { ring.style.display = 'none'; return; }
    var r = el.getBoundingClientRect();
    ring.style.left = r.left - 4 + 'px';
    ring.style.top = r.top - 4 + 'px';
    ring.style.width = r.width + 8 + 'px';
    ring.style.height = r.height + 8 + 'px';
    ring.style.display = 'block';
  }

  function press(el) {
    var i = Array.prototype.indexOf.call(box.children, el);
    if (i < 0 || !Module['_crossroads_press']) return;
    crossroadsPage.unlockAudio();  // a key's press lets sound start, as a tap does
    Module['_crossroads_press'](i);
  }

  // Enter and Space are the button's; the game's own keys (Space plays the
  // story fast) must not see them while a button has the focus.
  box.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' || e.key === ' ') e.stopPropagation();
  });
  box.addEventListener('keyup', function (e) {
    if (e.key === 'Enter' || e.key === ' ') e.stopPropagation();
  });
  document.addEventListener('keydown', function (e) {
    keyboard = true;
    // Tab on the bare page starts at the first button.
    if (e.key === 'Tab' && !box.contains(document.activeElement) && box.firstChild) {
      e.preventDefault();
      box.firstChild.focus({ preventScroll: true });
    }
  }, true);
  document.addEventListener('pointerdown', function () { keyboard = false; showRing(); }, true);
  box.addEventListener('focusin', showRing);
  box.addEventListener('focusout', function () { setTimeout(showRing, 0); });
  window.addEventListener('resize', place);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', place);

  function say(text) {
    if (!text) return;
    // Emptied first, so that the same words said again are read again;
    // words that come before the last are put in have them added.
    pending = pending ? pending + ' ' + text : text;
    live.textContent = '';
    clearTimeout(timer);
    timer = setTimeout(function () { live.textContent = pending; pending = ''; }, 30);
  }

  function same(a, b) {
    return a.length === b.length && a.every(function (t, i) { return t === b[i]; });
  }

  return {
    update: function (m) {
      var newScene = m.scene !== scene;
      var had = {};
      shown.forEach(function (b) { had[b.name] = true; });
      var focused = document.activeElement;
      var hadFocus = box.contains(focused);
      // A button is the same button while its object is, though its words
      // change (the volume's level on the button that changes it).
      var kept = {};
      Array.prototype.forEach.call(box.children, function (el) { kept[el.crossroadsButton.name] = el; });
      var relabelled = '';
      var els = m.buttons.map(function (b) {
        var el = newScene ? null : kept[b.name];
        if (!el) {
          el = document.createElement('button');
          el.type = 'button';
          el.style.cssText = SEE_THROUGH;
          el.addEventListener('click', function () { press(el); });
        } else if (el.textContent !== b.label && el === focused) {
          relabelled = b.label;
        }
        el.textContent = b.label;
        el.crossroadsButton = b;
        return el;
      });
      // In reading order, keeping the element (and its focus) of a button
      // that stays.
      els.forEach(function (el, i) { if (box.children[i] !== el) box.insertBefore(el, box.children[i] || null); });
      while (box.children.length > els.length) box.removeChild(box.lastChild);
      place();

      // A new panel takes the focus: the first button that was not there.
      var fresh = els.filter(function (el) { return newScene || !had[el.crossroadsButton.name]; });
      if (fresh.length) fresh[0].focus({ preventScroll: true });
      else if (hadFocus && !box.contains(document.activeElement) && els.length) els[0].focus({ preventScroll: true });

      // Every button replaced at once is an overlay coming up (the pause
      // menu, an ad) or going: the screen it covered, come back as it was,
      // is not read again.
      var names = m.buttons.map(function (b) { return b.name; });
      var back = false;
      if (newScene) behind = null;
      else if (shown.length && names.every(function (n) { return !had[n]; })) {
        back = !!behind && same(names, behind.names) && same(m.texts, behind.texts);
        behind = back ? null : { names: shown.map(function (b) { return b.name; }), texts: texts };
      }

      // What is new to read: the whole screen on a new scene, else what
      // has appeared. A button whose words changed under the focus is read
      // again, as a screen reader may not.
      var words = [];
      if (!back) {
        var old = {};
        if (!newScene) texts.forEach(function (t) { old[t] = true; });
        words = m.texts.filter(function (t) { return !old[t]; });
      }
      if (relabelled && fresh.length === 0) words.push(relabelled);
      say(words.map(function (t) { return t.replace(/\s+/g, ' '); }).join(' '));
      shown = m.buttons;
      texts = m.texts;
      scene = m.scene;
      showRing();
    },
    // The mirror is set aside while the game is (a phone held sideways).
    setAway: function (away) {
      box.hidden = away;
      if (away) ring.style.display = 'none'; else place();
    },
    // What the mirror offers now, as the game told it.
    buttons: function () { return shown.slice(); }
  };
})();
