// A phone's life, on the page: a phone held sideways is asked to turn
// upright while the game stands still (a tablet or a desktop plays on,
// letterboxed at full height); the page put away (pagehide, or frozen by
// the browser) stands it still too, until it is back (pageshow, resume).
// The game's rules of what stands still are its own: this only tells it
// why (main_web.cpp's crossroads_away).
var crossroadsPhone = (function () {
  var GONE = 2, SIDEWAYS = 4;  // WebGame::Away
  // A phone on its side: a touch screen too low for the game's portrait.
  var sideways = window.matchMedia
    ? window.matchMedia('(orientation: landscape) and (max-height: 500px) and (pointer: coarse)') : null;
  var hint = document.createElement('div');
  hint.id = 'turn-upright';
  hint.setAttribute('role', 'alert');
  hint.style.cssText = 'position:fixed;inset:0;display:none;flex-direction:column;align-items:center;' +
                       'justify-content:center;gap:16px;background:#101018;color:#f0f0f0;text-align:center;' +
                       'font:600 22px/1.35 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans",sans-serif;z-index:2;';
  hint.innerHTML = '<svg width="72" height="72" viewBox="0 0 72 72" aria-hidden="true">' +
    '<rect x="22" y="8" width="28" height="50" rx="5" fill="none" stroke="#f0f0f0" stroke-width="4"/>' +
    '<circle cx="36" cy="51" r="2.5" fill="#f0f0f0"/>' +
    '<path d="M10 44 A28 28 0 0 1 14 22" fill="none" stroke="#ffd54a" stroke-width="4" stroke-linecap="round"/>' +
    '<path d="M8 26 L14 20 L19 27" fill="none" stroke="#ffd54a" stroke-width="4" stroke-linecap="round"/>' +
    '</svg><div>Turn your phone upright to play.</div>' +
    '<div style="font-weight:400;font-size:16px;color:#b8b8c8">The story waits for you.</div>';
  document.body.appendChild(hint);
  var started = false;

  function away(reason, on) {
    if (started && Module['_crossroads_away']) Module['_crossroads_away'](reason, on ? 1 : 0);
  }
  function turn() {
    var on = !!(sideways && sideways.matches);
    hint.style.display = on ? 'flex' : 'none';
    if (window.crossroadsA11y) crossroadsA11y.setAway(on);
    away(SIDEWAYS, on);
  }
  if (sideways) {
    if (sideways.addEventListener) sideways.addEventListener('change', turn);
    else sideways.addListener(turn);
  }
  window.addEventListener('resize', turn);
  window.addEventListener('pagehide', function () { away(GONE, true); });
  window.addEventListener('pageshow', function () { away(GONE, false); crossroadsPage.wakeAudio(); });
  document.addEventListener('freeze', function () { away(GONE, true); });
  document.addEventListener('resume', function () { away(GONE, false); crossroadsPage.wakeAudio(); });
  turn();

  return {
    // The game is up: it hears of everything from now on.
    start: function () { started = true; turn(); },
    sideways: function () { return hint.style.display !== 'none'; }
  };
})();
