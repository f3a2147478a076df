// The site measured in Debian's headless Chromium, each figure beside its goal and, where the
// goal is relative, beside its baseline from the same run. `scripts/web.sh bench` runs it, with
// PELMORA_SITE (the unzipped .zip) and PELMORA_BENCH_DIR (the build's page_compose_bench.js and
// .wasm) set. Not a test: it prints figures, and fails only when it cannot measure.
//   transfer    the bytes a player downloads for one program, each file gzip -9 compressed
//   first frame from the start of the page's navigation to the program's first drawing, in a
//               fresh browser context each time (nothing cached), served from 127.0.0.1
//   frame rate  frames drawn per second while the mouse moves in circles, next to the page's
//               animation frames per second (the display's rate)
//   core share  processor time of all the browser's processes over wall time, for an empty page
//               that runs its own animation-frame loop, the game's idle title screen, and the
//               game while the mouse moves
//   ComposeFrame next to a memcpy of one frame, both in wasm in one page (Google Benchmark)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const kit = require("./kit.js");

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kSeconds = 5;  // each share and rate is measured over this long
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

// Moves the mouse in circles over the frame for `seconds`, faster than the display's rate, so
// that every frame differs from the one before.
async function circle(page, seconds) {
  const centre = await kit.toPage(page, 512, 384), edge = await kit.toPage(page, 762, 584);
  const end = Date.now() + seconds * 1000;
  for (let step = 0; Date.now() < end; ++step) {
    const angle = step * 0.05;
    await page.mouse.move(centre.x + (edge.x - centre.x) * Math.cos(angle), centre.y + (edge.y - centre.y) * Math.sin(angle));
  }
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
  const benchPage = Buffer.from("<!doctype html><title>ComposeFrame</title><body><script>" +
                                "var Module = { arguments: ['--benchmark_repetitions=5', '--benchmark_report_aggregates_only=true'," +
                                " '--benchmark_min_time=0.2'], print: (t) => console.log(t), printErr: (t) => console.log(t) };" +
                                "</script><script src='page_compose_bench.js'></script></body>");
  const { server, url } = await kit.serve(site, {
    replaced: {
      "/empty.html": emptyPage,
      "/compose.html": benchPage,
      "/page_compose_bench.js": fs.readFileSync(path.join(benchDir, "page_compose_bench.js")),
      "/page_compose_bench.wasm": fs.readFileSync(path.join(benchDir, "page_compose_bench.wasm")),
    },
  });
  const browser = await kit.launchBrowser();
  try {
    console.log(`The site in ${await browser.version()}, headless, served from 127.0.0.1; ${require("os").cpus().length} cores`);

    // Transfer sizes.
    for (const program of ["Pelmora", "Zazivuduzevi"]) {
      // The site stores the .wasm and the data gzip-compressed already (NAME.gz).
      const files = ["index.html", `${program}.js`, `${program}.wasm.gz`, "pelmora.data.gz"];
      const sizes = files.map((name) => zlib.gzipSync(fs.readFileSync(path.join(site, name)), { level: 9 }).length);
      const total = sizes.reduce((a, b) => a + b, 0);
      report(`transfer, gzip -9, ${program}`, `${(total / 1e6).toFixed(3)} MB`, "<= 1.3 MB", total <= 1.3e6);
      console.log(`    ${files.map((name, i) => `${name} ${(sizes[i] / 1e3).toFixed(0)} kB`).join(", ")}`);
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

    // The empty page and the idle game in turns, three times each, each alone in the browser,
    // so that the machine's other work weighs on both alike (medians). The game idles with its
    // sound running, as after the player's first gesture (a key press here), and suspended, as
    // before it (whether a headless browser starts sound without a gesture varies, so both are
    // set here). In the first turn the game is also measured with the mouse moving. Each game
    // is measured once the browser has finished compiling it.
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
    const emptyShares = [], idleShares = [], quietShares = [];
    let soundRunning = "", soundSuspended = "", movingShare = 0, counted = null;
    for (let turn = 0; turn < 3; ++turn) {
      const emptyContext = await browser.createBrowserContext();
      const empty = await emptyContext.newPage();
      await empty.goto(`${url}empty.html`);
      await sleep(1000);
      emptyShares.push(await alone());
      await emptyContext.close();

      const page = await kit.openProgram(browser, url, "Pelmora", { beforeLoad: hookSound });
      const sound = (how) => page.evaluate((how) => Promise.all(window.audioContexts.map((context) => context[how]()))
        .then(() => window.audioContexts.map((context) => context.state).join(" ")), how);
      await page.keyboard.press("Shift");
      await sleep(3000);
      if (turn === 0) {
        await countFrames(page);
        movingShare = await coreShare(browser, () => circle(page, kSeconds));
        counted = await page.evaluate(() => window.counted);
        await sleep(1000);
      }
      soundRunning = await sound("resume");
      idleShares.push(await alone());
      soundSuspended = await sound("suspend");
      await sleep(500);
      quietShares.push(await alone());
      const state = await page.evaluate(() => document.body.dataset.state);
      await page.closeAll();
      if (state !== "playing") throw new Error(`the game was not playing: ${state}`);
      await sleep(1000);  // the closed pages' processes are gone
    }
    const [emptyShare, idleShare, quietShare] = [median(emptyShares), median(idleShares), median(quietShares)];
    const fps = counted.drawn / kSeconds, displayRate = counted.frames / kSeconds;
    report("frames drawn a second, mouse moving", `${fps.toFixed(1)} (animation frames ${displayRate.toFixed(1)})`,
           "the display's rate", fps >= 0.9 * displayRate);
    const each = (shares) => `(${shares.map((v) => (100 * v).toFixed(1)).join(", ")})`;
    report("core share, empty page with its own loop", `${(100 * emptyShare).toFixed(1)} % ${each(emptyShares)}`, "baseline", true);
    report(`core share, idle game, sound ${soundRunning}`, `${(100 * idleShare).toFixed(1)} % ${each(idleShares)} = ${(idleShare / emptyShare).toFixed(2)} x empty`,
           "<= 1.5 x empty", idleShare <= 1.5 * emptyShare);
    report(`core share, idle game, sound ${soundSuspended}`, `${(100 * quietShare).toFixed(1)} % ${each(quietShares)} = ${(quietShare / emptyShare).toFixed(2)} x empty`,
           "<= 1.5 x empty", quietShare <= 1.5 * emptyShare);
    report("core share, mouse moving", `${(100 * movingShare).toFixed(1)} % = ${(movingShare / emptyShare).toFixed(2)} x empty`,
           "", true);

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
