// The site in Debian's headless Chromium, served on 127.0.0.1 as a static host serves it, and
// played as a player plays it: through the page, the mouse, the keyboard and touches.
// scripts/web.sh test runs it: `node --test tests/web/`, with PELMORA_SITE (the unzipped
// .zip), PELMORA_DATA_DIR (the native build's pictures) and PELMORA_FIRST_FRAME (the native
// build's first frame, a PPM) set.
"use strict";
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const { pathToFileURL } = require("url");
const zlib = require("zlib");
const { describe, it } = require("node:test");
const kit = require("./kit.js");

const hosted = kit.servedInBrowser(kit.launchBrowser);

// Where things stand on the frame.
const kCartridgeY = 750;                 // the cartridge row: one every 10 pixels from x = 10
const kDeer = { x: 583, y: 436 };        // the deer's place
const kTitle = { x: 250, y: 250 };

// Moves the mouse to a point of the frame.
async function moveTo(page, x, y) {
  const at = await kit.toPage(page, x, y);
  await page.mouse.move(at.x, at.y);
}
async function click(page, x, y, button) {
  const at = await kit.toPage(page, x, y);
  await page.mouse.click(at.x, at.y, { button });
}
const state = (page) => page.evaluate(() => document.body.dataset.state);

// Runs `body(page)` on a new page of a fresh browser context, closed afterwards whatever happens.
async function inFreshPage(body) {
  const context = await hosted.browser.createBrowserContext();
  try {
    await body(await context.newPage());
  } finally {
    await context.close();
  }
}

// Opens `program` on the site served at `site` and runs `body(page)`; then the page must have
// logged no error (unless `errorsExpected`), and it is closed whatever happens.
async function playing(program, body, { site = hosted.url, viewport, errorsExpected = false } = {}) {
  const page = await kit.openProgram(hosted.browser, site, program, { viewport });
  try {
    await body(page);
    if (!errorsExpected) assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
}

describe("the page", () => {
  it("shows as its first frame, pixel for pixel, the native build's first frame", () => playing("Pelmora", async (page) => {
    // Compared as the 16-bit screen holds them: the browser widens each channel back to 8 bits
    // with a rounding of its own (a 5-bit 21 becomes 172 there, 173 natively).
    assert.equal(await state(page), "playing");
    const frame = await kit.firstFrame(page);
    const ppm = fs.readFileSync(process.env.PELMORA_FIRST_FRAME);
    const header = `P6\n${kit.kWidth} ${kit.kHeight}\n255\n`;
    assert.equal(ppm.subarray(0, header.length).toString(), header);
    let differ = 0;
    for (let i = 0; i < kit.kWidth * kit.kHeight; ++i) {
      const [r, g, b] = ppm.subarray(header.length + i * 3, header.length + i * 3 + 3);
      if (kit.to565(frame.data[i * 4], frame.data[i * 4 + 1], frame.data[i * 4 + 2]) !== kit.to565(r, g, b)) ++differ;
    }
    assert.equal(differ, 0, "pixels of the page's first frame that differ from the native one");
    assert.ok(kit.shows(frame, kit.picture("Titre.bmp"), kTitle.x, kTitle.y), "no title on the first frame");
  }));

  it("fills the download's progress bar to its end, counting up", () => inFreshPage(async (page) => {
    // A slow line (250 kB/s: the compressed download takes a second or two), so that the bar
    // is seen on its way however busy the machine is.
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.emulateNetworkConditions",
                   { offline: false, latency: 20, downloadThroughput: 250e3, uploadThroughput: 250e3 });
    await page.evaluateOnNewDocument(() => {
      window.progressSeen = [];
      const look = () => {
        const bar = document.getElementById("progress");
        if (bar && document.body.dataset.state === "loading") window.progressSeen.push(bar.value);
        if (!window.pelmoraPage || window.pelmoraPage.firstFrameMs === null) requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await page.goto(`${hosted.url}?program=Pelmora`);
    await page.waitForFunction(() => window.pelmoraPage.firstFrameMs !== null, { timeout: 30000 });
    const seen = await page.evaluate(() => window.progressSeen);
    const end = await page.evaluate(() => [document.getElementById("progress").value,
                                           document.getElementById("loading-count").textContent]);
    assert.ok(seen.some((value) => value > 0.05 && value < 0.95), `no value on the way: ${seen.join(" ")}`);
    for (let i = 1; i < seen.length; ++i) assert.ok(seen[i] >= seen[i - 1], `the bar went back: ${seen.join(" ")}`);
    assert.equal(end[0], 1);
    const [got, total] = end[1].match(/[\d.]+/g);
    assert.equal(got, total, end[1]);
  }));

  it("shows the game's own line when the data file is broken", async () => {
    // The deer's picture, made unreadable in place: same size, no BMP signature.
    // Served unpacked, as a host that unpacks the stored .gz on the way does.
    const site = kit.siteFolder();
    const data = zlib.gunzipSync(fs.readFileSync(`${site}/pelmora.data.gz`));
    const loader = fs.readFileSync(`${site}/Pelmora.js`, "utf8");
    const entry = loader.match(/"filename":\s*"\/Cerf\.bmp",\s*"start":\s*(\d+)/);
    assert.ok(entry, "Cerf.bmp is not in the data package");
    data.fill(0, Number(entry[1]), Number(entry[1]) + 2);
    const broken = await kit.serve(site, { replaced: { "/pelmora.data.gz": data } });
    try {
      await playing("Pelmora", async (page) => {
        assert.equal(await state(page), "failed");
        const [line, advice] = await page.evaluate(() => ["failure-line", "failure-advice"].map(
          (id) => document.getElementById(id).textContent));
        assert.match(line, /^Pelmora: .*Cerf\.bmp/);
        assert.ok(!line.includes("\n"), line);
        assert.match(advice, /reload the page, or download the game again/);
        assert.ok(await page.evaluate(() => !document.getElementById("failed").hidden));
      }, { site: broken.url });
    } finally {
      broken.server.close();
    }
  });

  it("says what went wrong, and what to do, when a download fails or ends short", async () => {
    const site = kit.siteFolder();
    const stored = fs.readFileSync(`${site}/pelmora.data.gz`);
    const rows = [
      { program: "Zazivuduzevi", replaced: { "/Zazivuduzevi.wasm.gz": null },
        line: /^Zazivuduzevi could not be loaded: Zazivuduzevi\.wasm\.gz: 404 Not Found$/, advice: /^Reload the page/ },
      // A host that sent only part of the file, and said so in its length.
      { program: "Pelmora", replaced: { "/pelmora.data.gz": stored.subarray(0, stored.length - 1000) },
        line: /^Pelmora could not be loaded: pelmora\.data: the download is incomplete \([\d.]+ MB of [\d.]+ MB\)$/,
        advice: /^Reload the page to download it again\.$/ },
    ];
    for (const row of rows) {
      const served = await kit.serve(site, { replaced: row.replaced });
      try {
        await playing(row.program, async (page) => {
          assert.equal(await state(page), "failed");
          const [line, advice] = await page.evaluate(() => ["failure-line", "failure-advice"].map(
            (id) => document.getElementById(id).textContent));
          assert.match(line, row.line);
          assert.match(advice, row.advice);
        }, { site: served.url, errorsExpected: true });
      } finally {
        served.server.close();
      }
    }
  });

  it("plays from disk: the unzipped copy's index.html opened as a file", () => playing("Pelmora", async (page) => {
    assert.equal(await state(page), "playing");
    assert.ok(kit.shows(await kit.firstFrame(page), kit.picture("Titre.bmp"), kTitle.x, kTitle.y), "no title on the first frame");
  }, { site: pathToFileURL(path.join(kit.siteFolder(), "index.html")).href }));

  it("carries a README for players that tells how to open it and names every licence the folder holds", () => {
    const site = kit.siteFolder();
    const readme = fs.readFileSync(path.join(site, "README.txt"), "utf8");
    for (const words of [/open its index\.html/, /static host/, /right button/, /slide a finger/, /End/]) {
      assert.match(readme, words);
    }
    for (const licence of fs.readdirSync(path.join(site, "licences"))) {
      const name = licence.replace(/\.txt$/, "");
      assert.ok(readme.includes(name), `README.txt does not name ${name}`);
    }
  });

  it("starts the data file's download while the menu shows", () => inFreshPage(async (page) => {
    const asked = [];
    page.on("request", (request) => asked.push(new URL(request.url()).pathname));
    await page.goto(hosted.url);
    await page.waitForFunction(() => performance.getEntriesByType("resource").some(
      (entry) => entry.name.endsWith("/pelmora.data.gz") && entry.responseEnd > 0), { timeout: 10000 });
    assert.equal(await state(page), "menu");
    assert.deepEqual(asked.filter((name) => name !== "/"), ["/pelmora.data.gz"]);
  }));

  it("scales the frame to the window with bars, its shape kept, sharp at whole multiples", async () => {
    // The rows state what a 1024 x 768 frame becomes in each window.
    const rows = [
      { viewport: [1024, 768], frame: [0, 0, 1024, 768], sharp: true },
      { viewport: [1280, 720], frame: [160, 0, 960, 720], sharp: false },
      { viewport: [800, 900], frame: [0, 150, 800, 600], sharp: false },
      { viewport: [2100, 1536], frame: [26, 0, 2048, 1536], sharp: true },
    ];
    await playing("Pelmora", async (page) => {
      assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("canvas")).cursor), "none");
      for (const row of rows) {
        await page.setViewport({ width: row.viewport[0], height: row.viewport[1] });
        await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const shown = await page.evaluate(() => {
          const canvas = document.getElementById("canvas"), box = canvas.getBoundingClientRect();
          return { frame: [box.left, box.top, box.width, box.height].map(Math.round),
                   sharp: getComputedStyle(canvas).imageRendering === "pixelated" };
        });
        assert.deepEqual(shown, { frame: row.frame, sharp: row.sharp }, `in a ${row.viewport.join(" x ")} window`);
      }
    });
  });
});

describe("playing with the mouse", () => {
  it("judges a miss \"Raté\" and takes a cartridge", () => playing("Pelmora", async (page) => {
    const cartridge = kit.picture("Cartouche.bmp");
    let row = await kit.grab(page, 0, kCartridgeY, 80, 18);
    assert.ok(kit.shows(row, cartridge, 60, kCartridgeY), "no sixth cartridge at first");
    // Before the first animal (10 s) only the landscape stands where the shot lands.
    await moveTo(page, 400, 300);
    await click(page, 400, 300, "right");  // hold
    await click(page, 400, 300, "left");   // fire
    const message = await kit.waitForRegion(page, kit.kMessage, (region) => kit.countRed(region) > 100);
    assert.ok(message, "no \"Raté\" after the shot");
    row = await kit.grab(page, 0, kCartridgeY, 80, 18);
    assert.ok(kit.shows(row, cartridge, 50, kCartridgeY), "the fifth cartridge is gone too");
    assert.ok(!kit.shows(row, cartridge, 60, kCartridgeY), "still six cartridges");
  }));

  it("in Zazivuduzevi, hits the deer with a steady held shot: \"Touché\"", () => playing("Zazivuduzevi", async (page) => {
    // Held far to the upper left, the crosshair drifts to its limit, 12 pixels up and left
    // of the muzzle (87, -16 from the aim), and the shot lands at its centre (+17, +13) plus
    // four times that: 44 right of the aim and 63 above it. Aimed so that it lands on the
    // deer's middle.
    const deer = kit.picture("Cerf.bmp");
    const middle = { x: kDeer.x + 42, y: kDeer.y + 34 };
    const aim = { x: middle.x - 44, y: middle.y + 63 };
    await moveTo(page, aim.x, aim.y);
    await click(page, aim.x, aim.y, "right");  // hold: in training a new animal keeps it held
    await moveTo(page, 20, 10);
    const deerRegion = [kDeer.x, kDeer.y, deer.width, deer.height];
    const shown = await kit.waitForRegion(page, deerRegion, (r) => kit.shows(r, deer, kDeer.x, kDeer.y), 15000);
    assert.ok(shown, "no deer after ten seconds");
    // The crosshair at its limit: 12 up and left of where it stands over the muzzle.
    const crosshair = kit.picture("Viseur.bmp");
    const limit = { x: aim.x + 87 - 12, y: aim.y - 16 - 12 };
    const atLimit = await kit.waitForRegion(page, [limit.x, limit.y, crosshair.width, crosshair.height],
                                            (r) => kit.shows(r, crosshair, limit.x, limit.y, 0.9));
    assert.ok(atLimit, "the crosshair did not reach its limit");
    await click(page, 20, 10, "left");
    const message = await kit.waitForRegion(page, kit.kMessage, (region) => kit.countRed(region) > 100);
    assert.ok(message, "no message after the shot");
    const after = await kit.grab(page, ...deerRegion);
    assert.ok(!kit.shows(after, deer, kDeer.x, kDeer.y, 0.5), "the deer still stands: the shot missed");
  }));

  it("pauses while its tab is hidden and goes on when it shows again", () => playing("Pelmora", async (page) => {
    await page.evaluate(() => {
      window.drawn = 0;
      const context = document.getElementById("canvas").getContext("2d");
      const draw = context.putImageData;
      context.putImageData = function (...args) {
        ++window.drawn;
        return draw.apply(this, args);
      };
    });
    await moveTo(page, 400, 300);  // a moving rifle: every iteration draws
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    assert.equal(await page.evaluate(() => document.visibilityState), "hidden");
    const hidden = await page.evaluate(() => window.drawn);
    // A second's worth of animation frames in the tab that shows.
    await other.evaluate(() => new Promise((resolve) => {
      let frames = 0;
      const count = () => (++frames >= 60 ? resolve() : requestAnimationFrame(count));
      requestAnimationFrame(count);
    }));
    assert.equal(await page.evaluate(() => window.drawn), hidden, "the game drew in a hidden tab");
    await page.bringToFront();
    await moveTo(page, 420, 320);
    await page.waitForFunction((before) => window.drawn > before, { timeout: 5000 }, hidden);
    assert.equal(await state(page), "playing");
    await click(page, 420, 320, "right");
    await click(page, 420, 320, "left");
    assert.ok(await kit.waitForRegion(page, kit.kMessage, (region) => kit.countRed(region) > 100), "no game after the tab came back");
  }));

  it("shows what happened and the end screen, not a frozen frame, when the game fails while it plays", () =>
     playing("Pelmora", async (page) => {
    // Drawing fails from now on: the game's next frame ends in an error.
    await page.evaluate(() => {
      CanvasRenderingContext2D.prototype.putImageData = () => { throw new Error("no canvas to draw on"); };
    });
    await moveTo(page, 300, 200);
    await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 5000 });
    const line = await page.evaluate(() => document.getElementById("ended-line").textContent);
    assert.match(line, /^Pelmora stopped on an error \(.*no canvas to draw on.*\)\. Reload the page to play again\.$/);
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 1);
  }, { errorsExpected: true }));

  it("opens no context menu on a right click", () => playing("Pelmora", async (page) => {
    await page.evaluate(() => {
      window.menus = [];
      window.addEventListener("contextmenu", (event) => window.menus.push(event.defaultPrevented));
    });
    await click(page, 500, 400, "right");
    await page.waitForFunction(() => window.menus.length > 0, { timeout: 5000 });
    assert.deepEqual(await page.evaluate(() => window.menus), [true], "the browser's menu was not held back");
  }));

  it("ends the game on Escape and shows the end screen, from which it plays again", () => inFreshPage(async (page) => {
    // The program chosen on the menu takes full screen with the click, and the page asks for
    // the Escape key there.
    page.problems = [];
    page.on("pageerror", (error) => page.problems.push(String(error)));
    await page.evaluateOnNewDocument(() => {
      const lock = navigator.keyboard.lock.bind(navigator.keyboard);
      const unlock = navigator.keyboard.unlock.bind(navigator.keyboard);
      navigator.keyboard.lock = (keys) => lock(keys).then(() => { window.locked = keys; });
      navigator.keyboard.unlock = () => { window.locked = null; unlock(); };
    });
    await page.goto(hosted.url);
    await page.click('[data-program="Pelmora"]');
    await page.waitForFunction(() => window.pelmoraPage.firstFrameMs !== null && document.fullscreenElement && window.locked,
                               { timeout: 10000 });
    assert.deepEqual(await page.evaluate(() => window.locked), ["Escape"]);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 0);
    const other = await page.evaluate(() => [document.getElementById("other").textContent,
                                             document.getElementById("other").getAttribute("href")]);
    assert.deepEqual(other, ["Play Zazivuduzevi", "?program=Zazivuduzevi"]);
    // The game is over: the page gives the keyboard back (Escape leaves full screen again).
    assert.deepEqual(await page.evaluate(() => [document.fullscreenElement !== null, window.locked]), [true, null]);
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    // Play again takes full screen again, as the first start did.
    await page.click("#again");
    await page.waitForFunction(() => window.pelmoraPage.firstFrameMs !== null && document.fullscreenElement,
                               { timeout: 10000 });
    assert.equal(await state(page), "playing");
    assert.ok(kit.shows(await kit.grab(page), kit.picture("Titre.bmp"), kTitle.x, kTitle.y), "no new game");
    assert.deepEqual(page.problems, []);
  }));

  it("plays a whole game, says how to leave its board, and leaves it on a click; says nothing in the console and stores nothing",
     () => playing("Pelmora", async (page) => {
    await moveTo(page, 400, 300);
    await click(page, 400, 300, "right");  // hold; no animal comes before the sixth shot
    for (let shot = 6; shot >= 1; --shot) {
      await click(page, 400, 300, "left");
      // Judged: the cartridge gone, "Raté" shown.
      const gone = await kit.waitForRegion(page, [0, kCartridgeY, 80, 18],
                                           (row) => !kit.shows(row, kit.picture("Cartouche.bmp"), 10 * shot, kCartridgeY));
      assert.ok(gone, `cartridge ${shot} still there after its shot`);
      assert.ok(await kit.waitForRegion(page, kit.kMessage, (region) => kit.countRed(region) > 100), `no "Raté" for shot ${7 - shot}`);
    }
    // No cartridge left: the trophy board, white where the landscape was; the page says how
    // to leave it. The tab's title stays the program's.
    const white = (r) => [0, 4, 8, 12].every((at) => kit.to565(r.data[at], r.data[at + 1], r.data[at + 2]) === 0xFFFF);
    const board = await kit.waitForRegion(page, [1, 1, 4, 1], white);
    assert.ok(board, "no trophy board after the last cartridge");
    await page.waitForFunction(() => !document.getElementById("board-hint").hidden, { timeout: 5000 });
    assert.match(await page.evaluate(() => document.getElementById("board-hint").textContent), /Escape.*click/);
    assert.equal(await page.title(), "Pelmora");
    // Once it has shown for a moment, a click on the board leaves it.
    await page.waitForFunction(() => performance.now() - window.pelmoraPage.boardShownMs >= 1000, { timeout: 5000 });
    await click(page, 500, 400, "left");
    await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 0);
    assert.deepEqual(page.problems, []);
    const stored = await page.evaluate(async () => ({
      local: localStorage.length, session: sessionStorage.length, databases: (await indexedDB.databases()).length,
      caches: (await caches.keys()).length, cookies: document.cookie }));
    assert.deepEqual(stored, { local: 0, session: 0, databases: 0, caches: 0, cookies: "" });
  }));
});
