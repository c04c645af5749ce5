// A stand-in for the ad placement API's script, served by the web ad test in
// place of the network's own, written from its documentation: it takes over
// the documented queue (window.adsbygoogle, with adBreak and adConfig
// pushing onto it until the script has come), answers adConfig's onReady
// once it is ready, and runs each adBreak as the documentation orders its
// callbacks: beforeAd, afterAd, then adBreakDone with a placementInfo
// whatever happened. A break asked for before the API is ready comes back
// notReady; one asked for while another is on comes back other.
//
// How it answers is set by the test before the page loads, in
// window.fakeAds: { status (a breakStatus, or 'never' for no answer at all),
// readyMs, answerMs (from adBreak to beforeAd or to adBreakDone), adMs (how
// long an ad is on screen) }. What it was asked is in window.fakeAds.log.
(function () {
  var fake = window.fakeAds = Object.assign({ status: 'viewed', readyMs: 20, answerMs: 20, adMs: 300 },
                                            window.fakeAds || {});
  fake.log = [];
  fake.script = document.currentScript ? {
    src: document.currentScript.src,
    client: document.currentScript.getAttribute('data-ad-client'),
    test: document.currentScript.getAttribute('data-adbreak-test'),
    child: document.currentScript.getAttribute('data-tag-for-child-directed-treatment'),
    frequency: document.currentScript.getAttribute('data-ad-frequency-hint'),
  } : null;
  var ready = false, busy = false, banners = 0;
  var queued = window.adsbygoogle || [];

  function adConfig(o) {
    fake.log.push({ call: 'adConfig', preloadAdBreaks: o.preloadAdBreaks, sound: o.sound,
                    nonPersonalised: queued.requestNonPersonalizedAds, t: performance.now() });
    setTimeout(function () {
      ready = true;
      if (o.onReady) o.onReady();
    }, fake.readyMs);
  }

  function adBreak(o) {
    var entry = { call: 'adBreak', type: o.type, name: o.name, t: performance.now(),
                  nonPersonalised: queued.requestNonPersonalizedAds };
    fake.log.push(entry);
    var info = function (status) {
      entry.status = status;
      return { breakType: o.type, breakName: o.name, breakFormat: 'interstitial', breakStatus: status };
    };
    var done = function (status) { if (o.adBreakDone) o.adBreakDone(info(status)); };
    if (fake.status === 'never') return;
    if (!ready) { setTimeout(function () { done('notReady'); }, 0); return; }
    if (busy) { setTimeout(function () { done('other'); }, 0); return; }
    if (fake.status !== 'viewed') { setTimeout(function () { done(fake.status); }, fake.answerMs); return; }
    busy = true;
    setTimeout(function () {
      entry.before = performance.now();
      if (o.beforeAd) o.beforeAd();
      setTimeout(function () {
        entry.after = performance.now();
        if (o.afterAd) o.afterAd();
        busy = false;
        done('viewed');
      }, fake.adMs);
    }, fake.answerMs);
  }

  function push(o) {
    if (o && typeof o.type === 'string') adBreak(o);
    else if (o && (o.onReady || o.preloadAdBreaks || o.sound)) adConfig(o);
    else {
      // A display ad slot to fill: the first unfilled <ins class="adsbygoogle">.
      var ins = document.querySelector('ins.adsbygoogle:not([data-filled])');
      if (!ins) return;
      ins.setAttribute('data-filled', 'yes');
      fake.banner = { client: ins.getAttribute('data-ad-client'), slot: ins.getAttribute('data-ad-slot'),
                      n: ++banners };
    }
  }

  var api = [];
  api.push = push;
  api.requestNonPersonalizedAds = queued.requestNonPersonalizedAds;
  Object.defineProperty(api, 'requestNonPersonalizedAds', {
    get: function () { return queued.requestNonPersonalizedAds; },
    set: function (v) { queued.requestNonPersonalizedAds = v; },
  });
  window.adsbygoogle = api;
  window.adBreak = adBreak;
  window.adConfig = adConfig;
  for (var i = 0; i < queued.length; ++i) push(queued[i]);
})();
