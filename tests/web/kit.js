// What the browser tests and the benchmark share: Debian's Chromium and Firefox ESR, headless,
// started as the tests need them (each with a profile and a home of its own, removed when it
// closes); the site served on 127.0.0.1; reading the game's frame out of the page; the built
// pictures, to know what a region of the frame should show.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");
const { serve } = require("../../scripts/serve.js");

// The game's sizes, from the build (PELMORA_GAME_SIZES, which scripts/web.sh sets): the frame,
// and the box of the texts ("Raté", "Touché"), as a region [x, y, width, height].
const kSizes = (() => {
  const file = process.env.PELMORA_GAME_SIZES;
  if (!file || !fs.existsSync(file)) throw new Error("PELMORA_GAME_SIZES must name the build's game-sizes.json (scripts/web.sh test sets it)");
  return JSON.parse(fs.readFileSync(file, "utf8"));
})();
const kWidth = kSizes.frame.width, kHeight = kSizes.frame.height;
const kMessage = [kSizes.text.left, kSizes.text.top, kSizes.text.width, kSizes.text.height];

// A throwaway folder for a browser: its profile, and a home, where browsers keep crash
// reports, caches and settings that would otherwise land in the tester's home. Returns
// {folder, data, env}; the caller removes `folder` when the browser has closed.
function throwawayHome(engine) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), `pelmora-${engine}-`));
  const home = path.join(folder, "home");
  fs.mkdirSync(home);
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: path.join(home, ".config"),
                XDG_CACHE_HOME: path.join(home, ".cache"), XDG_DATA_HOME: path.join(home, ".local", "share"),
                TMPDIR: folder };
  return { folder, data: path.join(folder, "data"), env };
}

// Closing the browser removes its throwaway folder.
function removedOnClose(browser, folder) {
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try {
      await close();
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  };
  return browser;
}

// Headless Chromium with a fresh profile.
async function launchBrowser() {
  const { folder, data, env } = throwawayHome("chromium");
  const browser = await puppeteer.launch({
    executablePath: process.env.PELMORA_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir: data,
    env,
    defaultViewport: { width: kWidth, height: kHeight },
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           `--screen-info={${kWidth}x${kHeight}}`],
  });
  return removedOnClose(browser, folder);
}

// Headless Firefox ESR with a fresh profile, driven through WebDriver BiDi.
async function launchFirefox() {
  const { folder, data, env } = throwawayHome("firefox");
  fs.mkdirSync(data);
  const browser = await puppeteer.launch({
    browser: "firefox",
    executablePath: process.env.PELMORA_FIREFOX || "/usr/bin/firefox-esr",
    headless: true,
    userDataDir: data,
    env,
    defaultViewport: { width: kWidth, height: kHeight },
    extraPrefsFirefox: {
      // Nothing fetched but the site: no updates, reports, or remote settings.
      "app.update.enabled": false, "datareporting.policy.dataSubmissionEnabled": false,
      "toolkit.telemetry.enabled": false, "browser.shell.checkDefaultBrowser": false,
      "media.autoplay.default": 0,
    },
  });
  return removedOnClose(browser, folder);
}

// The site folder to serve: the unzipped .zip when there is one (so the package itself is
// what is tested), else the build's site folder.
function siteFolder() {
  const folder = process.env.PELMORA_SITE;
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    throw new Error("PELMORA_SITE must name the site folder (scripts/web.sh test sets it)");
  }
  return folder;
}

// For the test file that calls it: the site served and a browser from `launch` for all of the
// file's tests, both closed once they have run. Returns {browser, url}, set before the first test.
function servedInBrowser(launch) {
  const { after, before } = require("node:test");
  const served = { browser: null, url: null, server: null };
  before(async () => {
    ({ server: served.server, url: served.url } = await serve(siteFolder()));
    served.browser = await launch();
  });
  after(async () => {
    if (served.browser) await served.browser.close();
    if (served.server) served.server.close();
  });
  return served;
}

// Keeps a copy of the first frame the program draws, before the page's own scripts run.
function keepFirstFrame(page) {
  return page.evaluateOnNewDocument((width, height) => {
    const draw = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
      if (!window.firstFrameCopy && image.width === width && image.height === height) {
        window.firstFrameCopy = new Uint8ClampedArray(image.data);
      }
      return draw.call(this, image, ...rest);
    };
  }, kWidth, kHeight);
}

// Opens `program` in a new page of a fresh context and waits for its first frame. Console
// errors and page errors go into page.problems. `beforeLoad(page)` runs before the page loads.
async function openProgram(browser, url, program, { viewport, beforeLoad } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  if (viewport) await page.setViewport(viewport);
  page.problems = [];
  page.on("console", (message) => { if (message.type() === "error") page.problems.push(message.text()); });
  page.on("pageerror", (error) => page.problems.push(String(error)));
  await keepFirstFrame(page);
  if (beforeLoad) await beforeLoad(page);
  page.closeAll = () => context.close();
  try {
    await page.goto(`${url}?program=${program}`);
    await page.waitForFunction(() => window.pelmoraPage && window.pelmoraPage.firstFrameMs !== null ||
                                     document.body.dataset.state === "failed", { timeout: 20000 });
  } catch (error) {
    await page.closeAll();
    throw error;
  }
  return page;
}

// RGBA pixels of a region of the frame on the canvas, as {width, height, data}.
async function grab(page, x = 0, y = 0, width = kWidth, height = kHeight) {
  const base64 = await page.evaluate((x, y, width, height) => {
    const pixels = document.getElementById("canvas").getContext("2d").getImageData(x, y, width, height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return btoa(text);
  }, x, y, width, height);
  return { x, y, width, height, data: Buffer.from(base64, "base64") };
}

async function firstFrame(page) {
  const base64 = await page.evaluate(() => {
    const pixels = window.firstFrameCopy;
    let text = "";
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode(...pixels.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return { x: 0, y: 0, width: kWidth, height: kHeight, data: Buffer.from(base64, "base64") };
}

// Waits until `test(region)` holds for the region grabbed, polling; the last region, or null.
async function waitForRegion(page, region, test, timeoutMs = 5000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const grabbed = await grab(page, ...region);
    if (test(grabbed)) return grabbed;
    if (Date.now() > end) return null;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A point of the frame, in the page's CSS pixels (the page scales the canvas).
async function toPage(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: box.left + (x + 0.5) * box.width / kWidth, y: box.top + (y + 0.5) * box.height / kHeight };
}

// ---- The built pictures ----------------------------------------------------------------------

// The frame is a 16-bit one: a colour is compared by its 5, 6 and 5 top bits, which is what the
// screen holds (the browser widens them back to 8 bits with its own rounding).
const to565 = (r, g, b) => ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);

// A 24-bit BMP of the data folder, each pixel as the 16-bit screen holds it, white
// (transparent) as null.
function picture(name) {
  const folder = process.env.PELMORA_DATA_DIR;
  const bytes = fs.readFileSync(path.join(folder, name));
  const offset = bytes.readUInt32LE(10), width = bytes.readInt32LE(18), rawHeight = bytes.readInt32LE(22);
  const height = Math.abs(rawHeight), stride = Math.ceil(width * 3 / 4) * 4;
  const pixels = [];
  for (let y = 0; y < height; ++y) {
    const row = rawHeight > 0 ? height - 1 - y : y;
    for (let x = 0; x < width; ++x) {
      const at = offset + row * stride + x * 3;
      const [b, g, r] = [bytes[at], bytes[at + 1], bytes[at + 2]];
      const white = r >= 248 && g >= 252 && b >= 248;
      pixels.push(white ? null : to565(r, g, b));
    }
  }
  return { width, height, pixels };
}

// Whether `frame` (a grabbed region) shows the picture's opaque pixels at (x, y) of the frame,
// allowing a few covered by another layer. Every opaque pixel counts, black ones too.
function shows(frame, pic, x, y, share = 0.95) {
  let opaque = 0, same = 0;
  for (let j = 0; j < pic.height; ++j) {
    for (let i = 0; i < pic.width; ++i) {
      const want = pic.pixels[j * pic.width + i];
      if (want === null) continue;
      ++opaque;
      const at = ((y + j - frame.y) * frame.width + (x + i - frame.x)) * 4;
      if (to565(frame.data[at], frame.data[at + 1], frame.data[at + 2]) === want) ++same;
    }
  }
  return opaque > 0 && same >= share * opaque;
}

// Pure red pixels (the messages' colour) in a grabbed region.
function countRed(frame) {
  let red = 0;
  for (let at = 0; at < frame.data.length; at += 4) {
    if (frame.data[at] === 255 && frame.data[at + 1] === 0 && frame.data[at + 2] === 0) ++red;
  }
  return red;
}

module.exports = { kWidth, kHeight, kMessage, to565, launchBrowser, launchFirefox, throwawayHome, removedOnClose, serve, siteFolder, servedInBrowser,
                   openProgram, grab, firstFrame, waitForRegion, toPage, picture, shows, countRed };
