// The game kept by the browser for play with no network (sw.js): the page
// registers its service worker once it has started. When a new build's
// worker takes over a page that an old one served, the page starts again on
// the new build, as long as the player is still at the start (the menu, or
// nothing shown yet); elsewhere the old build plays on, every file of it
// already in memory, and the next start is the new build's.
(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  var hadWorker = !!navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (!hadWorker) { hadWorker = true; return; }
    var s = window.crossroads && window.crossroads.state();
    if (!s || !s.shown || s.scene === s.home) location.reload();
  });
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (e) {
      console.warn('crossroads: no offline play: ' + e);
    });
  });
})();
