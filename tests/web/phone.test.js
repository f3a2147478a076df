// The site on a phone: Debian's headless Chromium emulating a phone's screen (915 x 412 CSS
// pixels at a pixel ratio of 2.6, held either way) with touch only, played by touches alone
// from the first tap to the end screen. scripts/web.sh test runs it with the variables of
// site.test.js.
"use strict";
const assert = require("node:assert/strict");
const { describe, it } = require("node:test");
const kit = require("./kit.js");

const hosted = kit.servedInBrowser(kit.launchBrowser);

const kLandscape = { width: 915, height: 412, deviceScaleFactor: 2.6, isMobile: true, hasTouch: true };
const kPortrait = { ...kLandscape, width: 412, height: 915 };
const kCartridgeY = 750;            // the cartridge row: one every 10 pixels from x = 10

const state = (page) => page.evaluate(() => document.body.dataset.state);

// Opens `program` on a phone held as `viewport`, records the mouse events the page gives the
// game, and runs `body(page, fingers)`; the page must log no error. `beforeLoad(page)` runs
// before the page loads.
async function onPhone(program, viewport, body, { beforeLoad = async () => {} } = {}) {
  const page = await kit.openProgram(hosted.browser, hosted.url, program, {
    viewport,
    beforeLoad: async (page) => {
      await beforeLoad(page);
      await page.evaluateOnNewDocument(() => {
        window.mouse = [];
        addEventListener("DOMContentLoaded", () => {
          for (const type of ["mousemove", "mousedown"]) {
            document.getElementById("canvas").addEventListener(type, (event) => window.mouse.push(
              { type, button: event.button, x: event.clientX, y: event.clientY }));
          }
        });
      });
    },
  });
  try {
    const cdp = await page.createCDPSession();
    // Fingers: each point is [x, y] in CSS pixels; its place in the list is its identifier.
    const send = (type, points) => cdp.send("Input.dispatchTouchEvent",
                                            { type, touchPoints: points.map(([x, y], id) => ({ x, y, id })) });
    const fingers = {
      send,
      tap: async (x, y) => {
        await send("touchStart", [[x, y]]);
        await send("touchEnd", []);
      },
      // One finger down at `from`, moved in steps by (dx, dy), and lifted.
      drag: async (from, dx, dy, steps = 10) => {
        await send("touchStart", [from]);
        for (let i = 1; i <= steps; ++i) await send("touchMove", [[from[0] + dx * i / steps, from[1] + dy * i / steps]]);
        await send("touchEnd", []);
      },
      // A tap of a second finger while a first one rests: the right button.
      secondFingerTap: async (rest, other) => {
        await send("touchStart", [rest]);
        await send("touchStart", [rest, other]);
        await send("touchEnd", [rest]);
        await send("touchEnd", []);
      },
    };
    await body(page, fingers);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
}

// The point of the frame (in its own pixels) where a point of the page falls.
async function toFrame(page, x, y) {
  const box = await page.evaluate(() => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return { x: (x - box.left) * kit.kWidth / box.width, y: (y - box.top) * kit.kHeight / box.height, box };
}

describe("on a phone, by touch alone", () => {
  it("takes full screen on a tap, aims by the finger's movement, holds, fires and says \"Raté\"; the title stays the game's",
     () => onPhone("Pelmora", kLandscape, async (page, fingers) => {
    assert.equal(await page.title(), "Pelmora");
    await fingers.tap(450, 200);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    // The finger rests far from the rifle and moves it by its own movement: no jump under it.
    await page.evaluate(() => { window.mouse = []; });
    const start = await page.evaluate(() => {
      const r = document.getElementById("canvas").getBoundingClientRect();
      return [r.left + r.width * 0.8, r.top + r.height * 0.8];
    });
    await fingers.drag(start, -120, -60);
    const moves = await page.evaluate(() => window.mouse.filter((event) => event.type === "mousemove"));
    assert.ok(moves.length >= 10, `mouse moves: ${moves.length}`);
    const first = moves[0], last = moves[moves.length - 1];
    assert.ok(Math.hypot(first.x - start[0], first.y - start[1]) > 100, "the rifle jumped under the finger");
    // (A mouse event's place is in whole CSS pixels.)
    assert.ok(Math.abs(last.x - first.x - -120) <= 1 && Math.abs(last.y - first.y - -60) <= 1,
              `moved by (${last.x - first.x}, ${last.y - first.y}) for a finger's (-120, -60)`);
    // The game draws the rifle where the mouse stands.
    const aim = await toFrame(page, last.x, last.y);
    const gun = kit.picture("Fusil.bmp");
    const region = [Math.round(aim.x) - 3, Math.round(aim.y) - 3, gun.width + 6, gun.height + 6];
    const drawn = await kit.waitForRegion(page, region, (r) => {
      for (let dy = -2; dy <= 2; ++dy) {
        for (let dx = -2; dx <= 2; ++dx) if (kit.shows(r, gun, Math.round(aim.x) + dx, Math.round(aim.y) + dy)) return true;
      }
      return false;
    });
    assert.ok(drawn, `no rifle at (${aim.x.toFixed(1)}, ${aim.y.toFixed(1)}) of the frame`);
    // The frame scaled anew (the browser's bars gone, say): a finger put down leaves the rifle
    // where it was in the frame.
    await page.setViewport({ ...kLandscape, width: 800 });
    await page.waitForFunction(() => document.getElementById("canvas").getBoundingClientRect().left < 150, { timeout: 5000 });
    await page.evaluate(() => { window.mouse = []; });
    await fingers.send("touchStart", [[400, 300]]);
    await fingers.send("touchEnd", []);
    const put = await page.evaluate(() => window.mouse[window.mouse.length - 1]);
    const still = await toFrame(page, put.x, put.y);
    assert.ok(Math.abs(still.x - aim.x) <= 2 && Math.abs(still.y - aim.y) <= 2,
              `the rifle went from (${aim.x.toFixed(1)}, ${aim.y.toFixed(1)}) to (${still.x.toFixed(1)}, ${still.y.toFixed(1)})`);
    await page.setViewport(kLandscape);
    // A long drag out of the frame: the mouse stays inside it.
    await fingers.drag(start, -2000, 2000, 5);
    const out = await page.evaluate(() => window.mouse[window.mouse.length - 1]);
    const edge = await toFrame(page, out.x, out.y);
    assert.ok(edge.x >= 0 && edge.x < 2 && edge.y >= kit.kHeight - 2 && edge.y < kit.kHeight,
              `the mouse left the frame: (${edge.x}, ${edge.y})`);
    // Back in the open sky; hold with a second finger's tap, fire with a tap.
    await fingers.drag(start, 400, -600, 5);
    await page.evaluate(() => { window.mouse = []; });
    await fingers.secondFingerTap([600, 300], [200, 300]);
    await fingers.tap(600, 300);
    assert.ok(await kit.waitForRegion(page, kit.kMessage, (r) => kit.countRed(r) > 100), "no \"Raté\" after the touches");
    const presses = await page.evaluate(() => window.mouse.filter((event) => event.type === "mousedown"));
    assert.deepEqual(presses.map((event) => event.button), [2, 0]);
    assert.equal(await page.title(), "Pelmora");
  }));

  it("spends all six cartridges, says how to leave the board, and leaves it by a tap", () =>
     onPhone("Pelmora", kLandscape, async (page, fingers) => {
    await fingers.tap(450, 200);
    await fingers.drag([450, 300], 0, -150);  // the rifle into the sky, where no animal comes before the sixth shot
    await fingers.secondFingerTap([450, 300], [200, 300]);
    for (let shot = 6; shot >= 1; --shot) {
      await fingers.tap(450, 300);
      const gone = await kit.waitForRegion(page, [0, kCartridgeY, 80, 18],
                                           (row) => !kit.shows(row, kit.picture("Cartouche.bmp"), 10 * shot, kCartridgeY));
      assert.ok(gone, `cartridge ${shot} still there after its shot`);
      assert.ok(await kit.waitForRegion(page, kit.kMessage, (r) => kit.countRed(r) > 100), `no "Raté" for shot ${7 - shot}`);
    }
    await page.waitForFunction(() => !document.getElementById("board-hint").hidden, { timeout: 5000 });
    assert.match(await page.evaluate(() => document.getElementById("board-hint").textContent), /tap/);
    await page.waitForFunction(() => performance.now() - window.pelmoraPage.boardShownMs >= 1000, { timeout: 5000 });
    await fingers.tap(450, 300);
    await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 0);
  }));

  it("ends a game in progress with the End control", () => onPhone("Zazivuduzevi", kLandscape, async (page, fingers) => {
    await fingers.tap(450, 200);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    const end = await page.evaluate(() => {
      const button = document.getElementById("end"), r = button.getBoundingClientRect();
      return { shown: !button.hidden && r.width > 0, x: r.left + r.width / 2, y: r.top + r.height / 2, text: button.textContent };
    });
    assert.ok(end.shown, "no End control on a touch screen");
    assert.equal(end.text, "End");
    await fingers.tap(end.x, end.y);
    await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 0);
  }));

  it("on an iPhone's browser (no full screen for a page, an audio session) shows no full-screen control, fills the window, and asks for playback audio", () =>
     onPhone("Pelmora", kLandscape, async (page, fingers) => {
    await fingers.tap(450, 200);
    const shown = await page.evaluate(() => {
      const control = document.getElementById("fullscreen"), box = document.getElementById("canvas").getBoundingClientRect();
      return { control: getComputedStyle(control).display, fullScreen: document.fullscreenElement !== null,
               frame: [box.width, box.height].map(Math.round), audio: navigator.audioSession.type };
    });
    // 915 x 412 holds the frame at 549 x 412, its shape kept. Playback audio: the silent
    // switch does not mute the shot.
    assert.deepEqual(shown, { control: "none", fullScreen: false, frame: [549, 412], audio: "playback" });
    assert.ok(await kit.waitForRegion(page, [0, 0, kit.kWidth, kit.kHeight], (r) => !kit.shows(r, kit.picture("Titre.bmp"), 250, 250)),
              "the tap did not reach the game");
  }, { beforeLoad: (page) => page.evaluateOnNewDocument(() => {
    Object.defineProperty(Document.prototype, "fullscreenEnabled", { get: () => false });
    navigator.audioSession = { type: "auto" };
  }) }));

  it("asks to turn the phone when it is held upright, and only then", async () => {
    for (const [viewport, turn] of [[kPortrait, true], [kLandscape, false]]) {
      await onPhone("Pelmora", viewport, async (page) => {
        const shown = await page.evaluate(() => {
          const overlay = document.getElementById("turn");
          return getComputedStyle(overlay).display !== "none" && overlay.textContent.includes("landscape");
        });
        assert.equal(shown, turn, `${viewport.width} x ${viewport.height}`);
      });
    }
  });

  it("says on the menu how touches play", async () => {
    const context = await hosted.browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport(kLandscape);
      await page.goto(hosted.url);
      assert.equal(await state(page), "menu");
      const line = await page.evaluate(() => document.getElementById("touch-line").textContent.replace(/\s+/g, " "));
      assert.match(line, /slide one finger anywhere to move the rifle/);
      assert.match(line, /second finger to hold or release it/);
      assert.match(line, /End leaves the game/);
    } finally {
      await context.close();
    }
  });
});
