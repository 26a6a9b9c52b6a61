// A small static server for the browser build: the right types for .wasm and .data, gzip for
// whoever asks (as any real host would send them), and no caching, so a rebuilt page is what
// loads. Used by `make serve-web` and by the page's tests.
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".svg": "image/svg+xml",
  ".png": "image/png",
};

/// Serves `root` on `host`:`port` (0: any free port); resolves to the listening server.
export function serve(root, host, port) {
  const base = path.resolve(root);
  const cache = new Map();  // file -> gzipped bytes, made once per file and modification time
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://localhost");
    let file = path.normalize(path.join(base, decodeURIComponent(url.pathname)));
    if (!file.startsWith(base)) {
      res.writeHead(403).end();
      return;
    }
    if (file.endsWith(path.sep)) file = path.join(file, "index.html");
    fs.stat(file, (err, stat) => {
      if (err || !stat.isFile()) {
        res.writeHead(404, { "Content-Type": "text/plain" }).end("not found");
        return;
      }
      const headers = { "Content-Type": kTypes[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-store" };
      const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      if (!gzip) {
        res.writeHead(200, { ...headers, "Content-Length": stat.size });
        fs.createReadStream(file).pipe(res);
        return;
      }
      const key = file + "@" + stat.mtimeMs;
      if (!cache.has(key)) cache.set(key, zlib.gzipSync(fs.readFileSync(file), { level: 9 }));
      const body = cache.get(key);
      res.writeHead(200, { ...headers, "Content-Encoding": "gzip", "Content-Length": body.length, Vary: "Accept-Encoding" });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, host, () => resolve(server));
  });
}
