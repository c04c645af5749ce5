// The game kept by the browser for play with no network (sw.js): the page
// registers its service worker once it has loaded. A new build's worker,
// once it holds every file, waits while this page plays the old build; as
// soon as the player is at the start (the menu, or nothing shown yet) the
// page lets it take over and starts again on the new build. A player in the
// middle of the story plays on undisturbed, and is moved to the new build on
// coming back to the menu, or at the next start.
(function () {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  var hadWorker = !!navigator.serviceWorker.controller;
  var waiting = null;  // a new build's worker, ready
  var watch = 0;

  function atStart() {
    var s = window.crossroads && window.crossroads.state();
    return !s || !s.shown || s.scene === s.home;
  }
  function offer() {
    if (!waiting) return;
    if (atStart()) {
      waiting.postMessage('take-over');
      clearInterval(watch);
      watch = 0;
    } else if (!watch) {
      watch = setInterval(offer, 1000);
    }
  }
  function ready(worker) {
    if (!worker || !navigator.serviceWorker.controller) return;  // the first build takes over by itself
    var check = function () {
      if (worker.state !== 'installed') return;
      waiting = worker;
      offer();
    };
    worker.addEventListener('statechange', check);
    check();
  }
  navigator.serviceWorker.addEventListener('controllerchange', function () {
    if (!hadWorker) { hadWorker = true; return; }
    // Again where the player was: at the start, not at a ?scene= they left.
    var url = new URL(location.href);
    url.searchParams.delete('scene');
    location.replace(url.href);
  });
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (reg) {
      ready(reg.waiting);
      ready(reg.installing);
      reg.addEventListener('updatefound', function () { ready(reg.installing); });
    }).catch(function (e) {
      console.warn('crossroads: no offline play: ' + e);
    });
  });
})();
