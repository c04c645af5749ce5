// The web build played as a phone plays it: headless Chromium at a phone's
// viewport (390 x 844, device scale 2, touch), served from 127.0.0.1 only.
// Waits for the menu, taps into chapter 1, answers the first level, closes
// its test ad, and checks through the page's own state, its trace and
// screenshot pixels that the answer's sequence ran and its outcome scene
// loaded. Then, in a browser of its own, the player's progress across a
// reload: the menu's way on back into chapter 1, and a save that cannot be
// read warned of and kept aside. Any console error, page error, failed request or request that
// leaves 127.0.0.1 fails the run.
//
//     node play_test.mjs SITE_DIR CONTENT_DIR
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve } from 'node:path';

import { chromium } from 'playwright-core';

import { decodePng } from './png.mjs';

const site = resolve(process.argv[2] || '../../build/web');
const content = resolve(process.argv[3] || '../../content');
const CHROMIUM = process.env.CROSSROADS_CHROMIUM || '/usr/bin/chromium';
const CANVAS = { w: 720, h: 1280 };
const FIRST_SCENE_BUDGET_MS = 300;

// ---- a static server on 127.0.0.1 ----------------------------------------

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.mp3': 'audio/mpeg', '.wav': 'audio/wav', '.ogg': 'audio/ogg' };

function serve(dir) {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(dir, path.endsWith('/') ? path + 'index.html' : path);
    if (!file.startsWith(dir) || !existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// ---- the run --------------------------------------------------------------

const problems = [];  // what fails the run whatever else passes
const step = (text) => console.log(`web: ${text}`);

function local(url) {
  const u = new URL(url);
  if (u.protocol === 'blob:') return new URL(u.pathname).hostname === '127.0.0.1';
  if (u.protocol === 'data:') return true;
  return u.hostname === '127.0.0.1';
}

const server = await serve(site);
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: CHROMIUM,
  args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
         '--disable-quic', '--autoplay-policy=user-gesture-required'],
});

try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  const requested = [];
  page.on('request', (r) => {
    requested.push(r.url());
    if (!local(r.url())) problems.push(`request leaves 127.0.0.1: ${r.url()}`);
  });
  page.on('requestfailed', (r) => { if (local(r.url())) problems.push(`request failed: ${r.url()}`); });
  page.on('response', (r) => { if (r.status() >= 400) problems.push(`HTTP ${r.status()}: ${r.url()}`); });

  const state = () => page.evaluate(() => window.crossroads && window.crossroads.state());
  const trace = () => page.evaluate(() => window.crossroads.trace());
  const waitFor = async (what, test, timeout = 20000) => {
    const end = Date.now() + timeout;
    for (;;) {
      const s = await state();
      if (s && test(s)) return s;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; the page's state: ${JSON.stringify(s)}`);
      await page.waitForTimeout(50);
    }
  };
  const box = () => page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left, y: r.top, w: r.width, h: r.height };
  });
  let rect = null;  // the canvas on the page, in CSS pixels, once it is up
  const css = (p) => ({ x: rect.x + p[0] * rect.w / CANVAS.w, y: rect.y + p[1] * rect.h / CANVAS.h });
  const tapAt = async (p) => { const c = css(p); await page.touchscreen.tap(c.x, c.y); };
  const button = (s, name) => s.buttons.find((b) => b.name === name);
  const tapButton = async (name) => {
    const b = button(await state(), name);
    assert.ok(b, `${name} is not a shown button`);
    await tapAt(b.at);
  };
  const shot = async () => decodePng(await page.screenshot());
  // A pixel of a screenshot at a canvas point, in device pixels.
  const pixel = (image, p) => { const c = css(p); return image.at(c.x * 2, c.y * 2); };
  const near = (a, b, tolerance = 4) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
  const hex = (h) => [1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16));
  const differing = (a, b) => {
    let n = 0, all = 0;
    for (let y = 0; y < a.height; y += 8)
      for (let x = 0; x < a.width; x += 8, ++all) if (!near(a.at(x, y), b.at(x, y), 8)) ++n;
    return n / all;
  };

  // The menu is the game's first scene; until it exists the page starts on
  // the first level by name.
  const hasMenu = existsSync(join(content, 'scenes', 'Menu.json'));
  step(hasMenu ? 'loading the menu' : 'no Menu scene yet: starting on Lvl_1_i (?scene=Lvl_1_i)');
  const address = `${origin}/index.html?trace=1${hasMenu ? '' : '&scene=Lvl_1_i'}`;
  // How soon after the page's load event the first scene is on screen: the
  // best of up to three loads, so that one stall of a busy machine is not
  // taken for the page's own speed.
  let s, afterLoad = Infinity;
  for (let load = 1; load <= 3 && afterLoad > FIRST_SCENE_BUDGET_MS; ++load) {
    if (load > 1) step(`loading again (${afterLoad.toFixed(0)} ms is over the budget)`);
    await page.goto(address);
    s = await waitFor('the first scene on screen', (st) => st.shown);
    const t = await page.evaluate(() => ({
      load: performance.getEntriesByType('navigation')[0].loadEventStart,
      shown: window.crossroads.state().shownAt,
    }));
    afterLoad = Math.min(afterLoad, t.shown - t.load);
    step(`first scene shown ${(t.shown - t.load).toFixed(0)} ms after the load event ` +
         `(${t.shown.toFixed(0)} ms after navigation)`);
  }
  assert.ok(afterLoad <= FIRST_SCENE_BUDGET_MS, `the first scene took ${afterLoad} ms after the load event`);
  rect = await box();

  // Portrait 9:16 in whole device pixels, inside the screen.
  const layout = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, dpr: devicePixelRatio, vw: innerWidth, vh: innerHeight };
  });
  assert.equal(layout.w * 16, layout.h * 9, 'the canvas is not 9:16');
  assert.equal(layout.w, Math.round(rect.w * layout.dpr), 'the canvas is not one pixel per device pixel');
  assert.ok(rect.x >= 0 && rect.y >= 0 && rect.x + rect.w <= layout.vw && rect.y + rect.h <= layout.vh);
  // As large as whole steps of 9 x 16 device pixels allow.
  assert.ok(layout.vw - rect.w < 9 / layout.dpr || layout.vh - rect.h < 16 / layout.dpr,
            'the canvas does not fill the screen');

  if (hasMenu) {
    assert.equal(s.scene, 'Menu');
    s = await waitFor('the chapter 1 button', (st) => button(st, 'Chapter1Button'));
    // The menu starts the ad SDK, whose banner then runs across the top.
    const menuScripts = JSON.parse(readFileSync(join(content, 'scenes', 'Menu.json'), 'utf8')).scripts || [];
    if (menuScripts.some((x) => x.class === 'ADS')) s = await waitFor('the banner', (st) => st.banners > 0, 5000);
    // The content comes a chapter's file at a time: at the menu, its own
    // and chapter 1's, and no other.
    const chapters = new Set(requested.map((u) => /\/content\/chapter-(\d+)\./.exec(u)).filter(Boolean)
                                      .map((m) => Number(m[1])));
    assert.ok(chapters.has(0) && [...chapters].every((c) => c <= 1), `the menu fetched chapters ${[...chapters]}`);
    const menu = await shot();
    const b = button(s, 'Chapter1Button');
    // The button's own fill, beside its caption.
    const fill = pixel(menu, [b.at[0] - b.size[0] / 2 + 12, b.at[1]]);
    assert.ok(near(fill, hex('#2e4a62')), `the chapter 1 button is not drawn where the game has it: ${fill}`);
    if (s.banners > 0) {
      const banner = pixel(menu, [60, 50]);
      assert.ok(near(banner, [245, 196, 23], 6), `no test banner across the top: ${banner}`);
      step('the test banner is across the top');
    }
    assert.equal(s.music, null, 'music in the menu');
    step('tapping into chapter 1');
    await tapButton('Chapter1Button');
    // The chapter opens on its title card; Begin goes on to its first level.
    s = await waitFor('chapter 1\'s title card', (st) => st.scene === 'Lvl_1_title' && button(st, 'GoOnButton'));
    await tapButton('GoOnButton');
    s = await waitFor('chapter 1', (st) => st.scene === 'Lvl_1_i');
  }
  assert.equal(s.scene, 'Lvl_1_i');
  // Chapter 1's loop, once a tap has let the page sound and its clip is in.
  const chapters = JSON.parse(readFileSync(join(content, 'game.json'), 'utf8')).chapters || [];
  const music = chapters.length > 0 ? chapters[0].music : undefined;
  if (music && hasMenu) {
    assert.equal(s.music, music, 'chapter 1 asks for no music');
    s = await waitFor('chapter 1\'s music sounding', (st) => st.musicSounding, 10000);
    step(`chapter 1's loop (${music}) sounds`);
    // Its gapless header, read as the page reads it; a browser that keeps the
    // encoder's samples in the decoded clip plays past them.
    const seen = await page.evaluate(async (url) => {
      const header = crossroadsPage.gapless(await (await fetch(url)).arrayBuffer());
      return { header,
               trimmed: crossroadsPage.span(header, header.samples, header.rate),
               kept: crossroadsPage.span(header, header.samples + 2304, header.rate),
               plain: crossroadsPage.gapless(new ArrayBuffer(300)) };
    }, `sounds/${music}.mp3`);
    assert.ok(seen.header && seen.header.rate === 22050 && seen.header.lead > 529,
              `no gapless header: ${JSON.stringify(seen)}`);
    assert.equal(seen.trimmed.start, 0);
    assert.ok(Math.abs(seen.kept.start - seen.header.lead / 22050) < 1e-9, JSON.stringify(seen.kept));
    assert.ok(Math.abs(seen.kept.length - seen.header.samples / 22050) < 1e-9, JSON.stringify(seen.kept));
    assert.equal(seen.plain, null);
  }

  // The choice panel comes up after its delay; its answer buttons are drawn
  // where the game says they are.
  const beforePanel = await shot();
  s = await waitFor('the choice panel', (st) => button(st, 'PuncherButton'), 10000);
  const panel = await shot();
  const answer = button(s, 'PuncherButton');
  const onAnswer = [answer.at[0] - answer.size[0] / 2 + 12, answer.at[1]];
  assert.ok(!near(pixel(beforePanel, onAnswer), hex('#2a7ab0')), 'the answer shows before its panel');
  assert.ok(near(pixel(panel, onAnswer), hex('#2a7ab0')), `the answer is not drawn: ${pixel(panel, onAnswer)}`);
  // Waiting for an answer, the game gets every frame but the canvas is not
  // drawn again: nothing on it changes.
  const waiting = await state();
  await page.waitForTimeout(600);
  const waited = await state();
  assert.ok(waited.frame > waiting.frame + 10, `only ${waited.frame - waiting.frame} frames in 0.6 s`);
  assert.ok(waited.draws - waiting.draws <= 1,
            `${waited.draws - waiting.draws} draws of an unchanged screen in ${waited.frame - waiting.frame} frames`);

  // The level's pause button holds its clock under the pause menu, whose
  // buttons are then the only ones to tap.
  step('pausing with the pause button');
  assert.ok(button(s, 'PauseButton'), 'no pause button in the level');
  await tapButton('PauseButton');
  s = await waitFor('the pause menu', (st) => st.paused && button(st, 'ResumeButton') && button(st, 'MenuButton'));
  assert.ok(!button(s, 'PuncherButton') && !button(s, 'PauseButton'), 'buttons under the pause menu listed');
  const pausedAt = s.clock;
  await page.waitForTimeout(600);
  s = await state();
  assert.equal(s.clock, pausedAt, 'the game clock ran under the pause menu');
  if (music && hasMenu) assert.ok(s.musicHeld && !s.musicSounding, 'the music played on under the pause menu');
  await tapButton('ResumeButton');
  s = await waitFor('the level resumed', (st) => !st.paused && st.clock > pausedAt && button(st, 'PuncherButton'));
  if (music && hasMenu) s = await waitFor('the music going on', (st) => st.musicSounding && !st.musicHeld, 2000);

  step('answering "Punch the card"');
  await tapButton('PuncherButton');
  s = await waitFor('the answer taken', (st) => !button(st, 'PuncherButton'));
  assert.equal(s.audio, 'running', 'the first tap did not start the sound');
  const answered = await shot();
  assert.ok(!near(pixel(answered, onAnswer), hex('#2a7ab0')), 'the panel stays up after the answer');

  // The sequence asks for an interstitial; the test ad takes the whole
  // screen and the game's clock stands still under it.
  s = await waitFor('the test ad', (st) => st.ad === 'interstitial', 15000);
  const adShot = await shot();
  assert.ok(near(pixel(adShot, [60, 70]), [245, 196, 23], 6), `no test ad on screen: ${pixel(adShot, [60, 70])}`);
  const heldAt = s.clock;
  await tapAt(s.closeButton);  // too early: the ad counts down first
  await page.waitForTimeout(800);
  s = await state();
  assert.equal(s.ad, 'interstitial', 'the ad closed before its countdown');
  assert.equal(s.clock, heldAt, 'the game clock ran under a full-screen ad');
  if (music && hasMenu) assert.ok(!s.musicSounding, 'the music played on under a full-screen ad');
  // A page hidden for longer than the countdown finds it where it was.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(4000);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(100);
  s = await state();
  assert.equal(s.ad, 'interstitial', 'the ad went while the page was hidden');
  assert.ok(!s.adClosable, "the ad's countdown ran while the page was hidden");
  s = await waitFor('the close button', (st) => st.adClosable, 10000);
  step('closing the test ad');
  await tapAt(s.closeButton);
  s = await waitFor('the game back', (st) => st.ad === '');

  // In the background the game stands still too.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hiddenAt = (await state()).clock;
  await page.waitForTimeout(1000);
  s = await state();
  assert.ok(s.hidden, 'the page did not notice it was hidden');
  assert.equal(s.clock, hiddenAt, 'the game clock ran while the page was hidden');
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await waitFor('the clock going again', (st) => !st.hidden && st.clock > hiddenAt, 5000);

  s = await waitFor('the outcome scene', (st) => st.scene === 'Lvl_1_iv', 15000);
  // The door opened and shut on the way, each with its sound; every tap on
  // a button sounded too.
  assert.ok(s.sounds >= 2, `${s.sounds} sounds were heard, not the door's two`);
  for (const clip of ['sfx_door_open', 'sfx_door_close'])
    assert.ok(s.heard[clip] >= 1, `no ${clip} heard: ${JSON.stringify(s.heard)}`);
  const tapSound = JSON.parse(readFileSync(join(content, 'game.json'), 'utf8')).tapSound;
  if (tapSound) assert.ok(s.heard[tapSound] >= 2, `the taps on buttons were not heard: ${JSON.stringify(s.heard)}`);
  await page.waitForTimeout(200);
  const outcome = await shot();
  assert.ok(differing(panel, outcome) > 0.1, 'the screen did not change to the outcome scene');

  // The answer's sequence, as the page traced it: its first step at the
  // tap, the interstitial asked for, and the outcome 13 s of game time on.
  const events = await trace();
  const find = (ev, key, value) => events.find((e) => e.ev === ev && e[key] === value);
  const tap = find('tap', 'obj', 'PuncherButton');
  assert.ok(tap && tap.hit, 'the answer tap never reached the game');
  for (const [ev, key, value] of [['hide', 'obj', 'btnPanel'], ['anim', 'param', 'puncher'], ['hide', 'obj', 'puncher']]) {
    const e = events.find((x) => x.ev === ev && x[key] === value && x.frame === tap.frame);
    assert.ok(e, `the answer's first step did not ${ev} ${value} in the tap's frame`);
  }
  const asked = find('sdk', 'call', 'load_interstitial');
  assert.ok(asked && Math.abs(asked.t - tap.t - 7) < 0.05, `the interstitial was asked for at ${asked && asked.t}`);
  const loaded = find('scene', 'name', 'Lvl_1_iv');
  assert.ok(loaded && Math.abs(loaded.t - tap.t - 13) < 0.05, `the outcome loaded at ${loaded && loaded.t}`);

  // However the player drags or pinches, the page neither scrolls nor zooms
  // (either would, on a page that did not keep its touches to itself).
  const cdp = await context.newCDPSession(page);
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const mid = css([360, 640]);
  await touch('touchStart', [{ x: mid.x, y: mid.y + 200 }]);
  for (let dy = 180; dy >= -200; dy -= 20) await touch('touchMove', [{ x: mid.x, y: mid.y + dy }]);
  await touch('touchEnd', []);
  await touch('touchStart', [{ x: mid.x - 15, y: mid.y, id: 1 }, { x: mid.x + 15, y: mid.y, id: 2 }]);
  for (let d = 20; d <= 150; d += 10)
    await touch('touchMove', [{ x: mid.x - d, y: mid.y, id: 1 }, { x: mid.x + d, y: mid.y, id: 2 }]);
  await touch('touchEnd', []);
  await page.waitForTimeout(300);
  const view = await page.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY }));
  assert.deepEqual(view, { scale: 1, x: 0, y: 0 }, 'the page zoomed or scrolled');

  s = await state();
  assert.deepEqual(s.errors, [], 'the game met problems');
  step(`played to ${s.scene} at ${s.clock.toFixed(2)} s of game time`);
  await context.close();

  // With a mouse, a click is a tap.
  step('answering with a mouse click');
  const desktop = await browser.newContext({ viewport: { width: 800, height: 900 } });
  const mousePage = await desktop.newPage();
  mousePage.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
  mousePage.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  mousePage.on('request', (r) => { if (!local(r.url())) problems.push(`request leaves 127.0.0.1: ${r.url()}`); });
  await mousePage.goto(`${origin}/index.html?trace=1&scene=Lvl_1_i`);
  await mousePage.waitForFunction(() => {
    const st = window.crossroads && window.crossroads.state();
    return st && st.buttons.some((b) => b.name === 'PhoneButton');
  }, null, { timeout: 10000 });
  const [phone, canvasBox] = await mousePage.evaluate(() => [
    window.crossroads.state().buttons.find((b) => b.name === 'PhoneButton'),
    document.getElementById('canvas').getBoundingClientRect().toJSON(),
  ]);
  await mousePage.mouse.click(canvasBox.left + phone.at[0] * canvasBox.width / CANVAS.w,
                              canvasBox.top + phone.at[1] * canvasBox.height / CANVAS.h);
  await mousePage.waitForFunction(() => window.crossroads.trace().some(
    (e) => e.ev === 'anim' && e.param === 'phone'), null, { timeout: 5000 });

  // Back, as the window has it: the browser's back button (or a phone's back
  // key) and Escape both return from a level to the menu, and the page stays.
  const sceneOf = () => mousePage.evaluate(() => window.crossroads.state().scene);
  step('going back with the browser\'s back button');
  // In a level, back pauses it first; the pause menu's Menu button leaves.
  // (It clicks any shown button by name: the title card's Begin too.)
  const tapPauseButton = async (name) => {
    const b = await mousePage.waitForFunction((n) => window.crossroads.state().buttons.find((x) => x.name === n),
                                              name, { timeout: 5000 }).then((h) => h.jsonValue());
    await mousePage.mouse.click(canvasBox.left + b.at[0] * canvasBox.width / CANVAS.w,
                                canvasBox.top + b.at[1] * canvasBox.height / CANVAS.h);
  };
  await mousePage.goBack();
  await mousePage.waitForFunction(() => window.crossroads.state().paused, null, { timeout: 5000 });
  assert.equal(await sceneOf(), 'Lvl_1_i', 'back left the level at once');
  await tapPauseButton('MenuButton');
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Menu', null, { timeout: 5000 });
  assert.ok(mousePage.url().startsWith(`${origin}/index.html`), `the back button left the page: ${mousePage.url()}`);
  await mousePage.waitForFunction(() => window.crossroads.state().buttons.some((b) => b.name === 'Chapter1Button'),
                                  null, { timeout: 5000 });
  const chapter1 = await mousePage.evaluate(() =>
    window.crossroads.state().buttons.find((b) => b.name === 'Chapter1Button'));
  await mousePage.mouse.click(canvasBox.left + chapter1.at[0] * canvasBox.width / CANVAS.w,
                              canvasBox.top + chapter1.at[1] * canvasBox.height / CANVAS.h);
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_title', null, { timeout: 5000 });
  await tapPauseButton('GoOnButton');
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_i', null, { timeout: 5000 });
  step('going back with Escape');
  await mousePage.keyboard.press('Escape');
  await mousePage.waitForFunction(() => window.crossroads.state().paused, null, { timeout: 5000 });
  await mousePage.keyboard.press('Escape');  // closes it again
  await mousePage.waitForFunction(() => !window.crossroads.state().paused, null, { timeout: 5000 });
  await mousePage.keyboard.press('Escape');
  await tapPauseButton('MenuButton');
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Menu', null, { timeout: 5000 });
  // And once more with the back button: the page keeps its own entry.
  await mousePage.mouse.click(canvasBox.left + chapter1.at[0] * canvasBox.width / CANVAS.w,
                              canvasBox.top + chapter1.at[1] * canvasBox.height / CANVAS.h);
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_title', null, { timeout: 5000 });
  await tapPauseButton('GoOnButton');
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_i', null, { timeout: 5000 });
  await mousePage.goBack();
  await mousePage.waitForFunction(() => window.crossroads.state().paused, null, { timeout: 5000 });
  await tapPauseButton('MenuButton');
  await mousePage.waitForFunction(() => window.crossroads.state().scene === 'Menu', null, { timeout: 5000 });
  assert.equal(await sceneOf(), 'Menu');
  await desktop.close();

  // The player's progress across a reload, in a browser of its own (its
  // local storage empty): into chapter 1, then back through the way on.
  step('reloading after playing into chapter 1');
  const saving = await browser.newContext({ viewport: { width: 800, height: 900 } });
  const savePage = await saving.newPage();
  const warnings = [];
  savePage.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    if (m.type() === 'warning') warnings.push(m.text());
  });
  savePage.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  savePage.on('request', (r) => { if (!local(r.url())) problems.push(`request leaves 127.0.0.1: ${r.url()}`); });
  const saveState = () => savePage.evaluate(() => window.crossroads && window.crossroads.state());
  const menuUp = () => savePage.waitForFunction(() => {
    const st = window.crossroads && window.crossroads.state();
    return st && st.shown && st.scene === 'Menu' && st.buttons.some((b) => b.name === 'Chapter1Button');
  }, null, { timeout: 10000 });
  const clickButton = async (name) => {
    const st = await saveState();
    const b = st.buttons.find((x) => x.name === name);
    assert.ok(b, `${name} is not a shown button: ${st.buttons.map((x) => x.name)}`);
    const c = await savePage.evaluate(() => document.getElementById('canvas').getBoundingClientRect().toJSON());
    await savePage.mouse.click(c.left + b.at[0] * c.width / CANVAS.w, c.top + b.at[1] * c.height / CANVAS.h);
  };
  const stored = (key) => savePage.evaluate((k) => window.localStorage.getItem(k), key);
  await savePage.goto(`${origin}/index.html?trace=1`);
  await menuUp();
  assert.ok(!(await saveState()).buttons.some((b) => b.name === 'ContinueButton'), 'a way on before any level');
  await clickButton('Chapter1Button');
  await savePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_title', null, { timeout: 5000 });
  await savePage.waitForFunction(() => window.crossroads.state().buttons.some((b) => b.name === 'GoOnButton'),
                                 null, { timeout: 5000 });
  await clickButton('GoOnButton');
  await savePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_i', null, { timeout: 5000 });
  assert.equal(JSON.parse(await stored('crossroads.save')).last_level, 'Lvl_1_i');
  await savePage.reload();
  await menuUp();
  await savePage.waitForFunction(() => window.crossroads.state().buttons.some((b) => b.name === 'ContinueButton'),
                                 null, { timeout: 5000 });
  await clickButton('ContinueButton');
  await savePage.waitForFunction(() => window.crossroads.state().scene === 'Lvl_1_i', null, { timeout: 5000 });
  assert.deepEqual(warnings, [], 'a whole save was warned of');
  step('the way on after the reload went to Lvl_1_i');

  // A save that cannot be read: the game starts anyway, warns (no error),
  // and keeps the garbage aside.
  step('reloading over a save that cannot be read');
  const garbage = '{"version":1,"last_level":"Lvl_1_i" and then no save at all';
  await savePage.evaluate((g) => window.localStorage.setItem('crossroads.save', g), garbage);
  await savePage.reload();
  await menuUp();
  const st = await saveState();
  assert.ok(!st.buttons.some((b) => b.name === 'ContinueButton'), 'a way on from a save that cannot be read');
  assert.deepEqual(st.errors, [], 'the game met problems');
  assert.equal(warnings.length, 1, `not one warning: ${JSON.stringify(warnings)}`);
  assert.ok(/cannot be read/.test(warnings[0]) && /crossroads\.save\.unreadable/.test(warnings[0]),
            `the warning does not say what and where: ${warnings[0]}`);
  assert.equal(await stored('crossroads.save.unreadable'), garbage);
  assert.equal(JSON.parse(await stored('crossroads.save')).version, 2, 'no fresh save beside the garbage');
  await saving.close();
} finally {
  await browser.close();
  server.close();
}

if (problems.length) {
  for (const p of problems) console.error(`web: ${p}`);
  process.exit(1);
}
step('passed');
