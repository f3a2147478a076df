// scripts/serve.js, the static server of `web.sh play` and of the browser tests: bad
// addresses get an answer and leave it serving; a folder named without its slash is
// redirected as hosts do. Needs no browser and no build: it serves a small folder of its own.
"use strict";
const assert = require("node:assert/strict");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { after, before, describe, it } = require("node:test");
const { serve } = require("../../scripts/serve.js");

let folder, server, port;
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "pelmora-serve-"));
  fs.writeFileSync(path.join(folder, "index.html"), "<p>site</p>");
  fs.mkdirSync(path.join(folder, "sub"));
  fs.writeFileSync(path.join(folder, "sub", "index.html"), "<p>sub</p>");
  fs.writeFileSync(path.join(folder, "page.js"), "let a = 1;\n".repeat(1000));
  fs.writeFileSync(path.join(folder, "data.gz"), zlib.gzipSync("stored compressed"));
  let url;
  ({ server, url } = await serve(folder));
  port = new URL(url).port;
});
after(() => {
  if (server) server.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

// The raw request line's path is sent as it is written (no client-side clean-up).
function get(address, headers = {}) {
  return new Promise((resolve, reject) => {
    const request = http.request({ host: "127.0.0.1", port, path: address, method: "GET", headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, location: response.headers.location,
                                         encoding: response.headers["content-encoding"], bytes: Buffer.concat(chunks),
                                         body: Buffer.concat(chunks).toString("utf8") }));
    });
    request.on("error", reject);
    request.end();
  });
}

describe("serve.js", () => {
  it("answers every address and goes on serving", async () => {
    const rows = [
      { address: "/a%00b", status: 400 },
      { address: "/%00", status: 400 },
      { address: "/%E0%A4%A", status: 400 },      // percent-encoding cut short
      { address: "/%zz", status: 400 },
      { address: "/%C3%28", status: 400 },        // not UTF-8
      { address: "/missing.wasm", status: 404 },
      { address: "/../../etc/passwd", status: 404 },  // the URL's own dot segments stay inside
      { address: "/..%2f..%2fetc%2fpasswd", status: 403 },     // decoded, it would leave
      { address: "/sub", status: 301, location: "/sub/" },
      { address: "/sub?program=Pelmora", status: 301, location: "/sub/?program=Pelmora" },
      { address: "/sub/", status: 200, body: "<p>sub</p>" },
      { address: "/", status: 200, body: "<p>site</p>" },
    ];
    for (const row of rows) {
      const answer = await get(row.address);
      assert.equal(answer.status, row.status, row.address);
      if (row.location) assert.equal(answer.location, row.location, row.address);
      if (row.body) assert.equal(answer.body, row.body, row.address);
      // Still serving after each.
      assert.equal((await get("/index.html")).status, 200, `after ${row.address}`);
    }
  });

  it("compresses text for a browser that accepts gzip, as hosts do, and sends a compressed file as it is", async () => {
    const script = fs.readFileSync(path.join(folder, "page.js"));
    const stored = fs.readFileSync(path.join(folder, "data.gz"));
    const rows = [
      { address: "/page.js", accept: "gzip, deflate, br", encoding: "gzip", body: script },
      { address: "/page.js", accept: undefined, encoding: undefined, body: script },
      { address: "/data.gz", accept: "gzip", encoding: undefined, body: stored },
    ];
    for (const row of rows) {
      const answer = await get(row.address, row.accept ? { "Accept-Encoding": row.accept } : {});
      assert.equal(answer.status, 200, row.address);
      assert.equal(answer.encoding, row.encoding, `${row.address} for ${row.accept}`);
      const body = row.encoding === "gzip" ? zlib.gunzipSync(answer.bytes) : answer.bytes;
      assert.ok(body.equals(row.body), `${row.address} for ${row.accept}`);
      if (row.encoding === "gzip") assert.ok(answer.bytes.length < script.length / 10, "not compressed");
    }
  });
});
