// The browser build played as a player plays it: headless Chromium (WebGL 2 on SwiftShader)
// drives the page through the DevTools protocol with touch events, and reads what the game
// shows through the page's probe (where an object is, whether it shows, its text).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";
import { PNG } from "pngjs";
import { serve } from "./server.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const repo = path.resolve(here, "../..");
const webDir = process.env.TIEDOWN_WEB_DIR || path.join(repo, "build/web");
const outputDir = path.join(webDir, "test-output");
const figuresFile = path.join(outputDir, "figures.json");
// The golden images' own tolerance (tests/acceptance/GoldenImageTest.cpp).
const kChannelTolerance = 24;
const kDifferingShare = 0.002;
// The phone the page is tried on: 540 x 960 CSS pixels at 2 device pixels each, so the canvas
// is 1080 x 1920 like the golden images. The rides are played at one device pixel each, since
// SwiftShader draws every pixel on the CPU and four times the pixels is four times the wait.
const kPhone = { width: 540, height: 960, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const kSmallPhone = { ...kPhone, deviceScaleFactor: 1 };
// Seeded, and every frame 1/60 s of game time as the headless runner feeds them, so that a run
// is the same each time however fast SwiftShader draws.
const kQuery = "seed=1&step=fixed";
const kReference = { width: 1080, height: 1920 };

let server, browser, origin;
const figures = {};

before(async () => {
  fs.mkdirSync(outputDir, { recursive: true });
  server = await serve(webDir, "127.0.0.1", 0);
  origin = `http://127.0.0.1:${server.address().port}`;
  const args = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
  // Chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.writeFileSync(figuresFile, JSON.stringify(figures, null, 2) + "\n");
});

/// A fresh profile (its own IndexedDB) with the page open on it, its console errors collected.
async function openGame(context, { viewport = kSmallPhone, query = kQuery, beforeLoad } = {}) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  const errors = [], lines = [];
  page.on("console", (m) => {
    lines.push(m.text());
    if (m.type() === "error") errors.push(m.text());
  });
  page.on("pageerror", (e) => errors.push(String(e.message)));
  const bytes = { total: 0 };
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  cdp.on("Network.loadingFinished", (e) => { bytes.total += e.encodedDataLength; });
  await page.goto(`${origin}/index.html?${query}`);
  await waitForFirstFrame(page);
  return { page, errors, lines, bytes, cdp };
}

/// The first frame shown, then `frames` frames in all: the golden script's half a second for
/// the main menu to arrive before anything is touched.
async function waitForFirstFrame(page, frames = 30) {
  await page.waitForFunction(() => window.tiedownPage && window.tiedownPage.firstFrameMs !== null, { timeout: 60000 });
  await page.waitForFunction((n) => {
    const s = window.tiedownPage.session;
    return JSON.parse(Module.UTF8ToString(Module.ccall("tiedown_frame_figures", "number", ["number", "number"], [s, 0]))).frameCount >= n;
  }, { timeout: 60000 }, frames);
}

async function probe(page, name) {
  return page.evaluate((n) => {
    const s = window.tiedownPage.session;
    return JSON.parse(Module.UTF8ToString(Module.ccall("tiedown_probe", "number", ["number", "string"], [s, n])));
  }, name);
}

async function frameFigures(page, reset = false) {
  return page.evaluate((r) => {
    const s = window.tiedownPage.session;
    return JSON.parse(Module.UTF8ToString(Module.ccall("tiedown_frame_figures", "number", ["number", "number"], [s, r ? 1 : 0])));
  }, reset);
}

/// The state of the Web Audio context the game's sound goes through.
async function soundState(page) {
  return page.evaluate(() => (typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"));
}

/// An object's place in CSS pixels of the page: the reference screen (from the bottom-left)
/// letterboxed into the canvas as the renderer draws it.
async function aim(page, name) {
  const found = await probe(page, name);
  assert.ok(found.found && found.point, `the page shows no object named ${name}`);
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.left, y: r.top, width: r.width, height: r.height };
  });
  const scale = Math.min(box.width / kReference.width, box.height / kReference.height);
  const left = box.x + (box.width - kReference.width * scale) / 2;
  const top = box.y + (box.height - kReference.height * scale) / 2;
  return { x: left + found.point[0] * scale, y: top + (kReference.height - found.point[1]) * scale };
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Waits for `count` more game frames: game time, which runs slower than the wall clock here.
async function waitFrames(page, count) {
  const from = (await frameFigures(page)).frameCount;
  while ((await frameFigures(page)).frameCount < from + count) await sleep(100);
}

async function touch(cdp, type, point) {
  await cdp.send("Input.dispatchTouchEvent", { type, touchPoints: type === "touchEnd" ? [] : [{ x: point.x, y: point.y, id: 1 }] });
}

/// A finger put on the first object, moved through the others in small steps, lifted on the last.
async function drag(page, cdp, names) {
  let at = await aim(page, names[0]);
  await touch(cdp, "touchStart", at);
  await sleep(100);
  for (const name of names.slice(1)) {
    const to = await aim(page, name);
    for (let i = 1; i <= 8; ++i) {
      await touch(cdp, "touchMove", { x: at.x + ((to.x - at.x) * i) / 8, y: at.y + ((to.y - at.y) * i) / 8 });
      await sleep(30);
    }
    at = to;
    await sleep(150);
  }
  await touch(cdp, "touchEnd", at);
}

async function tap(page, cdp, name) {
  const at = await aim(page, name);
  await touch(cdp, "touchStart", at);
  await sleep(80);
  await touch(cdp, "touchEnd", at);
}

async function waitUntilShown(page, name, timeout = 30000) {
  const start = Date.now();
  for (;;) {
    const found = await probe(page, name);
    if (found.found && found.active) return found;
    if (Date.now() - start > timeout) {
      fs.writeFileSync(path.join(outputDir, `waiting-for-${name}.png`), await page.screenshot({ type: "png" }));
      const f = await frameFigures(page);
      assert.fail(`${name} did not show within ${timeout / 1000} s (frame ${f.frameCount}; the page as it was: ${outputDir})`);
    }
    await sleep(200);
  }
}

/// Level 1 as its golden script plays it: the lock end over the pin and the crate onto the
/// locker, then the ride button.
async function tieLevelOneAndRide(page, cdp) {
  await drag(page, cdp, ["Lock", "Pin", "Cargo0", "Locker0"]);
  await waitFrames(page, 60);
  await tap(page, cdp, "RideButton");
}

/// The share of pixels of `actual` with a channel further than the tolerance from `golden`,
/// and an image with those pixels in magenta.
function compareImages(actual, golden) {
  assert.equal(actual.width, golden.width);
  assert.equal(actual.height, golden.height);
  const diff = new PNG({ width: actual.width, height: actual.height });
  let differing = 0;
  for (let i = 0; i < actual.data.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(actual.data[i + c] - golden.data[i + c]));
    const off = worst > kChannelTolerance;
    if (off) ++differing;
    diff.data[i] = off ? 255 : actual.data[i] >> 2;
    diff.data[i + 1] = off ? 0 : actual.data[i + 1] >> 2;
    diff.data[i + 2] = off ? 255 : actual.data[i + 2] >> 2;
    diff.data[i + 3] = 255;
  }
  return { share: differing / (actual.width * actual.height), diff };
}

test("the main menu arrives, looks like the desktop's golden image, and logs no error", async () => {
  const context = await browser.createBrowserContext();
  // The golden frame is half a second in, once the menu has arrived: 30 frames, then still.
  const { page, errors, bytes } = await openGame(context, { viewport: kPhone, query: `${kQuery}&frames=30` });
  figures.firstLoadBytes = bytes.total;
  figures.firstFrameMs = await page.evaluate(() => window.tiedownPage.firstFrameMs);
  await waitUntilShown(page, "MainMenuWindow");
  const shot = PNG.sync.read(await page.screenshot({ type: "png" }));
  const golden = PNG.sync.read(fs.readFileSync(path.join(repo, "tests/goldens/game_start.png")));
  const { share, diff } = compareImages(shot, golden);
  fs.writeFileSync(path.join(outputDir, "game_start.png"), PNG.sync.write(shot));
  if (share > kDifferingShare) fs.writeFileSync(path.join(outputDir, "game_start.diff.png"), PNG.sync.write(diff));
  figures.mainMenuDifferingShare = share;
  assert.ok(share <= kDifferingShare, `${(share * 100).toFixed(2)} % of the pixels differ from the golden image (see ${outputDir})`);
  assert.deepEqual(errors, []);
  await context.close();
});

test("level 1 played by touch is won, and the game opens on level 2 in a new tab and after a reload", async () => {
  const context = await browser.createBrowserContext();
  const { page, errors, cdp } = await openGame(context);
  await waitUntilShown(page, "MainMenuWindow");
  assert.equal((await probe(page, "MainMenuLevel")).text, "Level 1");
  await tieLevelOneAndRide(page, cdp);
  // The game's sound goes out through Web Audio. (Headless Chromium never holds sound back
  // until a touch, as phones' browsers do, so the unlock itself cannot be seen here.)
  assert.equal(await soundState(page), "running");
  await frameFigures(page, true);
  const rideStart = Date.now();
  await waitUntilShown(page, "VictoryWindow", 90000);
  figures.ride = await frameFigures(page);
  figures.ride.framesPerWallSecond = figures.ride.frames / ((Date.now() - rideStart) / 1000);
  assert.deepEqual(errors, []);
  // The tab closed the moment the victory shows, then the game opened again in a new one.
  await page.close();
  const again = await openGame(context);
  await waitUntilShown(again.page, "MainMenuWindow");
  assert.equal((await probe(again.page, "MainMenuLevel")).text, "Level 2");
  await again.page.reload();
  await waitForFirstFrame(again.page);
  await waitUntilShown(again.page, "MainMenuWindow");
  assert.equal((await probe(again.page, "MainMenuLevel")).text, "Level 2");
  assert.deepEqual(again.errors, []);
  await context.close();
});

test("hiding the page during a ride pauses the game, and showing it resumes", async () => {
  const context = await browser.createBrowserContext();
  const { page, errors, cdp } = await openGame(context);
  await waitUntilShown(page, "MainMenuWindow");
  await tieLevelOneAndRide(page, cdp);
  await waitFrames(page, 90);
  // Another tab in front hides this one, as switching apps does on a phone.
  const other = await context.newPage();
  await other.bringToFront();
  await sleep(300);
  const hidden = await frameFigures(page);
  await sleep(1000);
  const stillHidden = await frameFigures(page);
  assert.equal(await page.evaluate(() => document.hidden), true);
  assert.equal(hidden.paused, true);
  assert.equal(stillHidden.frameCount, hidden.frameCount, "frames ran while the page was hidden");
  await page.bringToFront();
  await sleep(1000);
  const shown = await frameFigures(page);
  assert.equal(shown.paused, false);
  assert.ok(shown.frameCount > hidden.frameCount, "no frame ran after the page was shown again");
  assert.deepEqual(errors, []);
  await context.close();
});

test("the phone's back button is the game's back control and never leaves the page", async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await openGame(context);
  const address = page.url();
  // On the main menu the back control is the settings button; in the settings, their close.
  await page.goBack();
  await waitUntilShown(page, "SettingsWindow");
  assert.equal(page.url(), address);
  await waitFrames(page, 60);
  await page.goBack();
  const start = Date.now();
  while ((await probe(page, "SettingsWindow")).active) {
    assert.ok(Date.now() - start < 10000, "the settings window stayed open after back");
    await sleep(200);
  }
  assert.equal(page.url(), address);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a browser that refuses its storage: the game says so once, plays on, and loses nothing saved", async () => {
  const context = await browser.createBrowserContext();
  // Progress saved earlier, as the game's store writes it: level 2 reached.
  const earlier = await openGame(context);
  await earlier.page.evaluate(() => Module.tiedownStore.put("Level", 2));
  await earlier.page.close();

  const { page, errors, lines, cdp } = await openGame(context, {
    beforeLoad: () => {
      indexedDB.open = () => { throw new DOMException("The user denied permission to access the database.", "SecurityError"); };
    },
  });
  const notices = await page.evaluate(() => window.tiedownPage.notices);
  assert.equal(notices.length, 1, JSON.stringify(notices));
  assert.match(notices[0], /can't be saved/);
  const warnings = lines.filter((l) => /storage cannot be used/.test(l));
  assert.equal(warnings.length, 1, lines.join("\n"));
  assert.match(warnings[0], /SecurityError/);
  // The game goes on, on the first level since nothing could be read, and says nothing more.
  assert.equal((await probe(page, "MainMenuLevel")).text, "Level 1");
  await tap(page, cdp, "MainMenuSettings");
  await waitUntilShown(page, "SettingsWindow");
  await waitFrames(page, 30);
  assert.equal(lines.filter((l) => /storage cannot be used/.test(l)).length, 1);
  assert.equal((await page.evaluate(() => window.tiedownPage.notices)).length, 1);
  assert.deepEqual(errors, []);
  await page.close();

  // Storage back: what was saved before is all there.
  const later = await openGame(context);
  await waitUntilShown(later.page, "MainMenuWindow");
  assert.equal((await probe(later.page, "MainMenuLevel")).text, "Level 2");
  await context.close();
});
