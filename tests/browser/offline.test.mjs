// The page's service worker: a later visit comes from its copies, also with the
// server stopped, and a changed site reaches the page on the visit after the one
// that finds the change.
import assert from "node:assert/strict";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { bundledFiles, kRepository, kSite } from "./support/site.mjs";
import { finishSite } from "../../web/finish_site.mjs";

let scratch;
before(async () => {
  scratch = await mkdtemp(join(tmpdir(), "chromaforger-offline-"));
});
after(() => rm(scratch, { recursive: true, force: true }));

// The paths the server is asked for from now on.
function watchServer(server) {
  const paths = [];
  server.on("request", (request) => paths.push(new URL(request.url, "http://localhost").pathname));
  return paths;
}

async function stopServer(server) {
  const closed = new Promise((done) => server.close(done));
  server.closeAllConnections();
  await closed;
}

// What the page shows of itself once it waits for input.
function pageState(editor) {
  return editor.page.evaluate(() => ({
    isolated: crossOriginIsolated,
    controlled: Boolean(navigator.serviceWorker.controller),
    shown: window.chromaforger.firstFrameTime !== null,
  }));
}

test("a later visit comes from the service worker's copies, and with the server stopped the editor still starts", async (t) => {
  const session = await openBrowser();
  t.after(() => session.close());
  const editor = await EditorPage.open(session);
  t.after(() => editor.close());
  await editor.offline();
  await editor.saved();

  const asked = watchServer(session.server);
  await editor.revisit();
  assert.deepEqual(await pageState(editor), { isolated: true, controlled: true, shown: true });
  // Chromium answers the page and its files by the worker's routes, without its script.
  const sources = await editor.page.evaluate(() =>
    [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")].map(
      (entry) => [new URL(entry.name).pathname, entry.workerMatchedSourceType],
    ),
  );
  assert.deepEqual(Object.fromEntries(sources), {
    "/": "cache",
    "/chromaforger.js": "cache",
    "/page.js": "cache",
    "/chromaforger.wasm": "cache",
  });
  // At most the browser's check of the worker itself reaches the server.
  assert.deepEqual(asked.filter((path) => path !== "/service_worker.js"), []);

  await stopServer(session.server);
  await editor.revisit();
  assert.deepEqual(await pageState(editor), { isolated: true, controlled: true, shown: true });
  assert.deepEqual(await editor.listedFiles(), Object.keys(await bundledFiles()).sort());
  assert.deepEqual(editor.errors, []);
});

test("a changed file reaches the page on the visit after the one that finds the change", async (t) => {
  const site = join(scratch, "site");
  await cp(kSite, site, { recursive: true });
  const session = await openBrowser({}, site);
  t.after(() => session.close());
  const editor = await EditorPage.open(session);
  t.after(() => editor.close());
  await editor.offline();
  await editor.saved();
  const mark = () =>
    editor.page.evaluate(() => getComputedStyle(document.documentElement).getPropertyValue("--site-mark").trim());
  assert.equal(await mark(), "");

  // A rebuilt site: the build writes a new worker beside the changed file.
  const page = join(site, "index.html");
  await writeFile(page, (await readFile(page, "utf8")).replace("</style>", ":root { --site-mark: 2; }\n</style>"));
  await finishSite(join(kRepository, "web", "service_worker.js"), site);

  await editor.revisit();
  assert.equal(await mark(), "", "this visit still comes from the copies it finds");
  // The browser checks the worker a moment after each visit; asked for that check,
  // the test waits until the new worker, with the new copies, has taken over.
  await editor.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    await registration.update();
    const worker = registration.installing || registration.waiting;
    if (!worker) return;
    await new Promise((done) => {
      worker.addEventListener("statechange", () => worker.state === "activated" && done());
    });
  });
  await editor.revisit();
  assert.equal(await mark(), "2");
  assert.equal(await editor.page.evaluate(async () => (await caches.keys()).length), 1, "the old copies are gone");
  assert.deepEqual(editor.errors, []);
});
