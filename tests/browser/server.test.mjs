// The page's local server (web/serve.mjs) and scripts/web.sh that starts it:
// only what lies inside the folder, refusals that leave it serving, validators
// and compressed forms, the cross-origin isolation headers, and the port.
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { randomBytes } from "node:crypto";
import { once } from "node:events";
import { chmod, copyFile, mkdir, mkdtemp, rm, symlink, utimes, writeFile } from "node:fs/promises";
import { request } from "node:http";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { brotliDecompressSync, gunzipSync } from "node:zlib";

import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { kRepository } from "./support/site.mjs";
import { startServer } from "../../web/serve.mjs";

const kServe = join(kRepository, "web", "serve.mjs");

let scratch;
let site;
before(async () => {
  scratch = await mkdtemp(join(tmpdir(), "chromaforger-serve-"));
  // The server may run as another user, who must reach the files.
  await chmod(scratch, 0o755);
  site = await makeSite();
});
after(() => rm(scratch, { recursive: true, force: true }));

// A program file that shrinks well, as the built one does.
function programBytes(seed = 0) {
  return Buffer.from(Array.from({ length: 40000 }, (_, i) => ((i % 251) * 7 + seed) & 0xff));
}

// A folder to serve, with its traps: a file nobody may read, a folder nobody may
// enter, symlinks out of it and within it, a FIFO.
async function makeSite() {
  const site = join(scratch, "site");
  await mkdir(join(site, "sub"), { recursive: true });
  await writeFile(join(site, "index.html"), "<!doctype html><title>t</title>\n");
  await writeFile(join(site, "app.wasm"), programBytes());
  await writeFile(join(site, "noise.js"), randomBytes(4096));
  await writeFile(join(site, "secret.txt"), "not for you\n");
  await chmod(join(site, "secret.txt"), 0o000);
  await mkdir(join(site, "locked"), { mode: 0o700 });
  await writeFile(join(site, "locked", "file.txt"), "locked\n");
  await writeFile(join(scratch, "outside.txt"), "outside\n");
  await symlink("/etc", join(site, "linkdir"));
  await symlink(join(scratch, "outside.txt"), join(site, "outside.txt"));
  await symlink("index.html", join(site, "inside.html"));
  execFileSync("mkfifo", [join(site, "fifo")]);
  return site;
}

// One request; resolves to its status, headers and body as sent.
function get(url, path, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    const asked = request(new URL(path, url), { method, headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    asked.on("error", reject);
    asked.end();
  });
}

// Reads `stream` until `pattern` shows; resolves to its match.
async function waitForLine(stream, pattern) {
  let text = "";
  for await (const chunk of stream) {
    text += chunk;
    const found = text.match(pattern);
    if (found) return found;
  }
  throw new Error(`ended without ${pattern}: ${text}`);
}

// A server that never says it listens fails the test instead of holding it.
const kStartDeadline = { timeout: 20000 };

// A user the files' modes apply to: root reads everything.
const kAsNobody = process.getuid() === 0 ? { uid: 65534, gid: 65534 } : {};

test("the server answers 403/404 for what it cannot or must not serve, and goes on serving", kStartDeadline, async (t) => {
  const child = spawn(process.execPath, [kServe, site, "0"], { ...kAsNobody, stdio: ["ignore", "pipe", "inherit"] });
  t.after(() => child.kill());
  const [url] = await waitForLine(child.stdout, /http:\S+\//);
  const cases = [
    { path: "/secret.txt", status: 403, why: "a file it cannot read" },
    { path: "/locked/file.txt", status: 403, why: "a folder it cannot enter" },
    { path: "/linkdir/passwd", status: 404, why: "a symlinked folder outside" },
    { path: "/outside.txt", status: 404, why: "a symlinked file outside" },
    { path: "/..%2f..%2foutside.txt", status: 404, why: "an escaped climb out" },
    { path: "/fifo", status: 404, why: "a FIFO" },
    { path: "/sub/", status: 404, why: "a folder without index.html" },
    { path: "/missing.html", status: 404, why: "a missing file" },
    { path: "/inside.html", status: 200, why: "a symlink to a file inside" },
  ];
  for (const { path, status, why } of cases) {
    const answer = await get(url, path);
    assert.equal(answer.status, status, `${why}: ${path}`);
    assert.ok(!answer.body.includes("root:"), `${why}: nothing of /etc/passwd`);
    const page = await get(url, "/");
    assert.equal(page.status, 200, `still serving after ${why}`);
    assert.match(page.body.toString(), /<title>t<\/title>/);
  }
});

test("program and text files go out compressed as the browser takes them, and unchanged ones as 304", async (t) => {
  const { server, url } = await startServer(site);
  t.after(() => server.close());
  const file = join(site, "app.wasm");
  const unpack = { br: brotliDecompressSync, gzip: gunzipSync, undefined: (bytes) => bytes };
  const cases = [
    { accept: "gzip, deflate, br", encoding: "br" },
    { accept: "gzip, deflate", encoding: "gzip" },
    { accept: "br;q=0, gzip", encoding: "gzip" },
    { accept: "", encoding: undefined },
  ];
  for (const seed of [0, 1]) {
    if (seed > 0) {
      // A rebuilt file: new bytes, of the same size, at a later time.
      await writeFile(file, programBytes(seed));
      await utimes(file, new Date(), new Date(Date.now() + 5000));
    }
    for (const { accept, encoding } of cases) {
      const answer = await get(url, "/app.wasm", { "Accept-Encoding": accept });
      assert.equal(answer.status, 200, accept);
      assert.equal(answer.headers["content-type"], "application/wasm");
      assert.equal(answer.headers["content-encoding"], encoding, accept);
      assert.equal(answer.headers.vary, "Accept-Encoding");
      assert.equal(answer.headers["cache-control"], "no-cache");
      assert.ok(unpack[encoding](answer.body).equals(programBytes(seed)), `the file's bytes, ${accept}`);
      assert.ok(answer.body.length < 40000 || !encoding, "smaller when compressed");
      for (const validator of [
        { "If-None-Match": answer.headers.etag },
        { "If-Modified-Since": answer.headers["last-modified"] },
      ]) {
        const again = await get(url, "/app.wasm", { "Accept-Encoding": accept, ...validator });
        assert.equal(again.status, 304, JSON.stringify(validator));
        assert.equal(again.body.length, 0);
        assert.equal(again.headers.etag, answer.headers.etag);
      }
    }
  }
  const stale = await get(url, "/app.wasm", { "If-None-Match": '"1-1"' });
  assert.equal(stale.status, 200, "another tag gets the file");
  const noise = await get(url, "/noise.js", { "Accept-Encoding": "gzip, br" });
  assert.equal(noise.headers["content-encoding"], undefined, "bytes that do not shrink go as they are");
  assert.equal(noise.body.length, 4096);
});

test("every answer carries the cross-origin isolation headers unless they are turned off", async () => {
  for (const isolation of [true, false]) {
    const { server, url } = await startServer(site, { isolation });
    for (const path of ["/", "/missing.html"]) {
      const { headers } = await get(url, path);
      assert.equal(headers["cross-origin-opener-policy"], isolation ? "same-origin" : undefined, path);
      assert.equal(headers["cross-origin-embedder-policy"], isolation ? "require-corp" : undefined, path);
    }
    await new Promise((done) => server.close(done));
  }
});

// scripts/web.sh in a copy of the project whose install and build steps do nothing.
async function webScriptCopy() {
  const copy = join(scratch, "project");
  await mkdir(join(copy, "scripts"), { recursive: true });
  await mkdir(join(copy, "web"));
  await mkdir(join(copy, "build-web", "site"), { recursive: true });
  await copyFile(join(kRepository, "scripts", "web.sh"), join(copy, "scripts", "web.sh"));
  await copyFile(kServe, join(copy, "web", "serve.mjs"));
  for (const step of ["install-deps.sh", "build-web.sh"]) await writeFile(join(copy, "scripts", step), "");
  await writeFile(join(copy, "build-web", "site", "index.html"), "<!doctype html><title>web.sh</title>\n");
  return join(copy, "scripts", "web.sh");
}

async function freePort() {
  const probe = createServer().listen(0, "127.0.0.1");
  await once(probe, "listening");
  const { port } = probe.address();
  probe.close();
  return port;
}

test("scripts/web.sh serves on PORT and says plainly when that port is in use", kStartDeadline, async (t) => {
  const script = await webScriptCopy();
  const port = await freePort();
  const run = () => spawn("bash", [script], { env: { ...process.env, PORT: String(port) }, stdio: ["ignore", "pipe", "pipe"] });

  const serving = run();
  t.after(() => serving.kill());
  await waitForLine(serving.stdout, new RegExp(`http://127\\.0\\.0\\.1:${port}/`));
  assert.match((await get(`http://127.0.0.1:${port}/`, "/")).body.toString(), /<title>web\.sh<\/title>/);

  const second = run();
  let text = "";
  second.stderr.on("data", (chunk) => {
    text += chunk;
  });
  const [code] = await once(second, "close");
  assert.equal(code, 1);
  assert.match(text, new RegExp(`^Port ${port} on 127\\.0\\.0\\.1 is in use`, "m"));
  assert.doesNotMatch(text, /at .*\(node:/, "no stack trace");
});

test("in Chromium the page is cross-origin isolated, and without a service worker a later visit answers every file with a 304", async (t) => {
  const session = await openBrowser();
  t.after(() => session.close());
  const editor = await EditorPage.open(session, { withoutServiceWorker: true });
  t.after(() => editor.close());
  assert.equal(await editor.page.evaluate(() => crossOriginIsolated), true);
  await assert.rejects(editor.offline(), /no service worker/);
  await editor.saved();

  // The browser reports a revalidated file as the 200 it keeps: the server tells.
  const statuses = {};
  session.server.on("request", (asked, answer) => {
    answer.on("finish", () => {
      statuses[asked.url] = answer.statusCode;
    });
  });
  const warnings = [];
  editor.context.on("console", (message) => warnings.push(message.text()));
  await editor.revisit();
  assert.deepEqual(statuses, Object.fromEntries(
    // The folder is stored by now: its new files (folder.json) are not asked for.
    ["/", "/chromaforger.wasm", "/chromaforger.js", "/page.js"].map((name) => [name, 304]),
  ));
  assert.ok(!warnings.some((text) => /streaming compile failed/.test(text)), warnings.join("\n"));
  assert.deepEqual(editor.errors, []);
});
