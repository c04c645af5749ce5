// The screen in words, for a player who cannot see it or plays by keyboard:
// the game's shown buttons mirrored as real buttons, visually hidden, in
// reading order and named by what they say (Tab, Enter and Space press
// them, by a tap at their centre: the game's own rules decide), a ring
// drawn where the focused one is on the canvas, and the texts that appear
// (captions, a story card's lines) read out through a live region. What to
// mirror is the game's (crossroads_state's sibling, main_web.cpp's
// WebGame::mirror); this only puts it on the page.
var crossroadsA11y = (function () {
  var HIDDEN = 'position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;overflow:hidden;' +
               'clip:rect(0 0 0 0);clip-path:inset(50%);white-space:nowrap;';
  var box = document.createElement('div');      // the buttons
  var live = document.createElement('div');     // what is read out
  var ring = document.createElement('div');     // where the focus is
  box.id = 'a11y-buttons';
  box.setAttribute('role', 'group');
  box.setAttribute('aria-label', 'Crossroads');
  box.style.cssText = HIDDEN;
  live.id = 'a11y-live';
  live.setAttribute('role', 'status');
  live.setAttribute('aria-live', 'polite');
  live.style.cssText = HIDDEN;
  ring.style.cssText = 'position:absolute;pointer-events:none;box-sizing:border-box;border:3px solid #ffd54a;' +
                       'border-radius:6px;box-shadow:0 0 0 2px #000;display:none;';
  // The canvas is the picture; the mirror is what a screen reader finds.
  document.getElementById('canvas').setAttribute('aria-hidden', 'true');
  document.body.appendChild(box);
  document.body.appendChild(live);
  document.body.appendChild(ring);

  var shown = [];     // the buttons as the game last told them
  var texts = [];     // the texts likewise
  var scene = '';
  var keyboard = false;  // the player has used a key: the ring shows

  function key(b) { return b.name + '\n' + b.label; }

  function showRing() {
    var b = document.activeElement && document.activeElement.crossroadsButton;
    if (!b || !keyboard) { ring.style.display = 'none'; return; }
    var c = document.getElementById('canvas').getBoundingClientRect();
    var sx = c.width / 720, sy = c.height / 1280;
    ring.style.left = c.left + (b.at[0] - b.size[0] / 2) * sx - 4 + 'px';
    ring.style.top = c.top + (b.at[1] - b.size[1] / 2) * sy - 4 + 'px';
    ring.style.width = b.size[0] * sx + 8 + 'px';
    ring.style.height = b.size[1] * sy + 8 + 'px';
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
  window.addEventListener('resize', showRing);

  function say(text) {
    if (!text) return;
    // Emptied first, so that the same words said again are read again.
    live.textContent = '';
    setTimeout(function () { live.textContent = text; }, 30);
  }

  return {
    update: function (m) {
      var newScene = m.scene !== scene;
      var before = {};
      shown.forEach(function (b) { before[key(b)] = true; });
      var hadFocus = box.contains(document.activeElement);
      var kept = {};
      Array.prototype.forEach.call(box.children, function (el) { kept[key(el.crossroadsButton)] = el; });
      var els = m.buttons.map(function (b) {
        var el = kept[key(b)];
        if (!el) {
          el = document.createElement('button');
          el.type = 'button';
          el.addEventListener('click', function () { press(el); });
        }
        el.textContent = b.label;
        el.crossroadsButton = b;
        return el;
      });
      // In reading order, keeping the element (and its focus) of a button
      // that stays.
      els.forEach(function (el, i) { if (box.children[i] !== el) box.insertBefore(el, box.children[i] || null); });
      while (box.children.length > els.length) box.removeChild(box.lastChild);

      // A new panel takes the focus: the first button that was not there.
      var fresh = els.filter(function (el) { return newScene || !before[key(el.crossroadsButton)]; });
      if (fresh.length) fresh[0].focus({ preventScroll: true });
      else if (hadFocus && !box.contains(document.activeElement) && els.length) els[0].focus({ preventScroll: true });

      // What is new to read: the whole screen on a new scene, else what
      // has appeared.
      var old = {};
      if (!newScene) texts.forEach(function (t) { old[t] = true; });
      say(m.texts.filter(function (t) { return !old[t]; }).map(function (t) { return t.replace(/\s+/g, ' '); }).join(' '));
      shown = m.buttons;
      texts = m.texts;
      scene = m.scene;
      showRing();
    },
    // The mirror is set aside while the game is (a phone held sideways).
    setAway: function (away) {
      box.hidden = away;
      if (away) ring.style.display = 'none'; else showRing();
    },
    // What the mirror offers now, as the game told it.
    buttons: function () { return shown.slice(); }
  };
})();
