#!/usr/bin/env node
// A plain static server for the site, on 127.0.0.1 only: what any static host does, and no
// more (no special headers). Like most hosts it compresses text (the page, scripts) for a
// browser that accepts gzip, and sends files that are compressed already as they are.
// `scripts/web.sh play` runs it; the browser tests and the benchmark start it in-process, where
// `replaced` serves other bytes for some paths.
//   node scripts/serve.js <folder> [port]     (port 0 or taken: any free one)
// A bad address gets a 400, a folder named without its final slash a redirect to it, and a
// file that fails while it is sent ends that answer only: the server goes on serving.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");
const zlib = require("zlib");

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".gz": "application/gzip",
  ".txt": "text/plain; charset=utf-8",
  ".css": "text/css; charset=utf-8",
};
// What a host compresses on the way: text.
const kCompressed = new Set([".html", ".js", ".txt", ".css"]);

// The path that `address` (a request's URL) names, decoded; null for an address that names
// none (bad percent-encoding, a NUL).
function pathOf(address) {
  try {
    const name = decodeURIComponent(new URL(address, "http://127.0.0.1").pathname);
    return name.includes("\0") ? null : name;
  } catch {
    return null;
  }
}

// Serves `folder`; `replaced` maps a path ("/pelmora.data.gz") to a Buffer served in its place,
// or to null for a file that is missing.
// Resolves to {server, url} once listening.
function serve(folder, { port = 0, replaced = {} } = {}) {
  const root = path.resolve(folder);
  const notFound = (response) => response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
  const server = http.createServer((request, response) => {
    let name = pathOf(request.url);
    if (name === null) {
      response.writeHead(400, { "Content-Type": "text/plain" }).end("bad address\n");
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const type = kTypes[path.extname(name)] || "application/octet-stream";
    if (replaced[name] === null) {
      notFound(response);
      return;
    }
    if (replaced[name]) {
      response.writeHead(200, { "Content-Type": type, "Content-Length": replaced[name].length });
      response.end(request.method === "HEAD" ? undefined : replaced[name]);
      return;
    }
    const file = path.join(root, name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (!error && stat.isDirectory()) {
        // As hosts do: the folder's address ends with a slash, so that its page's relative
        // addresses resolve inside it.
        const { pathname, search } = new URL(request.url, "http://127.0.0.1");
        response.writeHead(301, { Location: `${pathname}/${search}` }).end();
        return;
      }
      if (error || !stat.isFile()) {
        notFound(response);
        return;
      }
      const gzip = kCompressed.has(path.extname(name)) && /\bgzip\b/.test(request.headers["accept-encoding"] || "");
      const headers = { "Content-Type": type, "Cache-Control": "no-cache", Vary: "Accept-Encoding" };
      if (gzip) headers["Content-Encoding"] = "gzip";
      else headers["Content-Length"] = stat.size;
      response.writeHead(200, headers);
      if (request.method === "HEAD") {
        response.end();
        return;
      }
      // A read that fails part way ends this answer short, which the client sees as such.
      const stream = fs.createReadStream(file).on("error", () => response.destroy());
      if (gzip) stream.pipe(zlib.createGzip()).pipe(response);
      else stream.pipe(response);
    });
  });
  return new Promise((resolve, reject) => {
    const listen = (wanted) => {
      server.once("error", (error) => {
        if (error.code === "EADDRINUSE" && wanted !== 0) listen(0);
        else reject(error);
      });
      server.listen(wanted, "127.0.0.1", () => resolve({ server, url: `http://127.0.0.1:${server.address().port}/` }));
    };
    listen(port);
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder || !fs.existsSync(path.join(folder, "index.html"))) {
    console.error("usage: node scripts/serve.js <site folder> [port]");
    process.exit(2);
  }
  serve(folder, { port: Number(port || 8018) }).then(({ url }) => {
    console.log(`Pelmora is served at ${url}  (open it in a browser; Ctrl+C stops the server)`);
  }, (error) => {
    console.error(`cannot serve ${folder}: ${error.message}`);
    process.exit(1);
  });
}
