// The web build with the placement network chosen, in headless Chromium at a
// phone's viewport, with no network at all: the network's script address is
// answered by fake_placement.js (written from the API's documentation), or
// refused as an ad blocker would. Plays the sites the web build makes for
// these tests (build/web-ads/: the player asked first; a game for children;
// a cap between full-screen ads) and checks, through the page's state, its
// trace and the fake's log: the consent screen first and the choice sent
// with the requests, no script before it, chapter 1 played through with its
// breaks, the clock and sound held from beforeAd to afterAd, every
// breakStatus met no faster than the controllers' back-off, slow answers, a
// script that never loads, the child-directed setting, the cap, and the
// player's ad policy (a break only between two scenes).
//
//     node ads_test.mjs ADS_SITES_DIR GAME_SITE_DIR
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const sites = resolve(process.argv[2] || '../../build/web-ads');
const game = resolve(process.argv[3] || '../../build/web');
const CHROMIUM = process.env.CROSSROADS_CHROMIUM || '/usr/bin/chromium';
const FAKE = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'fake_placement.js'), 'utf8');
const SCRIPT = 'https://pagead2.googlesyndication.com/pagead/js/adsbygoogle.js';
const CANVAS = { w: 720, h: 1280 };
const step = (text) => console.log(`web ads: ${text}`);

// Each site's own files, and the game's files beside them that a site of
// the tests' has none of its own of (the sounds, the app's manifest, icons
// and service worker).
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.mp3': 'audio/mpeg',
                '.wav': 'audio/wav', '.ogg': 'audio/ogg' };
function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const inSite = join(sites, path.endsWith('/') ? path + 'index.html' : path);
    const sound = join(game, path.replace(/^\/[^/]+\//, '/'));
    const file = inSite.startsWith(sites) && existsSync(inSite) ? inSite
      : sound.startsWith(game) && existsSync(sound) ? sound : null;
    if (!file) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--autoplay-policy=user-gesture-required'],
});

// A phone with its own storage; `script` is how the network's script address
// answers: 'fake' or 'blocked'. `fake` sets how the fake answers.
async function phone(site, { script = 'fake', fake = {}, query = '' } = {}) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const p = { page, context, problems: [], scriptRequests: 0, warnings: [] };
  page.on('console', (m) => {
    // The browser's own line for the refused script is what a blocker leaves.
    if (m.type() === 'error' && !(script === 'blocked' && /ERR_BLOCKED_BY_CLIENT/.test(m.text())))
      p.problems.push(`console error: ${m.text()}`);
    if (m.type() === 'warning') p.warnings.push(m.text());
  });
  page.on('pageerror', (e) => p.problems.push(`page error: ${e.message}`));
  await page.addInitScript((f) => { window.fakeAds = f; }, fake);
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (new URL(url).hostname === '127.0.0.1') return route.continue();
    if (url.startsWith(SCRIPT)) {
      ++p.scriptRequests;
      p.scriptUrl = url;
      if (script === 'blocked') return route.abort('blockedbyclient');
      return route.fulfill({ status: 200, contentType: 'text/javascript', body: FAKE });
    }
    p.problems.push(`a request off this machine: ${url}`);
    return route.abort();
  });
  p.state = () => page.evaluate(() => window.crossroads && window.crossroads.state());
  p.fake = () => page.evaluate(() => window.fakeAds);
  p.waitFor = async (what, test, timeout = 30000) => {
    const end = Date.now() + timeout;
    for (;;) {
      const s = await p.state();
      if (s && test(s)) return s;
      if (Date.now() > end) throw new Error(`${site}: timed out waiting for ${what}; state: ${JSON.stringify(s)}`);
      await page.waitForTimeout(50);
    }
  };
  p.tap = async (name, timeout) => {
    const s = await p.waitFor(`${name} to be shown`, (st) => st.buttons.some((b) => b.name === name), timeout);
    const b = s.buttons.find((x) => x.name === name);
    const r = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      return { x: c.left, y: c.top, w: c.width, h: c.height };
    });
    await page.touchscreen.tap(r.x + b.at[0] * r.w / CANVAS.w, r.y + b.at[1] * r.h / CANVAS.h);
  };
  p.inScene = (name, timeout) => p.waitFor(`the scene ${name}`, (s) => s.scene === name, timeout);
  await page.goto(`${origin}/${site}/index.html?trace=1${query}`);
  await p.waitFor('the first scene on screen', (s) => s.shown);
  return p;
}

function clean(p, what) {
  assert.deepEqual(p.problems, [], `${what}: problems`);
}

// The breaks the fake was asked for.
const breaks = async (p) => (await p.fake()).log.filter((e) => e.call === 'adBreak');

// The policy each page carries: the ad network's origins only where it is chosen.
const policyOf = (dir) => {
  const m = readFileSync(join(dir, 'index.html'), 'utf8').match(/Content-Security-Policy" content="([^"]*)"/);
  assert.ok(m, `${dir}/index.html has no content security policy`);
  return m[1];
};
step('content security policy: the ad network\'s origins only where it is chosen');
assert.ok(!/googlesyndication|https:/.test(policyOf(game)), `the game's own page allows more than itself: ${policyOf(game)}`);
for (const site of ['placement', 'child', 'capped'])
  assert.ok(/script-src [^;]*https:\/\/pagead2\.googlesyndication\.com/.test(policyOf(join(sites, site))), site);

try {
  // ---- consent first, then its choice in every request --------------------
  {
    step('consent: the first start shows the consent screen, and no ad script loads before the choice');
    const p = await phone('placement');
    let s = await p.state();
    assert.equal(s.scene, 'Consent');
    assert.equal(s.network, 'ad_placement');
    assert.ok(s.buttons.some((b) => b.name === 'PersonalisedButton') &&
              s.buttons.some((b) => b.name === 'NonPersonalisedButton'), 'both answers are offered');
    const [a, b] = ['PersonalisedButton', 'NonPersonalisedButton'].map((n) => s.buttons.find((x) => x.name === n));
    assert.deepEqual(a.size, b.size, 'the answers are not equally easy to tap');
    await p.page.waitForTimeout(1500);
    assert.equal(p.scriptRequests, 0, 'the ad script was asked for before the player chose');
    assert.equal(await p.page.evaluate(() => !!document.querySelector('script[src*="adsbygoogle"]')), false);

    await p.tap('NonPersonalisedButton');
    s = await p.inScene('Menu');
    assert.equal(s.consent, 'non_personalised');
    await p.waitFor('the banner', (st) => st.banners === 1);
    const fake = await p.fake();
    assert.equal(p.scriptRequests, 1);
    assert.ok(p.scriptUrl.includes('client=ca-pub-1234567890123456'), p.scriptUrl);
    assert.equal(fake.script.client, 'ca-pub-1234567890123456');
    assert.equal(fake.script.test, 'on');
    assert.equal(fake.script.child, null);
    const config = fake.log.filter((e) => e.call === 'adConfig');
    assert.equal(config.length, 1, 'adConfig once');
    assert.equal(config[0].preloadAdBreaks, 'on');
    assert.equal(config[0].nonPersonalised, 1, 'the non-personalised switch was not on');
    await p.page.waitForFunction(() => window.fakeAds.banner, null, { timeout: 5000 });
    assert.deepEqual((await p.fake()).banner, { client: 'ca-pub-1234567890123456', slot: '1234567890', n: 1 });
    const strip = await p.page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const b = document.getElementById('ad-banner').getBoundingClientRect();
      return { top: b.top - c.top, height: b.height / c.height * 1280 };
    });
    assert.ok(Math.abs(strip.top) < 1 && Math.abs(strip.height - 100) < 2, `the banner is not the top strip: ${JSON.stringify(strip)}`);
    const saved = JSON.parse(await p.page.evaluate(() => localStorage.getItem('crossroads.save')));
    assert.equal(saved.settings.ads, 'non_personalised');

    step('consent: kept across a reload, and changed from Settings, which it returns to');
    await p.page.reload();
    s = await p.waitFor('the first scene', (st) => st.shown);
    assert.equal(s.scene, 'Menu', 'asked again after choosing');
    await p.tap('SettingsButton');
    await p.inScene('Settings');
    await p.tap('PrivacyButton');
    await p.inScene('Consent');
    assert.ok((await p.state()).visible.includes('NonPersonalisedMark'), 'the choice in force is not marked');
    await p.tap('PersonalisedButton');
    s = await p.inScene('Settings');
    assert.equal(s.consent, 'personalised');
    assert.ok(s.visible.includes('AdsPersonalisedLabel'), 'Settings do not show the new choice');
    await p.tap('BackButton');
    await p.inScene('Menu');
    await p.page.waitForFunction(() => window.adsbygoogle && window.adsbygoogle.requestNonPersonalizedAds === 0,
                                 null, { timeout: 5000 });
    clean(p, 'consent');
    await p.context.close();
  }

  // ---- a game for children -----------------------------------------------
  {
    step('child-directed: no consent screen, only non-personalised ads');
    const p = await phone('child');
    const s = await p.state();
    assert.equal(s.scene, 'Menu');
    await p.page.waitForFunction(() => window.fakeAds && window.fakeAds.log && window.fakeAds.log.length > 0, null,
                                 { timeout: 10000 });
    const fake = await p.fake();
    assert.equal(fake.script.child, '1');
    assert.equal(fake.log[0].call, 'adConfig');
    assert.equal(fake.log[0].nonPersonalised, 1);
    clean(p, 'child-directed');
    await p.context.close();
  }

  // ---- chapter 1 played through, each ad's break holding the clock ---------
  // (Played beside the cases at the end, on a phone of its own.)
  const chapter1 = async () => {
    step('chapter 1: played through with every break viewed, the clock and sound held during each');
    const p = await phone('placement', { fake: { adMs: 1500 } });
    await p.tap('NonPersonalisedButton');
    await p.inScene('Menu');
    await p.tap('Chapter1Button');
    await p.inScene('Lvl_1_title');
    await p.tap('GoOnButton');
    await p.inScene('Lvl_1_i');
    let held = 0;
    for (const [answer, next] of [['PhoneButton', 'Lvl_1_ii'], ['LeftButton', 'Lvl_1_iii'],
                                  ['JumpButton', 'Lvl_1_v'], ['DoorButton', 'Lvl_1_end']]) {
      await p.tap(answer, 60000);
      // Wherever a break comes up, the clock stands still under it and the
      // page's sound with it.
      const end = Date.now() + 8000;
      while (Date.now() < end) {
        const s = await p.state();
        if (s.scene === next) break;
        if (s.adBreak) {
          const a = s.clock;
          await p.page.waitForTimeout(400);
          const b = await p.state();
          const audioHeld = await p.page.evaluate(() => crossroadsPage.adHeld());
          if (b.adBreak) {
            assert.equal(b.clock, a, 'the clock ran under a break');
            assert.ok(audioHeld, 'the sound was not held under a break');
            ++held;
          }
        }
        await p.page.waitForTimeout(50);
      }
      await p.inScene(next, 60000);
      step(`chapter 1:   ${answer} -> ${next}`);
    }
    const all = await breaks(p);
    assert.ok(all.length >= 1, 'no break was asked for in chapter 1');
    assert.ok(held >= 1, 'no break was seen holding the clock');
    assert.ok(all.every((e) => e.type === 'next' && e.status === 'viewed'), JSON.stringify(all));
    const trace = await p.page.evaluate(() => window.crossroads.trace());
    const ev = (name) => trace.filter((e) => e.ev === 'ad' && e.event === name).length;
    assert.equal(ev('interstitial_displayed') + ev('rewarded_displayed'), all.length);
    assert.equal(ev('interstitial_hidden') + ev('rewarded_hidden'), all.length);
    assert.equal((await p.state()).errors.length, 0);
    step(`chapter 1:   ${all.length} break(s) asked for and viewed; the clock seen held under ${held}`);
    clean(p, 'chapter 1');
    await p.context.close();
  };

  // ---- every breakStatus: no faster than the back-off ------------------------
  // Four phones at a time, each answering the first level wrongly again and
  // again for 25 s: a request at each answer, every break coming back with
  // the one status.
  const underStatus = async (status) => {
    const p = await phone('placement', { fake: { status, answerMs: 30 }, query: '&scene=Lvl_1_i' });
    await p.page.evaluate(() => localStorage.setItem('crossroads.save', '{"version":1,"settings":{"ads":"personalised"}}'));
    await p.page.reload();
    await p.inScene('Lvl_1_i');
    const end = Date.now() + 25000;
    while (Date.now() < end) {
      const st = await p.state();
      if (st.buttons.some((b) => b.name === 'PuncherButton')) await p.tap('PuncherButton');
      await p.page.waitForTimeout(100);
    }
    const all = await breaks(p);
    const gaps = all.slice(1).map((e, i) => e.t - all[i].t);
    step(`${status}: ${all.length} break(s) in 25 s, gaps ${gaps.map((g) => (g / 1000).toFixed(1)).join(', ')} s`);
    assert.ok(all.length >= 2, `${status}: fewer than two breaks asked for`);
    assert.ok(all.length <= 13, `${status}: ${all.length} breaks in 25 s`);
    assert.ok(gaps.every((g) => g >= 1900), `${status}: breaks closer than the back-off: ${gaps}`);
    assert.ok(all.every((e) => e.status === status), `${status}: ${JSON.stringify(all)}`);
    const trace = await p.page.evaluate(() => window.crossroads.trace());
    const failed = trace.filter((e) => e.ev === 'ad' && /_display_failed$/.test(e.event)).length;
    assert.equal(failed, all.length, `${status}: not one display failure a break`);
    assert.equal((await p.state()).errors.length, 0);
    clean(p, status);
    await p.context.close();
  };
  const statuses = ['notReady', 'timeout', 'error', 'noAdPreloaded', 'frequencyCapped', 'ignored', 'other',
                    'dismissed'];
  for (let i = 0; i < statuses.length; i += 4) await Promise.all(statuses.slice(i, i + 4).map(underStatus));

  // ---- slow answers, a script that never loads, and the operator's cap ---------
  // Each on a phone of its own, all at once with chapter 1's play-through:
  // they wait on the wall clock (the cap for 45 s of it), and nothing of one
  // reaches another.
  const playsOn = async ([what, options]) => {
    step(`${what}: the level plays on to its outcome`);
    const p = await phone('placement', { ...options, query: '&scene=Lvl_1_i' });
    await p.page.evaluate(() => localStorage.setItem('crossroads.save', '{"version":1,"settings":{"ads":"personalised"}}'));
    await p.page.reload();
    await p.inScene('Lvl_1_i');
    await p.tap('PhoneButton', 30000);
    await p.inScene('Lvl_1_ii', 60000);
    const s = await p.state();
    assert.equal(s.errors.length, 0);
    if (options.script === 'blocked') {
      assert.equal(p.scriptRequests, 1, 'the script was asked for again');
      assert.ok(p.warnings.some((w) => /could not be loaded/.test(w)), 'the blocked script was not told of');
    }
    if (options.fake && options.fake.status === 'never') assert.ok(s.breaksOpen <= 1, 'breaks pile up');
    clean(p, what);
    await p.context.close();
  };
  const cap = async () => {
    step('cap: no two breaks within the 20 s the operator set; the loads between fail as capped');
    const p = await phone('capped', { fake: { adMs: 200 } });
    await p.tap('PersonalisedButton');
    await p.inScene('Menu');
    await p.tap('Chapter1Button');
    await p.inScene('Lvl_1_title');
    await p.tap('GoOnButton');
    await p.inScene('Lvl_1_i');
    await p.tap('PuncherButton', 30000);  // a wrong answer: the level again, and its request again
    const end = Date.now() + 45000;
    while (Date.now() < end) {
      const s = await p.state();
      if (s.buttons.some((b) => b.name === 'PuncherButton')) await p.tap('PuncherButton');
      await p.page.waitForTimeout(250);
    }
    const all = (await breaks(p)).filter((e) => e.status === 'viewed');
    const gaps = all.slice(1).map((e, i) => e.before - all[i].after);
    const trace = await p.page.evaluate(() => window.crossroads.trace());
    const loads = trace.filter((e) => e.ev === 'sdk' && /^load_/.test(e.call)).length;
    const failed = trace.filter((e) => e.ev === 'ad' && /_load_failed$/.test(e.event)).length;
    step(`cap: ${all.length} break(s), ${loads} load(s), ${failed} capped; gaps ${gaps.map((g) => (g / 1000).toFixed(1))} s`);
    assert.ok(all.length >= 1, 'no break at all');
    assert.ok(gaps.every((g) => g >= 19500), `breaks within the cap: ${gaps}`);
    assert.ok(failed >= 1, 'no load was capped');
    clean(p, 'cap');
    await p.context.close();
  };
  // ---- the player's policy: a break only between two scenes -----------------
  const playersPolicy = async () => {
    step('policy: the answer\'s interstitial is held while its scene plays and its break asked as the next comes');
    const p = await phone('child', { fake: { adMs: 500 }, query: '&scene=Lvl_1_i' });
    await p.inScene('Lvl_1_i');
    await p.tap('PhoneButton', 30000);
    let asked = false;
    for (const end = Date.now() + 30000; !asked && Date.now() < end;) {
      const trace = await p.page.evaluate(() => window.crossroads.trace());
      asked = trace.some((e) => e.ev === 'sdk' && e.call === 'load_interstitial');
      if (!asked) await p.page.waitForTimeout(100);
    }
    assert.ok(asked, 'the answer asked for no interstitial');
    await p.page.waitForTimeout(1000);  // loaded long since (the API has no load step), and held
    assert.equal((await p.state()).scene, 'Lvl_1_i', 'the level left sooner than it does');
    assert.equal((await breaks(p)).length, 0, 'a break was asked for while the scene played');
    await p.inScene('Lvl_1_ii', 30000);
    assert.equal((await breaks(p)).length, 1, 'no break as the scene changed');
    await p.page.waitForFunction(() => window.fakeAds.log.some((e) => e.call === 'adBreak' && e.status), null,
                                 { timeout: 10000 });
    const all = await breaks(p);
    assert.deepEqual(all.map((e) => [e.type, e.status]), [['next', 'viewed']]);
    const trace = await p.page.evaluate(() => window.crossroads.trace());
    assert.equal(trace.filter((e) => e.ev === 'ad' && e.event === 'interstitial_displayed').length, 1);
    clean(p, 'policy');
    await p.context.close();
  };

  await Promise.all([
    ...[
      ['slow answers (ready after 4 s, each break 3 s in coming)', { fake: { readyMs: 4000, answerMs: 3000, adMs: 500 } }],
      ['a script that never loads (an ad blocker)', { script: 'blocked' }],
      ['a script that never answers', { fake: { status: 'never' } }],
    ].map(playsOn),
    cap(),
    chapter1(),
    playersPolicy(),
  ]);
} finally {
  await browser.close();
  server.close();
}
step('passed');
