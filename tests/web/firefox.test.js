// The site in Debian's Firefox ESR, headless, driven through WebDriver BiDi: served as a static
// host serves it, and opened from disk as an unzipped copy. scripts/web.sh test runs it with
// the variables of site.test.js.
"use strict";
const assert = require("node:assert/strict");
const path = require("path");
const { pathToFileURL } = require("url");
const { describe, it } = require("node:test");
const kit = require("./kit.js");

const hosted = kit.servedInBrowser(kit.launchFirefox);

const kTitle = { x: 250, y: 250 };
const state = (page) => page.evaluate(() => document.body.dataset.state);

async function playing(site, program, body) {
  const page = await kit.openProgram(hosted.browser, site, program);
  try {
    await body(page);
    assert.deepEqual(page.problems, []);
  } finally {
    await page.closeAll();
  }
}

async function click(page, x, y, button) {
  const at = await kit.toPage(page, x, y);
  await page.mouse.click(at.x, at.y, { button });
}

describe("in Firefox", () => {
  it("shows the first frame, judges a miss, and ends in two Escapes: full screen first, then the game", () =>
     playing(hosted.url, "Pelmora", async (page) => {
    assert.equal(await state(page), "playing");
    assert.ok(kit.shows(await kit.grab(page), kit.picture("Titre.bmp"), kTitle.x, kTitle.y), "no title on the first frame");
    assert.equal(await page.evaluate(() => document.title), "Pelmora");
    // The first click takes full screen; then hold and fire into the landscape.
    await click(page, 400, 300, "left");
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    await click(page, 400, 300, "right");
    await click(page, 400, 300, "left");
    assert.ok(await kit.waitForRegion(page, kit.kMessage, (r) => kit.countRed(r) > 100), "no \"Raté\" after the shot");
    // Without a keyboard lock the browser's Escape leaves full screen; the next ends the game.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    assert.equal(await state(page), "playing");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.pelmoraPage.exitStatus), 0);
    assert.equal(await page.evaluate(() => document.getElementById("ended-title").textContent), "Pelmora has ended");
  }));

  it("plays from disk: the unzipped copy's index.html opened as a file", () =>
     playing(pathToFileURL(path.join(kit.siteFolder(), "index.html")).href, "Zazivuduzevi", async (page) => {
    assert.equal(await state(page), "playing");
    assert.ok(kit.shows(await kit.grab(page), kit.picture("Titre.bmp"), kTitle.x, kTitle.y), "no title on the first frame");
  }));
});
