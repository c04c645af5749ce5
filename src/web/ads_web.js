// The page's side of the browser's ad placement network (web_game.h's
// WebPlacement): the network's script, loaded from its documented address
// only once the game asks (after the player's consent choice), its
// adConfig and adBreak calls, and the banner in the canvas's top strip.
// Whatever the network does or fails to do (an ad blocker, a script that
// never comes, a callback that throws), the game plays on: every answer goes
// back to the game through the crossroads_ad_* exports, and nothing here
// waits for one.
var crossroadsAds = (function () {
  var SCRIPT = 'https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js';
  // breakStatus values as the game's side numbers them; anything else is 'other'.
  var STATUSES = ['viewed', 'notReady', 'timeout', 'error', 'noAdPreloaded', 'frequencyCapped', 'ignored', 'other',
                  'dismissed', 'invalid'];
  var settings = null;  // { client, slot, test, child, gap }
  var banner = null;

  function game(name) {
    var f = Module['_crossroads_ad_' + name];
    if (!f) return;
    var args = Array.prototype.slice.call(arguments, 1);
    try { f.apply(null, args); } catch (e) { console.error('crossroads: ' + e); }
  }

  // The documented queue: calls made before the script has come wait in
  // window.adsbygoogle, and a script that never comes answers none of them.
  function queue() {
    window.adsbygoogle = window.adsbygoogle || [];
    if (typeof window.adBreak !== 'function') {
      window.adBreak = window.adConfig = function (o) { window.adsbygoogle.push(o); };
    }
  }

  function statusCode(info) {
    var i = STATUSES.indexOf(info && info.breakStatus);
    return i < 0 ? STATUSES.indexOf('other') : i;
  }

  // The banner's place: the canvas's top strip (its top 100 of 1280 units),
  // wherever the page has put the canvas.
  function placeBanner() {
    if (!banner) return;
    var canvas = document.getElementById('canvas');
    var r = canvas.getBoundingClientRect();
    banner.style.left = r.left + 'px';
    banner.style.top = r.top + 'px';
    banner.style.width = r.width + 'px';
    banner.style.height = Math.round(r.height * 100 / 1280) + 'px';
  }

  return {
    // The operator's settings, from content/ads.json through the game.
    setup: function (client, slot, test, child, gap) {
      settings = { client: client, slot: slot, test: !!test, child: !!child, gap: gap };
    },
    // The network's script, once, then its configuration.
    configure: function (nonPersonalised) {
      if (!settings) return;
      queue();
      // The network's documented switches, read by its script as it comes.
      window.adsbygoogle.requestNonPersonalizedAds = nonPersonalised ? 1 : 0;
      if (settings.child) window.adsbygoogle.tagForChildDirectedTreatment = 1;
      var s = document.createElement('script');
      s.async = true;
      s.crossOrigin = 'anonymous';
      s.src = SCRIPT + '?client=' + encodeURIComponent(settings.client);
      s.setAttribute('data-ad-client', settings.client);
      if (settings.test) s.setAttribute('data-adbreak-test', 'on');
      if (settings.child) s.setAttribute('data-tag-for-child-directed-treatment', '1');
      if (settings.gap > 0) s.setAttribute('data-ad-frequency-hint', Math.max(30, Math.round(settings.gap)) + 's');
      s.onerror = function () {
        console.warn('crossroads: the ad network\'s script could not be loaded; the game plays on without ads');
      };
      document.head.appendChild(s);
      try {
        window.adConfig({ preloadAdBreaks: 'on', sound: 'on', onReady: function () { game('ready'); } });
      } catch (e) { console.warn('crossroads: adConfig: ' + e); }
    },
    setNonPersonalised: function (on) {
      queue();
      window.adsbygoogle.requestNonPersonalizedAds = on ? 1 : 0;
    },
    // A full-screen break; the clock and sound stand still from beforeAd to
    // afterAd (page.js), and adBreakDone always ends it.
    adBreak: function (id, name) {
      queue();
      var done = false;
      var finish = function (code) {
        if (done) return;
        done = true;
        crossroadsPage.adHold(false);
        game('done', id, code);
      };
      try {
        window.adBreak({
          type: 'next',
          name: name,
          beforeAd: function () { crossroadsPage.adHold(true); game('before', id); },
          afterAd: function () { game('after', id); crossroadsPage.adHold(false); },
          adBreakDone: function (info) { finish(statusCode(info)); }
        });
      } catch (e) {
        console.warn('crossroads: adBreak: ' + e);
        finish(STATUSES.indexOf('error'));
      }
    },
    // The display ad in the top strip, made once and shown when asked.
    showBanner: function () {
      if (!settings || banner) return;
      queue();
      banner = document.createElement('div');
      banner.id = 'ad-banner';
      var ins = document.createElement('ins');
      ins.className = 'adsbygoogle';
      ins.style.display = 'inline-block';
      ins.style.width = '320px';
      ins.style.height = '50px';
      ins.setAttribute('data-ad-client', settings.client);
      ins.setAttribute('data-ad-slot', settings.slot);
      if (settings.test) ins.setAttribute('data-adtest', 'on');
      banner.appendChild(ins);
      document.body.appendChild(banner);
      placeBanner();
      window.addEventListener('resize', placeBanner);
      try { window.adsbygoogle.push({}); } catch (e) { console.warn('crossroads: banner: ' + e); }
    },
    statusName: function (code) { return STATUSES[code] || 'other'; }
  };
})();
