// A small static file server for the browser edition, on 127.0.0.1 only.
//   node web/serve.mjs [--no-isolation] FOLDER [PORT]
// Serves FOLDER (the built page) on PORT (8080; 0 picks a free one) until it is
// stopped. Tests and benchmarks import startServer and close it themselves.
//
// Only files that really lie inside FOLDER are served: a symlink is followed to
// its target, which must be inside too. Every answer carries validators (ETag,
// Last-Modified) and asks the browser to check them on each use, so that an
// unchanged file costs a 304 without a body. Text and program files go out
// compressed (brotli or gzip, as the browser takes them), compressed once and
// kept in memory until the file changes. The page is cross-origin isolated
// (COOP/COEP), which SharedArrayBuffer needs; --no-isolation leaves that off.
import { constants } from "node:fs";
import { open, realpath } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { pipeline } from "node:stream/promises";
import { promisify } from "node:util";
import { brotliCompress, constants as zlib, gzip } from "node:zlib";

// Content types; `packed` marks the ones that shrink when compressed.
const kTypes = {
  ".html": { type: "text/html; charset=utf-8", packed: true },
  ".js": { type: "text/javascript; charset=utf-8", packed: true },
  ".mjs": { type: "text/javascript; charset=utf-8", packed: true },
  ".css": { type: "text/css; charset=utf-8", packed: true },
  ".json": { type: "application/json; charset=utf-8", packed: true },
  ".wasm": { type: "application/wasm", packed: true },
  ".png": { type: "image/png", packed: false },
  // The bundled loader code and demo game: mostly zeros.
  ".dat": { type: "application/octet-stream", packed: true },
  ".gb": { type: "application/octet-stream", packed: true },
};
const kOtherType = { type: "application/octet-stream", packed: false };

// Larger files go out as they are, so the memory kept stays small.
const kLargestPacked = 8 * 1024 * 1024;

// Preferred first. Brotli's quality 9 is within 2 % of its best for the page's
// files at a tenth of the time, so a first request waits little.
const kEncodings = [
  {
    name: "br",
    pack: promisify(brotliCompress),
    options: { params: { [zlib.BROTLI_PARAM_QUALITY]: 9 } },
  },
  { name: "gzip", pack: promisify(gzip), options: { level: 9 } },
];

const kIsolation = {
  "Cross-Origin-Opener-Policy": "same-origin",
  "Cross-Origin-Embedder-Policy": "require-corp",
};

class Refusal extends Error {
  constructor(status, text) {
    super(text);
    this.status = status;
  }
}

function notFound() {
  return new Refusal(404, "Not found");
}

// The path a request names below the folder, or null for one that cannot be a file.
function requestPath(url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, "http://localhost").pathname);
  } catch {
    return null;
  }
  if (path.includes("\0")) return null;
  return path.endsWith("/") ? `${path}index.html` : path;
}

// Opens the file `path` names inside `root` (a real path), after every symlink
// on the way; refuses what lies outside, what is no regular file and what
// cannot be read.
async function openInside(root, path) {
  let real;
  try {
    real = await realpath(join(root, path));
  } catch (error) {
    throw error.code === "EACCES" ? new Refusal(403, "Forbidden") : notFound();
  }
  if (!real.startsWith(root.endsWith(sep) ? root : root + sep)) throw notFound();
  let handle;
  try {
    // O_NONBLOCK: a FIFO put in place of the file must not hold the server.
    handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    const info = await handle.stat();
    if (!info.isFile()) throw notFound();
    return { file: real, handle, info };
  } catch (error) {
    await handle?.close();
    if (error instanceof Refusal) throw error;
    throw error.code === "EACCES" || error.code === "EPERM" ? new Refusal(403, "Forbidden") : notFound();
  }
}

// The encodings the browser takes, by its Accept-Encoding.
function accepted(request) {
  const taken = new Set();
  for (const part of (request.headers["accept-encoding"] || "").split(",")) {
    const [name, ...parameters] = part.trim().toLowerCase().split(";");
    const quality = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    if (!quality || Number(quality.slice(2)) > 0) taken.add(name);
  }
  return taken;
}

// Compressed forms by file, made on the first request for them and kept while
// the file's modification time and size stay the same.
class PackedFiles {
  constructor() {
    this.byFile = new Map();
  }

  // The file's bytes in `encoding`, or null where compressing does not pay.
  async get(file, handle, info, encoding) {
    const key = `${info.mtimeMs}:${info.size}`;
    let entry = this.byFile.get(file);
    if (!entry || entry.key !== key) {
      entry = { key, bytes: handle.readFile(), forms: new Map() };
      this.byFile.set(file, entry);
    }
    if (!entry.forms.has(encoding.name)) {
      const form = entry.bytes.then(async (bytes) => {
        const packed = await encoding.pack(bytes, encoding.options);
        return packed.length < bytes.length ? packed : null;
      });
      entry.forms.set(encoding.name, form);
      // A failed read is not kept: the next request tries again.
      form.catch(() => this.byFile.get(file) === entry && this.byFile.delete(file));
    }
    return entry.forms.get(encoding.name);
  }
}

// Whether the browser's copy, named by its validators, is the file as it is.
function unchanged(request, tag, info) {
  const tags = request.headers["if-none-match"];
  if (tags !== undefined) {
    return tags.split(",").some((t) => t.trim() === "*" || t.trim().replace(/^W\//, "") === tag);
  }
  const since = Date.parse(request.headers["if-modified-since"] || "");
  return !Number.isNaN(since) && Math.floor(info.mtimeMs / 1000) * 1000 <= since;
}

async function send(packedFiles, request, response, { file, handle, info }) {
  const { type, packed } = kTypes[extname(file).toLowerCase()] || kOtherType;
  let encoding = null;
  let body = null;
  if (packed && info.size <= kLargestPacked) {
    const taken = accepted(request);
    for (const candidate of kEncodings.filter((e) => taken.has(e.name))) {
      body = await packedFiles.get(file, handle, info, candidate);
      if (body) {
        encoding = candidate.name;
        break;
      }
    }
  }
  // Each form has a tag of its own, as a cache keeps them apart.
  const tag = `"${Math.floor(info.mtimeMs).toString(16)}-${info.size.toString(16)}${encoding ? `-${encoding}` : ""}"`;
  const headers = {
    ETag: tag,
    "Last-Modified": info.mtime.toUTCString(),
    "Cache-Control": "no-cache",
    ...(packed && { Vary: "Accept-Encoding" }),
  };
  if (unchanged(request, tag, info)) {
    response.writeHead(304, headers).end();
    return;
  }
  headers["Content-Type"] = type;
  headers["Content-Length"] = body ? body.length : info.size;
  if (encoding) headers["Content-Encoding"] = encoding;
  response.writeHead(200, headers);
  if (request.method === "HEAD") {
    response.end();
  } else if (body) {
    response.end(body);
  } else {
    await pipeline(handle.createReadStream({ start: 0, autoClose: false }), response);
  }
}

async function answer(root, packedFiles, request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end();
    return;
  }
  let opened;
  try {
    const path = requestPath(request.url);
    if (path === null) throw notFound();
    opened = await openInside(root, path);
    await send(packedFiles, request, response, opened);
  } catch (error) {
    if (!(error instanceof Refusal)) throw error;
    response.writeHead(error.status, { "Content-Type": "text/plain" }).end(`${error.message}\n`);
  } finally {
    await opened?.handle.close();
  }
}

// Starts serving `folder`; resolves to the server and its address once it
// listens. `isolation: false` leaves out the cross-origin isolation headers.
export async function startServer(folder, { port = 0, isolation = true } = {}) {
  const root = await realpath(folder);
  const packedFiles = new PackedFiles();
  const server = createServer((request, response) => {
    if (isolation) for (const [name, value] of Object.entries(kIsolation)) response.setHeader(name, value);
    // A file that fails while it is sent ends that answer only.
    answer(root, packedFiles, request, response).catch(() => response.destroy());
  });
  await new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", done);
  });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

function usage(problem) {
  console.error(`${problem}\nusage: node web/serve.mjs [--no-isolation] FOLDER [PORT]`);
  process.exit(2);
}

async function main(args) {
  const isolation = !args.includes("--no-isolation");
  const [folder, portText = "8080", ...rest] = args.filter((arg) => arg !== "--no-isolation");
  if (!folder || rest.length > 0) usage("a folder to serve, and a port if not 8080");
  const port = Number(portText);
  if (!/^\d+$/.test(portText) || port > 65535) usage(`"${portText}" is not a port number (0-65535)`);
  try {
    const { url } = await startServer(folder, { port, isolation });
    console.log(`Chromaforger in the browser: ${url} (Ctrl+C stops the server)`);
  } catch (error) {
    if (error.code === "EADDRINUSE") {
      console.error(`Port ${port} on 127.0.0.1 is in use: stop what serves there, or pick another port (PORT=8090 bash scripts/web.sh).`);
    } else {
      console.error(`Cannot serve ${folder} on port ${port}: ${error.message}`);
    }
    process.exit(1);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) await main(process.argv.slice(2));
