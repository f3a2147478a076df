// The site measured in Debian's headless Chromium, each figure beside its goal and, where the
// goal is relative, beside its baseline from the same run. `scripts/web.sh bench` runs it, with
// PELMORA_SITE (the unzipped .zip) and PELMORA_BENCH_DIR (the build's page_compose_bench.js and
// .wasm) set. Not a test: it prints figures, and fails only when it cannot measure.
//   transfer    the bytes a player downloads for one program: the files the page fetched, as
//               a host that compresses nothing sends them, and gzip -9 compressed as a host
//               that compresses sends them (what is stored compressed, as it is)
//   first frame from the start of the page's navigation to the program's first drawing, in a
//               fresh browser context each time (nothing cached), served from 127.0.0.1
//   frame rate  frames drawn per second while the mouse moves in circles, next to the page's
//               animation frames per second (the display's rate)
//   input to frame  from a mouse move's event to the drawing that shows the rifle at its new
//               place, in the page, in refresh periods (the page's animation-frame interval)
//   core share  processor time of all the browser's processes over wall time, for an empty page
//               that runs its own animation-frame loop, the game's idle title screen with its
//               sound on (after a shot has played) and with its sound suspended, and the game
//               while the mouse moves
//   sound wake  from the press that fires a shot to the page's sound output running
//   ComposeFrame next to a memcpy of one frame, both in wasm in one page (Google Benchmark)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const kit = require("./kit.js");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kSeconds = 5;  // each share and rate is measured over this long
// How long the rifle is held before the shot of each turn: longer than a sound output that
// rests soon after a press would stay awake, and as a player fires after steadying.
const kHolds = [6000, 1500, 1500];
const kLoads = 5;

const lines = [];
function report(what, value, goal, met) {
  const line = `  ${what.padEnd(44)} ${value.padEnd(46)} ${goal ? `goal ${goal}: ${met ? "met" : "NOT met"}` : ""}`;
  lines.push(line);
  console.log(line);
}

// Processor time (user + system, seconds) of `pid` and all its descendants.
function treeCpuSeconds(pid) {
  const children = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    const parent = Number(fields[1]);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
    times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  const stack = [pid];
  while (stack.length) {
    const next = stack.pop();
    ticks += times.get(next) || 0;
    stack.push(...(children.get(next) || []));
  }
  return ticks / 100;  // USER_HZ
}

// The circle the mouse moves in: its centre and a point on its edge, in frame pixels.
const kCircle = { centre: { x: 512, y: 384 }, edge: { x: 762, y: 584 } };

// The circle in the page's CSS pixels, where the page scales the frame.
async function onFrame(page, circleInFrame) {
  return { centre: await kit.toPage(page, circleInFrame.centre.x, circleInFrame.centre.y),
           edge: await kit.toPage(page, circleInFrame.edge.x, circleInFrame.edge.y) };
}

// Moves the mouse in circles for `seconds`, faster than the display's rate, so that every
// frame differs from the one before. `where`: the circle in the page's CSS pixels (an empty
// page shows nothing scaled: there they are the frame's).
async function circle(page, seconds, where) {
  const { centre, edge } = where;
  const end = Date.now() + seconds * 1000;
  for (let step = 0; Date.now() < end; ++step) {
    const angle = step * 0.05;
    await page.mouse.move(centre.x + (edge.x - centre.x) * Math.cos(angle), centre.y + (edge.y - centre.y) * Math.sin(angle));
  }
}

const percentile = (values, share) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(values.length * share))];

// The game's drawings so far (countFrames must have run).
const drawings = (page) => page.evaluate(() => window.counted.drawn);

// From a mouse move's event to the first drawing of the canvas that shows the rifle at its
// new place, for moves between two points of the frame far apart, at random moments against
// the display's refresh. A drawing shows the move when most of the pixels that differ between
// the frames at the two places are as at the new one (the crosshair's sway may move a few).
// Also from the event to the animation frame after that drawing, when the browser has taken
// the drawn frame to show. Returns {drawn, next} in milliseconds and the refresh period.
async function inputToFrame(page, moves = 40) {
  const places = [{ x: 300, y: 300 }, { x: 700, y: 520 }];
  const frames = [];
  for (const place of places) {
    const at = await kit.toPage(page, place.x, place.y);
    await page.mouse.move(at.x, at.y);
    await sleep(1500);  // the sway settles
    frames.push(await kit.grab(page));
  }
  const probes = [];
  for (let i = 0; i < kit.kWidth * kit.kHeight; ++i) {
    const a = frames[0].data.readUInt32LE(i * 4), b = frames[1].data.readUInt32LE(i * 4);
    if (a !== b) probes.push([i, a, b]);
  }
  if (probes.length < 100) throw new Error(`the rifle at two places differs in ${probes.length} pixels only`);
  const step = Math.max(1, Math.floor(probes.length / 400));
  await page.evaluate((probes) => {
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("2d");
    const watch = window.inputToFrame = { want: -1, since: null, drawn: [], next: [], frames: [] };
    canvas.addEventListener("mousemove", (event) => { if (watch.want >= 0 && watch.since === null) watch.since = event.timeStamp; }, true);
    const put = context.putImageData;
    context.putImageData = function (image, ...rest) {
      const result = put.call(this, image, ...rest);
      if (watch.want >= 0 && watch.since !== null) {
        const words = new Uint32Array(image.data.buffer, image.data.byteOffset, image.width * image.height);
        let same = 0;
        for (const probe of probes) if (words[probe[0]] === probe[1 + watch.want]) ++same;
        if (same >= 0.8 * probes.length) {
          const since = watch.since;
          watch.drawn.push(performance.now() - since);
          requestAnimationFrame((time) => watch.next.push(time - since));
          watch.want = -1;
        }
      }
      return result;
    };
    const frame = (time) => {
      watch.frames.push(time);
      if (watch.frames.length < 600) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  }, probes.filter((_, i) => i % step === 0));
  let missed = 0;
  for (let move = 0; move < moves; ++move) {
    const to = move % 2;  // from the place reached last to the other
    const at = await kit.toPage(page, places[to].x, places[to].y);
    await page.evaluate((to) => { window.inputToFrame.want = to; window.inputToFrame.since = null; }, to);
    await page.mouse.move(at.x, at.y);
    // A move whose drawing was not recognised (the sway moved too much of it) counts as missed.
    await page.waitForFunction((count) => window.inputToFrame.next.length > count, { timeout: 2000 },
                               move - missed).catch(() => ++missed);
    await sleep(40 + Math.random() * 60);  // the next move at another moment of the refresh
  }
  return page.evaluate(() => {
    const watch = window.inputToFrame, gaps = [];
    for (let i = 1; i < watch.frames.length; ++i) gaps.push(watch.frames[i] - watch.frames[i - 1]);
    gaps.sort((a, b) => a - b);
    return { drawn: watch.drawn, next: watch.next, periodMs: gaps[Math.floor(gaps.length / 2)] };
  }).then((measured) => ({ ...measured, missed }));
}

// Fires a shot (hold, fire `holdMs` later, release, with the mouse where the held rifle keeps
// still) and waits until its sound has played out, the game's frame is still and the last
// press is five seconds old. Returns the time from the press that fired to the page's sound
// output running (0 when it was running already).
async function shootAndWait(page, holdMs) {
  const at = await kit.toPage(page, 560, 430);
  await page.mouse.move(at.x, at.y);
  await page.evaluate(() => {
    window.soundWake = { press: null, running: null };
    const watch = window.soundWake;
    window.addEventListener("mousedown", (event) => {
      if (event.button !== 0 || watch.press !== null) return;
      watch.press = event.timeStamp;
      for (const context of window.audioContexts) {
        if (context.state === "running") watch.running = event.timeStamp;
        else context.addEventListener("statechange", () => {
          if (context.state === "running" && watch.running === null) watch.running = performance.now();
        });
      }
    }, true);
  });
  await page.mouse.click(at.x, at.y, { button: "right" });
  await sleep(holdMs);  // as a player lets the crosshair settle
  await page.mouse.click(at.x, at.y, { button: "left" });
  await sleep(100);
  await page.mouse.click(at.x, at.y, { button: "right" });
  await page.waitForFunction(() => window.soundWake.running !== null, { timeout: 5000 });
  await sleep(5000);  // the shot's sound (under a second) has played out, and the message stands
  return page.evaluate(() => window.soundWake.running - window.soundWake.press);
}

// Counts, inside the page, the game's drawings and the page's animation frames.
function countFrames(page) {
  return page.evaluate(() => {
    window.counted = { drawn: 0, frames: 0 };
    const context = document.getElementById("canvas").getContext("2d");
    const draw = context.putImageData;
    context.putImageData = function (...args) {
      ++window.counted.drawn;
      return draw.apply(this, args);
    };
    const frame = () => {
      ++window.counted.frames;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

// The browser's share of a core while `during` runs for kSeconds.
async function coreShare(browser, during) {
  const pid = browser.process().pid;
  const startCpu = treeCpuSeconds(pid);
  const start = Date.now();
  await during();
  const wall = (Date.now() - start) / 1000;
  return (treeCpuSeconds(pid) - startCpu) / wall;
}

async function main() {
  const site = kit.siteFolder();
  const benchDir = process.env.PELMORA_BENCH_DIR;
  const emptyPage = Buffer.from("<!doctype html><title>empty</title><body><script>" +
                                "requestAnimationFrame(function frame() { requestAnimationFrame(frame); });" +
                                "</script></body>");
  // A canvas for the display that the measure opens, as the site's page has.
  const benchPage = Buffer.from("<!doctype html><title>ComposeFrame</title><body>" +
                                "<canvas id='canvas' width='1024' height='768'></canvas><script>" +
                                "var Module = { canvas: document.getElementById('canvas'), arguments: ['--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'," +
                                " '--benchmark_min_time=0.2'], print: (t) => console.log(t), printErr: (t) => console.log(t) };" +
                                "</script><script src='page_compose_bench.js'></script></body>");
  const { server, url } = await kit.serve(site, {
    replaced: {
      "/empty.html": emptyPage,
      "/compose.html": benchPage,
      "/page_compose_bench.js": fs.readFileSync(path.join(benchDir, "page_compose_bench.js")),
      "/page_compose_bench.wasm": fs.readFileSync(path.join(benchDir, "page_compose_bench.wasm")),
      // The measure's own loader reads the data package as built; the site stores it compressed.
      ...(fs.existsSync(path.join(site, "pelmora.data.gz"))
        ? { "/pelmora.data": zlib.gunzipSync(fs.readFileSync(path.join(site, "pelmora.data.gz"))) } : {}),
    },
  });
  const browser = await kit.launchBrowser();
  try {
    console.log(`The site in ${await browser.version()}, headless, served from 127.0.0.1; ${require("os").cpus().length} cores`);

    // Transfer: the files the page fetches for each program, from a fresh context.
    for (const program of ["Pelmora", "Zazivuduzevi"]) {
      const fetched = new Set();
      const page = await kit.openProgram(browser, url, program, {
        beforeLoad: (p) => p.on("response", (response) => {
          const name = decodeURIComponent(new URL(response.url()).pathname).slice(1) || "index.html";
          if (response.status() === 200 && fs.existsSync(path.join(site, name))) fetched.add(name);
        }),
      });
      await page.closeAll();
      const files = [...fetched].sort();
      const raw = files.map((name) => fs.statSync(path.join(site, name)).size);
      // What the site stores compressed already a compressing host sends as it is.
      const gzipped = files.map((name, i) => Math.min(raw[i], zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length));
      const [rawTotal, gzipTotal] = [raw, gzipped].map((sizes) => sizes.reduce((a, b) => a + b, 0));
      report(`transfer, host compressing (gzip -9), ${program}`, `${(gzipTotal / 1e6).toFixed(3)} MB`, "<= 0.65 MB",
             gzipTotal <= 0.65e6);
      report(`transfer, host compressing nothing, ${program}`, `${(rawTotal / 1e6).toFixed(3)} MB`, "<= 1.5 MB",
             rawTotal <= 1.5e6);
      console.log(`    ${files.map((name, i) => `${name} ${(raw[i] / 1e3).toFixed(0)} kB (${(gzipped[i] / 1e3).toFixed(0)} kB gzipped)`).join(", ")}`);
    }

    // Load to first frame, each in a fresh context.
    const loads = [];
    for (let i = 0; i < kLoads; ++i) {
      const page = await kit.openProgram(browser, url, "Pelmora");
      loads.push(await page.evaluate(() => window.pelmoraPage.firstFrameMs));
      await page.closeAll();
    }
    report("page load to first frame, median", `${median(loads).toFixed(0)} ms (${loads.map((v) => v.toFixed(0)).join(", ")})`,
           "<= 1000 ms", median(loads) <= 1000);

    // The empty page and the game in turns, three times each, each alone in the browser, so
    // that the machine's other work weighs on both alike (medians). Both are measured while
    // the mouse moves in circles over them, and idle. The game idles with its sound on: after
    // the player's first press, and after a shot has played (its output may rest once the
    // shot has played out); and with its sound suspended, as before the first press (whether
    // a headless browser starts sound without a press varies, so it is suspended here). In
    // the first turn the game's frame rate and input-to-frame time are measured too. Each
    // game is measured once the browser has finished compiling it.
    const hookSound = (p) => p.evaluateOnNewDocument(() => {
      const Made = window.AudioContext;
      window.audioContexts = [];
      window.AudioContext = function (...args) {
        const context = new Made(...args);
        window.audioContexts.push(context);
        return context;
      };
      window.AudioContext.prototype = Made.prototype;
    });
    const alone = () => coreShare(browser, () => sleep(kSeconds * 1000));
    const emptyShares = [], emptyMovingShares = [], idleShares = [], quietShares = [], movingShares = [];
    const idleDrawn = [], wakes = [];
    let soundOn = "", soundSuspended = "", counted = null, latency = null;
    for (let turn = 0; turn < 3; ++turn) {
      const emptyContext = await browser.createBrowserContext();
      const empty = await emptyContext.newPage();
      await empty.goto(`${url}empty.html`);
      await sleep(1000);
      emptyShares.push(await alone());
      emptyMovingShares.push(await coreShare(browser, () => circle(empty, kSeconds, kCircle)));
      await emptyContext.close();

      const page = await kit.openProgram(browser, url, "Pelmora", { beforeLoad: hookSound });
      const sound = (how) => page.evaluate((how) => Promise.all(window.audioContexts.map((context) => context[how]()))
        .then(() => window.audioContexts.map((context) => context.state).join(" ")), how);
      await page.keyboard.press("Shift");
      await sleep(3000);
      const circleOnFrame = await onFrame(page, kCircle);
      await countFrames(page);
      movingShares.push(await coreShare(browser, () => circle(page, kSeconds, circleOnFrame)));
      if (turn === 0) {
        counted = await page.evaluate(() => ({ ...window.counted }));
        latency = await inputToFrame(page);
      }
      wakes.push({ holdMs: kHolds[turn], ms: await shootAndWait(page, kHolds[turn]) });
      soundOn = await page.evaluate(() => window.audioContexts.map((context) => context.state).join(" "));
      const drawnBefore = await drawings(page);
      idleShares.push(await alone());
      idleDrawn.push(await drawings(page) - drawnBefore);
      soundSuspended = await sound("suspend");
      await sleep(500);
      quietShares.push(await alone());
      const state = await page.evaluate(() => document.body.dataset.state);
      await page.closeAll();
      if (state !== "playing") throw new Error(`the game was not playing: ${state}`);
      await sleep(1000);  // the closed pages' processes are gone
    }
    const [emptyShare, emptyMovingShare, idleShare, quietShare, movingShare] =
      [emptyShares, emptyMovingShares, idleShares, quietShares, movingShares].map(median);
    const fps = counted.drawn / kSeconds, displayRate = counted.frames / kSeconds;
    report("frames drawn a second, mouse moving", `${fps.toFixed(1)} (animation frames ${displayRate.toFixed(1)})`,
           "the display's rate", fps >= 0.9 * displayRate);
    const periods = latency.drawn.map((ms) => ms / latency.periodMs);
    report("input to the frame that shows it, median", `${median(periods).toFixed(2)} periods (${median(latency.drawn).toFixed(1)} ms)`,
           "<= 1.1 periods", median(periods) <= 1.1);
    console.log(`    ${latency.drawn.length} moves (${latency.missed} not recognised), a period ${latency.periodMs.toFixed(1)} ms; p90 ` +
                `${(percentile(latency.drawn, 0.9) / latency.periodMs).toFixed(2)} periods; to the next animation frame ` +
                `(the drawn frame handed over) median ${(median(latency.next) / latency.periodMs).toFixed(2)} periods`);
    const each = (shares) => `(${shares.map((v) => (100 * v).toFixed(1)).join(", ")})`;
    report("core share, empty page with its own loop", `${(100 * emptyShare).toFixed(1)} % ${each(emptyShares)}`, "baseline", true);
    report("core share, empty page, mouse moving", `${(100 * emptyMovingShare).toFixed(1)} % ${each(emptyMovingShares)}`,
           "baseline", true);
    report("core share, game, mouse moving",
           `${(100 * movingShare).toFixed(1)} % ${each(movingShares)} = ${(movingShare / emptyMovingShare).toFixed(2)} x empty`,
           "<= 2.5 x empty", movingShare <= 2.5 * emptyMovingShare);
    report(`core share, idle game, sound on (${soundOn})`,
           `${(100 * idleShare).toFixed(1)} % ${each(idleShares)} = ${(idleShare / emptyShare).toFixed(2)} x empty`,
           "<= 1.2 x empty", idleShare <= 1.2 * emptyShare);
    console.log(`    after a shot whose sound played out; frames drawn while idle: ${idleDrawn.join(", ")}`);
    report(`core share, idle game, sound ${soundSuspended}`,
           `${(100 * quietShare).toFixed(1)} % ${each(quietShares)} = ${(quietShare / emptyShare).toFixed(2)} x empty`,
           "<= 1.2 x empty", quietShare <= 1.2 * emptyShare);
    report("sound wake, press that fires to output running",
           wakes.map((wake) => `${wake.ms.toFixed(1)} ms`).join(", "), "", true);
    console.log(`    the shots fired ${wakes.map((wake) => `${wake.holdMs / 1000} s`).join(", ")} after the press that held the rifle`);

    // ComposeFrame next to the memcpy, in wasm.
    const benchContext = await browser.createBrowserContext();
    const bench = await benchContext.newPage();
    const printed = [];
    let ratio = null;
    bench.on("console", (message) => {
      printed.push(message.text());
      const match = message.text().match(/ComposeFrame\/ordinary = ([\d.]+) x/);
      if (match) ratio = Number(match[1]);
    });
    await bench.goto(`${url}compose.html`);
    const end = Date.now() + 120000;
    while (ratio === null && Date.now() < end) await sleep(200);
    await benchContext.close();
    console.log(printed.map((line) => `    ${line}`).join("\n"));
    if (ratio === null) throw new Error("the wasm benchmark printed no ratio");
    report("ComposeFrame / memcpy of a frame, in wasm", `${ratio.toFixed(2)} x`, "<= 2 x", ratio <= 2);

    console.log("\nSummary");
    console.log(lines.join("\n"));
  } finally {
    await browser.close();
    server.close();
  }
}

main().catch((error) => {
  console.error(`bench: ${error.stack || error}`);
  process.exit(1);
});
