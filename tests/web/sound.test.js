// The game's sound output in the page (Chromium): at rest while nothing plays, so that an idle
// game costs the page no more than an empty one, and awake for every shot. scripts/web.sh test
// runs it with the other browser tests.
"use strict";
const assert = require("node:assert/strict");
const { describe, it } = require("node:test");
const kit = require("./kit.js");

const hosted = kit.servedInBrowser(kit.launchBrowser);

// Keeps the page's audio contexts in window.audioContexts, and counts in window.audioPulls the
// times the output asked the program for samples, in window.audioSounding those it got
// anything but silence.
function watchAudio(page) {
  return page.evaluateOnNewDocument(() => {
    const Made = window.AudioContext;
    window.audioContexts = [];
    window.audioPulls = 0;
    window.audioSounding = 0;
    window.AudioContext = function (...args) {
      const context = new Made(...args);
      window.audioContexts.push(context);
      return context;
    };
    window.AudioContext.prototype = Made.prototype;
    const makeProcessor = Made.prototype.createScriptProcessor;
    Made.prototype.createScriptProcessor = function (...args) {
      const node = makeProcessor.apply(this, args);
      // The program's handler, followed by a look at what it gave.
      const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
      Object.defineProperty(node, "onaudioprocess", {
        configurable: true,
        get: () => handler.get.call(node),
        set: (fill) => handler.set.call(node, fill && ((event) => {
          fill(event);
          ++window.audioPulls;
          if (event.outputBuffer.getChannelData(0).some((sample) => sample !== 0)) ++window.audioSounding;
        })),
      });
      return node;
    };
  });
}

const kDeadlineMs = 15000;
const outputIs = (page, state) => page.waitForFunction(
  (state) => window.audioContexts.length === 1 && window.audioContexts[0].state === state, { timeout: kDeadlineMs }, state);

describe("the sound", () => {
  it("rests while nothing plays, and runs for a shot fired after a long hold", async () => {
    const page = await kit.openProgram(hosted.browser, hosted.url, "Pelmora", { beforeLoad: watchAudio });
    try {
      // The player's first press lets the page start its sound; with nothing to play, the
      // output rests again.
      await page.keyboard.press("Shift");
      await outputIs(page, "running");
      await outputIs(page, "suspended");
      const restingPulls = await page.evaluate(() => window.audioPulls);

      // Hold the rifle, and fire once the output has long rested again.
      const at = await kit.toPage(page, 400, 300);
      await page.mouse.move(at.x, at.y);
      await page.mouse.click(at.x, at.y, { button: "right" });
      await outputIs(page, "running");
      await outputIs(page, "suspended");
      assert.ok(await page.evaluate(() => window.audioPulls) > restingPulls, "the output did not run after the hold");
      assert.equal(await page.evaluate(() => window.audioSounding), 0, "a sound before the shot");
      await page.mouse.click(at.x, at.y, { button: "left" });
      const message = await kit.waitForRegion(page, kit.kMessage, (region) => kit.countRed(region) > 100);
      assert.ok(message, "no \"Raté\" after the shot");
      // The shot is heard, and the output rests once it is over.
      await page.waitForFunction(() => window.audioSounding > 0, { timeout: kDeadlineMs });
      await outputIs(page, "suspended");
      assert.deepEqual(page.problems, []);
    } finally {
      await page.closeAll();
    }
  });
});
