// The web build as a phone's app, in headless Chromium, served from
// 127.0.0.1 (a secure context, as a service worker needs): installable with
// no errors, played again with the network gone, a new build served over
// an old one run at the next start, the menu and chapter 1 played to its end
// by keyboard alone through the page's mirrored buttons, a story card read
// out, a phone held sideways asked to turn upright with the clock held, sound
// back after an interruption in any state the audio context reports, and
// every button at least 44 CSS pixels on a phone 320 pixels wide.
//
//     node app_test.mjs SITE_DIR SW_TEMPLATE
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { dirname, extname, join, normalize, resolve } from 'node:path';

import { chromium } from 'playwright-core';

const site = resolve(process.argv[2] || '../../build/web');
const swTemplate = resolve(process.argv[3] || '../../src/web/sw.js');
const CHROMIUM = process.env.CROSSROADS_CHROMIUM || '/usr/bin/chromium';
const MIN_CSS_PX = 44;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                '.mp3': 'audio/mpeg', '.wav': 'audio/wav', '.ogg': 'audio/ogg' };

// A static host whose folder can be swapped for another build, with the
// cache headers the README asks of one.
const served = { dir: site };
function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(served.dir, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(served.dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-cache' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

const problems = [];
const step = (text) => console.log(`web app: ${text}`);

const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const launch = {
  executablePath: CHROMIUM,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--autoplay-policy=user-gesture-required'],
};
const browser = await chromium.launch(launch);
const work = mkdtempSync(join(tmpdir(), 'crossroads-app-'));

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

async function open(context, address = '/index.html') {
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  if (address) await page.goto(origin + address);
  return page;
}
const state = (page) => page.evaluate(() => window.crossroads && window.crossroads.state());
async function waitFor(page, what, test, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    let s = null;
    try { s = await state(page); } catch (e) { /* the page is navigating */ }
    if (s && test(s)) return s;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}; the page's state: ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}
const shownOn = (page, scene) => waitFor(page, scene, (s) => s.shown && s.scene === scene);
// A screen reader presses a button with a click event of its own, not a
// mouse's: the mirror lets pointers through, and a mouse there taps the canvas.
const activate = (locator) => locator.dispatchEvent('click');
// What the live region reads out, each time it is given words: heard from
// when the page's script puts the region on the page.
const hearLive = () => {
  window.said = [];
  const found = new MutationObserver(() => {
    const live = document.getElementById('a11y-live');
    if (!live) return;
    found.disconnect();
    new MutationObserver(() => { if (live.textContent) window.said.push(live.textContent); })
      .observe(live, { childList: true, characterData: true, subtree: true });
  });
  found.observe(document, { childList: true, subtree: true });
};
const heard = (page) => page.evaluate(() => window.said.slice());
const focusedText = (page) => page.evaluate(() => document.activeElement && document.activeElement.textContent);
async function waitForButton(page, name) {
  const button = page.getByRole('button', { name, exact: true });
  await button.waitFor({ timeout: 10000 });
  return button;
}
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller, null, { timeout: 20000 });

try {
  // ---- installable, and offline after the first visit --------------------
  {
    step('installability and offline play');
    // A browser profile of its own: a private window installs nothing.
    const context = await chromium.launchPersistentContext(join(work, 'profile'), { ...launch, ...phone });
    const page = await open(context);
    await shownOn(page, 'Menu');
    await controlled(page);
    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'the page cannot be installed');
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, [], 'the manifest has errors');

    await context.setOffline(true);
    const warnings = [];
    page.on('console', (m) => { if (m.type() === 'warning') warnings.push(m.text()); });
    await page.reload();
    await shownOn(page, 'Menu');
    // And it plays: into chapter 1, with its sounds from the worker's cache.
    await activate(page.getByRole('button', { name: /^Chapter 1\b/ }));
    await shownOn(page, 'Lvl_1_title');
    await activate(page.getByRole('button', { name: 'Begin' }));
    await shownOn(page, 'Lvl_1_i');
    await page.getByRole('button', { name: 'Take the call' }).waitFor({ timeout: 10000 });
    assert.deepEqual(warnings.filter((w) => /cannot fetch/.test(w)), [], 'offline, files were missing');
    const kept = await page.evaluate(() => caches.keys());
    assert.equal(kept.length, 1, `not one cache of the game: ${kept}`);
    await context.setOffline(false);
    await context.close();
  }

  // ---- a new build over an old one ----------------------------------------
  {
    step('a new build served over an old one');
    // Each newer build differs in one file; its worker is written again
    // from the folder, as the build writes it.
    const build = (name) => {
      const dir = join(work, name);
      cpSync(site, dir, { recursive: true });
      const html = join(dir, 'index.html');
      writeFileSync(html, readFileSync(html, 'utf8').replace('<head>', `<head>\n  <meta name="build" content="${name}">`));
      execFileSync('python3', [join(dirname(swTemplate), 'offline.py'), dir, swTemplate]);
      return dir;
    };
    const older = site, newer = build('newer'), newest = build('newest');
    const key = (dir) => /var BUILD = "([0-9a-f]+)"/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
    assert.notEqual(key(older), key(newer), 'two builds share a key');
    const runs = (page) => page.evaluate(() => {
      const m = document.querySelector('meta[name="build"]');
      return m ? m.content : 'older';
    });

    served.dir = older;
    const context = await browser.newContext(phone);
    const page = await open(context);
    await shownOn(page, 'Menu');
    await controlled(page);
    served.dir = newer;
    await page.reload();  // the next start
    await page.waitForFunction(() => document.querySelector('meta[name="build"]'), null, { timeout: 20000 });
    await shownOn(page, 'Menu');
    const kept = () => page.evaluate(() => caches.keys());
    assert.deepEqual(await kept(), [`crossroads-${key(newer)}`], 'the old build\'s files are kept beside the new');

    // A build that comes while the player is in a level waits: the level
    // plays on in the build it began in, and the menu moves to the new one.
    await page.goto(`${origin}/index.html?scene=Lvl_1_i`);
    await shownOn(page, 'Lvl_1_i');
    served.dir = newest;
    await page.evaluate(() => { window.stayed = true; return navigator.serviceWorker.getRegistration().then((r) => r.update()); });
    await page.waitForFunction(() => navigator.serviceWorker.getRegistration().then((r) => !!r.waiting), null,
                               { timeout: 20000 });
    await page.waitForTimeout(1500);
    assert.ok(await page.evaluate(() => window.stayed), 'the level was started again under the player');
    assert.equal(await runs(page), 'newer');
    assert.equal(await page.evaluate((k) => navigator.serviceWorker.controller && caches.has(`crossroads-${k}`),
                                     key(newer)), true, 'the playing build\'s files were dropped');
    await page.keyboard.press('Escape');
    await activate(page.getByRole('button', { name: 'Menu' }));
    await page.waitForFunction(() => !window.stayed, null, { timeout: 20000 });
    await shownOn(page, 'Menu');
    assert.equal(await runs(page), 'newest');
    assert.deepEqual(await kept(), [`crossroads-${key(newest)}`]);

    // Offline, the start after is the new build's too.
    await context.setOffline(true);
    await page.reload();
    await shownOn(page, 'Menu');
    assert.equal(await runs(page), 'newest', 'offline, an old build came back');
    await context.close();
    served.dir = site;
  }

  // ---- by keyboard alone ----------------------------------------------------
  {
    step('the menu and chapter 1 by keyboard alone');
    const context = await browser.newContext({ viewport: { width: 800, height: 900 } });
    const page = await open(context);
    await shownOn(page, 'Menu');
    const focused = () => page.evaluate(() => document.activeElement && document.activeElement.textContent);
    for (const name of ['Levels', 'Story map', 'Settings', /^Chapter 1\b/])
      await page.getByRole('button', { name }).waitFor({ timeout: 5000 });
    // The first button has the focus; Tab walks the rest in reading order.
    const order = [await focused()];
    for (let i = 0; i < 9; ++i) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    assert.match(order[0], /^Chapter 1/, `the menu's focus starts at ${order[0]}`);
    assert.deepEqual(order.slice(0, 9).map((t) => t.replace(/,.*/, '')),
                     ['Chapter 1', 'Chapter 2', 'Chapter 3', 'Chapter 4', 'Chapter 5', 'Chapter 6', 'Levels', 'Story map',
                      'Settings']);
    while (!/^Chapter 1/.test(await focused())) await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await shownOn(page, 'Lvl_1_title');

    // The title card, then each level: its panel takes the focus when it comes up; the answer
    // is walked to with Tab and pressed with Enter or Space; a test ad's
    // close button, once it may close, takes the focus and Enter closes it
    // (under the player's ad policy the ad comes as the next scene does).
    const route = [['Lvl_1_title', 'Begin', 'Enter', 'Lvl_1_i'], ['Lvl_1_i', 'Take the call', 'Enter', 'Lvl_1_ii'], ['Lvl_1_ii', 'Go left', ' ', 'Lvl_1_iii'],
                   ['Lvl_1_iii', 'Jump over it', 'Enter', 'Lvl_1_v'], ['Lvl_1_v', 'Sneak out of the door', ' ', 'Lvl_1_end']];
    for (const [scene, answer, key, next] of route) {
      await page.getByRole('button', { name: answer }).waitFor({ timeout: 10000 });
      const first = await focused();
      assert.ok(first !== 'Pause' && (await state(page)).buttons.some((b) => b.name !== 'PauseButton'),
                `${scene}: the panel came up but the focus stayed on ${first}`);
      for (let i = 0; i < 4 && (await focused()) !== answer; ++i) await page.keyboard.press('Tab');
      assert.equal(await focused(), answer, `${scene}: Tab does not reach ${answer}`);
      await page.keyboard.press(key === ' ' ? 'Space' : key);
      await waitFor(page, `${scene} answered`, (s) => !s.buttons.some((b) => b.name !== 'PauseButton') || s.ad);
      for (;;) {
        const s = await waitFor(page, `${next} or a test ad`, (st) => (st.scene === next && !st.ad) || st.adClosable,
                                30000);
        if (s.scene === next && !s.ad) break;
        await page.getByRole('button', { name: 'Close the ad' }).waitFor({ timeout: 2000 });
        assert.equal(await focused(), 'Close the ad', 'the ad\'s close button did not take the focus');
        await page.keyboard.press('Enter');
        await waitFor(page, 'the ad closed', (st) => !st.ad);
      }
      step(`${scene}: "${answer}" by ${key === ' ' ? 'Space' : key}, on to ${next}`);
    }
    const progress = await page.evaluate(() => JSON.parse(localStorage.getItem('crossroads.save')));
    assert.ok(JSON.stringify(progress).includes('Lvl_1_end'), 'the end of chapter 1 was not reached');
    await context.close();
  }

  // ---- a story card read out --------------------------------------------
  {
    step('a story card through the live region');
    const context = await browser.newContext(phone);
    const page = await open(context, '/index.html?scene=Lvl_2_ii_david');
    await shownOn(page, 'Lvl_2_ii_david');
    await page.waitForFunction(() => /teacher to the chemistry lab/.test(document.getElementById('a11y-live').textContent),
                               null, { timeout: 5000 });
    const said = await page.evaluate(() => {
      const live = document.getElementById('a11y-live');
      return { text: live.textContent, role: live.getAttribute('role'), polite: live.getAttribute('aria-live') };
    });
    assert.equal(said.text, 'After class, David follows the teacher to the chemistry lab. Pupils who drink her tea change.');
    assert.deepEqual([said.role, said.polite], ['status', 'polite']);
    await page.getByRole('button', { name: 'Slip into the lab' }).waitFor({ timeout: 5000 });
    await context.close();
  }

  // ---- the settings and a test ad as a screen reader hears them ---------
  {
    step('the settings\' sound and volume, and a test ad, through the live region');
    const context = await browser.newContext(phone);
    await context.addInitScript(hearLive);
    const page = await open(context, '/index.html?scene=Settings');
    await shownOn(page, 'Settings');
    await page.waitForFunction(() => window.said.length > 0, null, { timeout: 5000 });
    // Each press keeps the focus on its button, whose words say the new
    // setting and are read out; the bars' level is the buttons' words.
    for (const [name, key, after] of [['Sound, on', 'Enter', 'Sound, off'],
                                      ['Volume down, volume 5 of 5', 'Enter', 'Volume down, volume 4 of 5'],
                                      ['Volume down, volume 4 of 5', 'Space', 'Volume down, volume 3 of 5'],
                                      ['Volume up, volume 3 of 5', 'Enter', 'Volume up, volume 4 of 5']]) {
      await page.getByRole('button', { name, exact: true }).focus();
      await page.keyboard.press(key);
      await page.waitForFunction((n) => document.activeElement && document.activeElement.textContent === n, after,
                                 { timeout: 5000 }).catch(async () => {
        throw new Error(`${name} by ${key}: the focus is on ${await focusedText(page)}, not ${after}`);
      });
      await page.waitForFunction((n) => window.said[window.said.length - 1] === n, after, { timeout: 2000 });
    }
    await page.waitForTimeout(1000);
    assert.deepEqual(await heard(page), ['Settings Volume', 'Sound, off', 'Volume down, volume 4 of 5',
                                         'Volume down, volume 3 of 5', 'Volume up, volume 4 of 5'],
                     'the settings were read out otherwise');

    // A test ad: read out as it comes up and when it may close, not at
    // every second of its countdown.
    await page.goto(`${origin}/index.html?scene=Lvl_1_i`);
    await shownOn(page, 'Lvl_1_i');
    await activate(await waitForButton(page, 'Punch the card'));
    await waitFor(page, 'a test ad', (s) => s.ad, 20000);
    await page.getByRole('button', { name: 'Close the ad' }).waitFor({ timeout: 10000 });
    await page.waitForTimeout(500);
    const ad = (await heard(page)).filter((t) => /\bad\b/i.test(t));
    assert.equal(ad.length, 2, `the ad was read out ${ad.length} times: ${JSON.stringify(ad)}`);
    assert.match(ad[0], /^TEST AD Interstitial test ad .* You can close this ad in 3 seconds$/);
    assert.equal(ad[1], 'You can close this ad now');
    // Closed, nothing is read a second time: the ad came between two scenes
    // (the player's ad policy holds it to the scene change), so what comes
    // after it is the next scene's own line, read once.
    const before = await heard(page);
    assert.equal(await focusedText(page), 'Close the ad');
    await page.keyboard.press('Enter');
    await waitFor(page, 'the ad closed', (s) => !s.ad);
    await page.waitForTimeout(800);
    const after = (await heard(page)).slice(before.length);
    const again = after.filter((t) => before.includes(t));
    assert.deepEqual(again, [], `read again after the ad: ${JSON.stringify(after)}`);
    await context.close();
  }

  // ---- the mirror over the drawing, and the keys ---------------------------
  {
    step('the mirrored buttons over the drawn ones, unseen; Space on a button and off it');
    const context = await browser.newContext(phone);
    await context.addInitScript(hearLive);
    const page = await open(context, '/index.html?scene=Lvl_1_i');
    await shownOn(page, 'Lvl_1_i');
    const answer = await waitForButton(page, 'Take the call');
    await waitFor(page, 'the panel settled', (s) => s.clock > 4);
    // Each mirrored button covers its drawn rectangle, through the page's
    // letterbox, at any size of the page; a pointer there reaches the canvas.
    const misplaced = () => page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const sx = c.width / 720, sy = c.height / 1280, off = [];
      for (const el of document.querySelectorAll('#a11y-buttons button')) {
        const b = el.crossroadsButton, r = el.getBoundingClientRect();
        const want = [c.left + (b.at[0] - b.size[0] / 2) * sx, c.top + (b.at[1] - b.size[1] / 2) * sy,
                      b.size[0] * sx, b.size[1] * sy];
        const got = [r.left, r.top, r.width, r.height];
        const through = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        if (got.some((v, i) => Math.abs(v - want[i]) > 1) || !through || through.id !== 'canvas')
          off.push({ label: b.label, got, want, through: through && (through.id || through.tagName) });
      }
      return off;
    });
    const count = await page.locator('#a11y-buttons button').count();
    assert.ok(count >= 3, `only ${count} mirrored buttons`);
    for (const size of [{ width: 390, height: 844 }, { width: 360, height: 640 }, { width: 414, height: 896 }]) {
      await page.setViewportSize(size);
      await page.waitForTimeout(200);
      assert.deepEqual(await misplaced(), [], `at ${size.width} x ${size.height}`);
    }

    // Unseen: the page looks the same with the mirror and without it, the
    // game held still meanwhile.
    await page.evaluate(() => Module['_crossroads_away'](2, 1));
    await waitFor(page, 'the game held', (s) => s.hidden);
    await page.waitForTimeout(200);
    const withMirror = await page.screenshot();
    await page.evaluate(() => { document.getElementById('a11y-buttons').style.visibility = 'hidden'; });
    const without = await page.screenshot();
    await page.evaluate(() => { document.getElementById('a11y-buttons').style.visibility = ''; });
    assert.ok(withMirror.equals(without), 'the mirrored buttons show on the page');
    await page.evaluate(() => Module['_crossroads_away'](2, 0));
    await waitFor(page, 'the game back', (s) => !s.hidden);

    // The pause menu opened and closed by keyboard reads "Paused", and the
    // level's unchanged words are not read again after it.
    const before = (await heard(page)).length;
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Resume' }).waitFor({ timeout: 5000 });
    await page.keyboard.press('Enter');  // the pause menu's first button has the focus
    await waitFor(page, 'resumed', (s) => !s.paused);
    await answer.waitFor({ timeout: 5000 });
    await page.waitForTimeout(800);
    assert.deepEqual((await heard(page)).slice(before), ['Paused'], 'after the pause the level was read again');

    // A sighted player's tap on the drawn button is the canvas's, as ever:
    // the answer is taken, and the story plays itself out.
    const box = await answer.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitFor(page, 'the answer tapped', (s) => !s.buttons.some((b) => b.name !== 'PauseButton'), 5000);

    // While it does, Space on a mirrored button is the button's (the pause
    // button's opens the pause menu) and the story keeps its pace; off the
    // mirror, held, it plays the story fast.
    await page.getByRole('button', { name: 'Pause', exact: true }).focus();
    await page.keyboard.down('Space');
    await page.waitForTimeout(300);
    assert.equal((await state(page)).fastForward, false, 'Space on a focused button played the story fast');
    await page.keyboard.up('Space');
    await waitFor(page, 'the pause menu by Space', (s) => s.paused, 3000);
    await activate(page.getByRole('button', { name: 'Resume' }));
    await waitFor(page, 'resumed', (s) => !s.paused);
    // The pause button comes back with the focus; the page's own is taken.
    await page.waitForFunction(() => document.activeElement && document.activeElement.textContent === 'Pause', null,
                               { timeout: 3000 });
    await page.evaluate(() => document.activeElement.blur());
    await page.keyboard.down('Space');
    await waitFor(page, 'fast-forward held by Space', (s) => s.fastForward, 3000);
    await page.keyboard.up('Space');
    await waitFor(page, 'fast-forward let go', (s) => !s.fastForward, 3000);
    await context.close();
  }

  // ---- held sideways; put away ------------------------------------------
  {
    step('a phone held sideways, and the page put away');
    const context = await browser.newContext(phone);
    const page = await open(context, '/index.html?scene=Lvl_1_i');
    let s = await shownOn(page, 'Lvl_1_i');
    await waitFor(page, 'the clock going', (st) => st.clock > 0.5);
    const hint = page.locator('#turn-upright');
    assert.ok(!(await hint.isVisible()), 'the hint shows upright');
    await page.setViewportSize({ width: 844, height: 390 });
    await hint.waitFor({ state: 'visible', timeout: 3000 });
    assert.match(await hint.textContent(), /Turn your phone upright/);
    await page.screenshot({ path: join(process.env.CROSSROADS_SHOTS || work, 'sideways-phone.png') });
    s = await waitFor(page, 'the game away', (st) => st.hidden);
    const heldAt = s.clock;
    await page.waitForTimeout(800);
    assert.equal((await state(page)).clock, heldAt, 'the clock ran on a phone held sideways');
    assert.equal(await page.getByRole('button', { name: 'Pause' }).count(), 0, 'the mirror offers buttons sideways');
    await page.setViewportSize({ width: 390, height: 844 });
    await hint.waitFor({ state: 'hidden', timeout: 3000 });
    await waitFor(page, 'the clock going again', (st) => !st.hidden && st.clock > heldAt, 5000);

    // pagehide and freeze stand it still as a hidden page does; pageshow
    // and resume bring it back.
    for (const [gone, back, target] of [['pagehide', 'pageshow', 'window'], ['freeze', 'resume', 'document']]) {
      const fire = (type) => page.evaluate(([t, on]) => (on === 'window' ? window : document)
        .dispatchEvent(new Event(t)), [type, target]);
      await fire(gone);
      const at = (await waitFor(page, `${gone} held`, (st) => st.hidden)).clock;
      await page.waitForTimeout(500);
      assert.equal((await state(page)).clock, at, `the clock ran after ${gone}`);
      await fire(back);
      await waitFor(page, `${back} resumed`, (st) => !st.hidden && st.clock > at, 5000);
    }
    await context.close();

    // A tablet held sideways, and a desktop window, play letterboxed at
    // full height.
    for (const [what, options] of [
      ['a tablet', { viewport: { width: 1180, height: 820 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
      ['a desktop window', { viewport: { width: 1280, height: 720 } }]]) {
      const ctx = await browser.newContext(options);
      const p = await open(ctx, '/index.html?scene=Lvl_1_i');
      await shownOn(p, 'Lvl_1_i');
      const at = (await waitFor(p, 'the clock going', (st) => st.clock > 0.2)).clock;
      await waitFor(p, `${what} playing`, (st) => st.clock > at + 0.3, 3000);
      assert.ok(!(await p.locator('#turn-upright').isVisible()), `${what} is asked to turn upright`);
      const box = await p.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
      const height = options.viewport.height;
      assert.ok(box.height > height - 16 && box.height <= height, `${what}: the game is ${box.height} px of ${height}`);
      await ctx.close();
    }
  }

  // ---- sound back after an interruption --------------------------------
  {
    step('sound back after an interruption, whatever state it left');
    // The browser's audio context stood in for by one whose state the test
    // sets, as a call or another app's audio would leave it.
    const context = await browser.newContext({ viewport: { width: 500, height: 800 } });
    await context.addInitScript(() => {
      window.made = [];
      window.AudioContext = class {
        constructor() { this.state = 'running'; this.resumes = 0; this.destination = {}; window.made.push(this); }
        resume() { ++this.resumes; this.state = 'running'; return Promise.resolve(); }
        suspend() { this.state = 'suspended'; return Promise.resolve(); }
        decodeAudioData() { return new Promise(() => {}); }
        interrupt(state) { this.state = state; if (this.onstatechange) this.onstatechange(); }
      };
    });
    const page = await open(context);
    await shownOn(page, 'Menu');
    const c = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
    const tapNowhere = () => page.mouse.click(c.left + c.width * 0.08, c.top + c.height * 0.3);
    await tapNowhere();
    assert.equal(await page.evaluate(() => window.made.length), 1, 'the first tap made no audio context');
    for (const state of ['suspended', 'interrupted', 'some-state-yet-to-come']) {
      const after = await page.evaluate((st) => { const a = window.made[0]; a.interrupt(st); return a.state; }, state);
      assert.equal(after, 'running', `a context left '${state}' was not resumed`);
    }
    // Hidden, it stays put; shown again, it is resumed.
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await waitFor(page, 'the page away', (st) => st.hidden);
    assert.equal(await page.evaluate(() => { const a = window.made[0]; a.interrupt('interrupted'); return a.state; }),
                 'interrupted', 'sound was resumed on a page put away');
    await page.evaluate(() => window.dispatchEvent(new Event('pageshow')));
    await waitFor(page, 'the page back', (st) => !st.hidden);
    assert.equal(await page.evaluate(() => window.made[0].state), 'running', 'sound did not come back on pageshow');
    // A context the browser closed is made anew at the next tap.
    await page.evaluate(() => window.made[0].interrupt('closed'));
    await tapNowhere();
    assert.equal(await page.evaluate(() => window.made.length), 2, 'a closed context was not made again');
    await context.close();
  }

  // ---- every button a fingertip's size on a small phone -----------------
  {
    step('button sizes at 320 x 568');
    const context = await browser.newContext({ viewport: { width: 320, height: 568 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
    const page = await open(context, null);
    const measure = async (where) => {
      const small = await page.evaluate((least) => {
        const c = document.getElementById('canvas').getBoundingClientRect();
        return crossroadsA11y.buttons().map((b) => ({ name: b.label, w: b.size[0] * c.width / 720,
                                                      h: b.size[1] * c.height / 1280 }))
          .filter((b) => b.w < least || b.h < least);
      }, MIN_CSS_PX);
      assert.deepEqual(small, [], `${where}: buttons under ${MIN_CSS_PX} CSS px`);
    };
    for (const scene of ['Menu', 'Levels', 'StoryMap', 'Settings', 'Chapter4', 'Lvl_2_ii_david']) {
      await page.goto(`${origin}/index.html?scene=${scene}`);
      await shownOn(page, scene);
      await page.waitForFunction(() => crossroadsA11y.buttons().length > 0, null, { timeout: 5000 });
      await measure(scene);
    }
    await page.goto(`${origin}/index.html?scene=Lvl_1_i`);
    await page.getByRole('button', { name: 'Take the call' }).waitFor({ timeout: 10000 });
    await measure('a level\'s panel');
    await activate(page.getByRole('button', { name: 'Pause' }));
    await page.getByRole('button', { name: 'Resume' }).waitFor({ timeout: 5000 });
    await measure('the pause menu');
    await activate(page.getByRole('button', { name: 'Resume' }));
    await activate(page.getByRole('button', { name: 'Punch the card' }));
    await page.getByRole('button', { name: 'Close the ad' }).waitFor({ timeout: 20000 });
    await measure('a test ad');
    await context.close();
  }
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}

if (problems.length) {
  for (const p of problems) console.error(`web app: ${p}`);
  process.exit(1);
}
step('passed');
