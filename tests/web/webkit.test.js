// The site in WebKit, the engine of Safari: Debian's WebKitGTK, its MiniBrowser driven through
// its WebDriver (WebKitWebDriver) with selenium-webdriver, on an Xvfb screen of its own.
// scripts/web.sh test runs it with the variables of site.test.js.
"use strict";
const assert = require("node:assert/strict");
const { spawn } = require("child_process");
const net = require("net");
const { after, before, describe, it } = require("node:test");
const { Builder, Key, Origin } = require("selenium-webdriver");
const kit = require("./kit.js");

const kMiniBrowser = process.env.PELMORA_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const kTitle = { x: 250, y: 250 };

// Waits until `condition()` resolves true, polling, or fails with `what` after `timeoutMs`.
async function until(condition, what, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`timed out: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// A free port on 127.0.0.1, for the driver.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    }).on("error", reject);
  });
}

let server, url, xvfb, display, home;
const drivers = [];  // every WebKitWebDriver started, and its session, ended after the tests

// A MiniBrowser session through a WebKitWebDriver of its own, started with `env` added to
// the tests' environment (JavaScriptCore reads its options from there).
async function startWebKit(env = {}) {
  const port = await freePort();
  const child = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"],
                      { env: { ...baseEnv(), ...env }, stdio: "ignore" });
  const started = { child, driver: null };
  drivers.push(started);
  await until(() => new Promise((resolve) => {
    const socket = net.connect(port, "127.0.0.1", () => { socket.end(); resolve(true); }).on("error", () => resolve(false));
  }), "WebKitWebDriver listening");
  started.driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary: kMiniBrowser, args: ["--automation"] },
  }).build();
  await started.driver.manage().window().setRect({ x: 0, y: 0, width: kit.kWidth, height: kit.kHeight });
  return started.driver;
}
function baseEnv() {
  const env = { ...home.env, DISPLAY: `:${display.trim()}`, WEBKIT_DISABLE_COMPOSITING_MODE: "1",
                GDK_BACKEND: "x11", NO_AT_BRIDGE: "1" };
  delete env.WAYLAND_DISPLAY;
  return env;
}

let driver;
before(async () => {
  ({ server, url } = await kit.serve(kit.siteFolder()));
  home = kit.throwawayHome("webkit");
  // An X screen of its own: Xvfb names its display on the descriptor it is given.
  display = "";
  xvfb = await new Promise((resolve, reject) => {
    const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", `${kit.kWidth}x${kit.kHeight}x24`, "-nolisten", "tcp"],
                        { stdio: ["ignore", "ignore", "ignore", "pipe"], env: home.env });
    const timer = setTimeout(() => { child.kill(); reject(new Error("Xvfb did not start")); }, 20000);
    child.stdio[3].on("data", (chunk) => {
      display += chunk;
      if (display.includes("\n")) {
        clearTimeout(timer);
        resolve(child);
      }
    });
    child.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Xvfb ended (${code})`)); });
  });
  driver = await startWebKit();
});
after(async () => {
  for (const { driver: session } of drivers) if (session) await session.quit().catch(() => {});
  for (const child of [...drivers.map((started) => started.child), xvfb]) if (child && child.exitCode === null) child.kill();
  if (server) server.close();
  if (home) require("fs").rmSync(home.folder, { recursive: true, force: true });
});

// The page, as kit.js's helpers read it.
const page = { evaluate: (fn, ...args) => driver.executeScript(fn, ...args) };
const state = () => page.evaluate(() => document.body.dataset.state);

// A point of the frame, in the page's CSS pixels, for the pointer's actions.
async function pointAt(x, y) {
  const at = await kit.toPage(page, x, y);
  return { x: Math.round(at.x), y: Math.round(at.y) };
}
async function click(x, y, button) {
  const at = await pointAt(x, y);
  const actions = driver.actions({ async: true }).move({ x: at.x, y: at.y, origin: Origin.VIEWPORT });
  await (button === "right" ? actions.contextClick() : actions.click()).perform();
}
async function press(key) {
  await driver.actions({ async: true }).keyDown(key).keyUp(key).perform();
}

describe("in WebKit", () => {
  it("shows the first frame, judges a miss, and ends in two Escapes: full screen first, then the game", async () => {
    await driver.get(`${url}?program=Pelmora`);
    await until(() => page.evaluate(() => window.pelmoraPage && (window.pelmoraPage.firstFrameMs !== null ||
                                                                 document.body.dataset.state === "failed")), "the first frame");
    assert.equal(await state(), "playing", await page.evaluate(() => document.getElementById("failure-line").textContent));
    assert.ok(kit.shows(await kit.grab(page), kit.picture("Titre.bmp"), kTitle.x, kTitle.y), "no title on the first frame");
    assert.equal(await driver.getTitle(), "Pelmora");
    await click(400, 300, "left");  // takes full screen
    await until(() => page.evaluate(() => document.fullscreenElement !== null), "full screen");
    await click(400, 300, "right");
    await click(400, 300, "left");
    assert.ok(await kit.waitForRegion(page, kit.kMessage, (r) => kit.countRed(r) > 100), "no \"Raté\" after the shot");
    await press(Key.ESCAPE);
    await until(() => page.evaluate(() => document.fullscreenElement === null), "full screen left");
    assert.equal(await state(), "playing");
    await press(Key.ESCAPE);
    await until(async () => (await state()) === "ended", "the end screen");
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 0);
  });

  it("without WebAssembly's SIMD (as in a Safari before 16.4) says the browser cannot run the game, and what to do", async () => {
    const old = await startWebKit({ JSC_useWasmSIMD: "false" });
    const oldPage = { evaluate: (fn, ...args) => old.executeScript(fn, ...args) };
    await old.get(`${url}?program=Pelmora`);
    await until(() => oldPage.evaluate(() => window.pelmoraPage && (window.pelmoraPage.firstFrameMs !== null ||
                                                                    document.body.dataset.state === "failed")), "an answer");
    const [line, advice] = await oldPage.evaluate(() => ["failure-line", "failure-advice"].map(
      (id) => document.getElementById(id).textContent));
    assert.match(line, /^Pelmora could not be loaded: Pelmora\.wasm: /);
    assert.equal(advice, "This browser cannot run the game: play it in a recent Firefox, Chromium or Safari.");
  });
});
