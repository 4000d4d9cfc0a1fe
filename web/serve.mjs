// A small static file server for the browser edition, on 127.0.0.1 only.
//   node web/serve.mjs FOLDER [PORT]
// Serves FOLDER (the built page) on PORT (8080; 0 picks a free one) until it is
// stopped. Tests and benchmarks import startServer and close it themselves.
import { createReadStream } from "node:fs";
import { stat } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const kTypes = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

// The file a request path names inside `root`, or null for a path that leaves it.
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return null;
  }
  if (path.endsWith("/")) path += "index.html";
  const file = normalize(join(root, path));
  return file === root || file.startsWith(root + sep) ? file : null;
}

async function answer(root, request, response) {
  const file = fileFor(root, request.url);
  const info = file && (await stat(file).catch(() => null));
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
  } else if (!info || !info.isFile()) {
    response.writeHead(404, { "Content-Type": "text/plain" }).end("Not found\n");
  } else {
    response.writeHead(200, {
      "Content-Type": kTypes[extname(file).toLowerCase()] || "application/octet-stream",
      "Content-Length": info.size,
      "Cache-Control": "no-cache",
    });
    if (request.method === "HEAD") response.end();
    else createReadStream(file).pipe(response);
  }
}

// Starts serving `folder`; resolves to the server and its address once it listens.
export function startServer(folder, port = 0) {
  const root = resolve(folder);
  const server = createServer((request, response) => {
    answer(root, request, response).catch(() => response.destroy());
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => {
      done({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = "8080"] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: node web/serve.mjs FOLDER [PORT]");
    process.exit(2);
  }
  const { url } = await startServer(folder, Number(port));
  console.log(`Chromaforger in the browser: ${url} (Ctrl+C stops the server)`);
}
