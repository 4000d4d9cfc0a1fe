// The browser edition's figures, measured in Debian's Chromium on a local server
// (not a test: it prints what it measured).
//   node bench/web/figures.mjs [sizes] [visits] [visit-after-away] [key] [idle] [patch]
//     [preview-bytes] [preview-start] [preview-busy] [preview-edit] [preview-edit-shades]
// Sizes of chromaforger.wasm and chromaforger.js (raw and gzipped), the bytes
// moved and the first frame after navigation on a first and a later visit (also in
// a browser that runs no service worker), key press to canvas update, main-thread
// time while the editor idles, an 8 MiB patch in the page, and for the live
// preview: the bytes the page moves with and without it, its first game frame
// after it opens, the main thread's share while the game runs, and a colour
// entry's last Enter to the first game frame in the new colour, without the shades
// hook and with it.
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { EditorPage, openBrowser } from "../../tests/browser/support/editor_page.mjs";
import { framesAfter, kSpritesRom } from "../../tests/browser/support/preview_page.mjs";
import { editColor, patch, patternRom } from "../../tests/browser/support/scripts.mjs";
import { bundledFiles, kSite } from "../../tests/browser/support/site.mjs";

const kNavigations = 10;
const kKeys = 100;
const kIdleSeconds = 10;
const kPatchRuns = 5;
const kPreviewRuns = 10;
const kEdits = 15;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function summary(values, unit, digits = 1) {
  const f = (value) => value.toFixed(digits);
  return `median ${f(median(values))} ${unit} (${f(Math.min(...values))}-${f(Math.max(...values))}, ${values.length} runs)`;
}

async function sizes() {
  for (const name of ["chromaforger.wasm", "chromaforger.js"]) {
    const bytes = await readFile(join(kSite, name));
    console.log(`${name}: ${(bytes.length / 1024).toFixed(0)} KB, ${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KB gzipped`);
  }
}

// The bodies the server sends, counted as it sends them: a file answered 304
// moves none.
function countBodies(server) {
  const counter = { bytes: 0 };
  server.on("request", (request, response) => {
    response.on("finish", () => {
      if (request.method === "GET") counter.bytes += Number(response.getHeader("Content-Length") || 0);
    });
  });
  return counter;
}

// What a visit moved, headers included, as the browser counts it, and when it
// drew its first frame (performance.now() counts from the navigation's start).
function visitFigures(page) {
  return page.evaluate(() => {
    const entries = [...performance.getEntriesByType("navigation"), ...performance.getEntriesByType("resource")];
    const total = entries.reduce((sum, entry) => sum + entry.transferSize, 0);
    return { firstFrame: window.chromaforger.firstFrameTime, total };
  });
}

// A first visit in a new browser context, then a later one in a new page of the
// same context, as a user comes back: the HTTP cache, IndexedDB and the service
// worker's copies are kept (it has taken over, as it has by the time a user comes
// back). The same in a browser that runs no service worker.
async function visits(session) {
  const bodies = countBodies(session.server);
  const figures = {};
  const visit = async (name, editor) => {
    const before = bodies.bytes;
    await editor.load();
    (figures[name] ||= []).push({ ...(await visitFigures(editor.page)), body: bodies.bytes - before });
    await editor.saved();
  };
  for (let i = 0; i < kNavigations; i++) {
    for (const withoutServiceWorker of [false, true]) {
      const browser = withoutServiceWorker ? ", no service worker" : "";
      const editor = await EditorPage.open(session, { load: false, withoutServiceWorker });
      await visit(`first visit${browser}`, editor);
      if (!withoutServiceWorker) await editor.offline();
      await editor.page.close();
      editor.page = await editor.context.newPage();
      await visit(`later visit${browser}`, editor);
      await editor.close();
    }
  }
  for (const [name, runs] of Object.entries(figures)) {
    console.log(`${name}: first frame after navigation ${summary(runs.map((f) => f.firstFrame), "ms")}`);
    const bytes = (key) => {
      const values = runs.map((f) => f[key]);
      return values.every((value) => value === values[0]) ? `${values[0]} bytes` : summary(values, "bytes", 0);
    };
    console.log(`${name}: bytes moved in bodies ${bytes("body")}; with headers ${bytes("total")}`);
  }
}

// A later visit as a user makes it some time after the first: by then the browser
// has stopped the idle service worker (after 30 s) and the compiled program lives
// only in its code cache. The contexts wait their time side by side.
const kAwayRuns = 3;
const kAwayMs = 40000;
async function visitAfterAway(session) {
  const editors = [];
  for (let i = 0; i < kAwayRuns; i++) {
    const editor = await EditorPage.open(session);
    await editor.offline();
    await editor.saved();
    await editor.page.close();
    editors.push(editor);
  }
  await new Promise((resolve) => setTimeout(resolve, kAwayMs));
  const frames = [];
  for (const editor of editors) {
    editor.page = await editor.context.newPage();
    await editor.load();
    frames.push((await visitFigures(editor.page)).firstFrame);
    await editor.close();
  }
  console.log(`later visit ${kAwayMs / 1000} s after the first: first frame after navigation ${summary(frames, "ms")}`);
}

// From the key event's time stamp to the frame drawn after it, in the ROM name field.
async function keyToFrame(session) {
  const editor = await EditorPage.open(session);
  await editor.page.evaluate(() => {
    window.addEventListener("keydown", (event) => { window.keyTime = event.timeStamp; }, true);
  });
  await editor.play("type P\n");
  const latencies = [];
  for (let i = 0; i < kKeys; i++) {
    await editor.page.keyboard.press(i % 2 === 0 ? "a" : "Backspace");
    await editor.idle();
    latencies.push(await editor.page.evaluate(() => window.chromaforger.lastFrameTime - window.keyTime));
  }
  console.log(`key press to canvas update: ${summary(latencies, "ms", 2)}`);
  await editor.close();
}

// The main thread's task time over some seconds of `editor`, as a share.
async function mainThreadShare(editor) {
  const cdp = await editor.context.newCDPSession(editor.page);
  await cdp.send("Performance.enable");
  const taskTime = async () => {
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((metric) => metric.name === "TaskDuration").value;
  };
  const [start, startTime] = [await taskTime(), Date.now()];
  await new Promise((done) => setTimeout(done, kIdleSeconds * 1000));
  const [end, endTime] = [await taskTime(), Date.now()];
  return (100 * (end - start)) / ((endTime - startTime) / 1000);
}

// The main thread's task time over some seconds with the editor waiting for input.
async function idleTime(session) {
  const editor = await EditorPage.open(session);
  // The start-up's last work (the new folder's store, the first paints) is over.
  await editor.saved();
  await new Promise((done) => setTimeout(done, 1000));
  const share = await mainThreadShare(editor);
  console.log(`main thread busy while the editor idles: ${share.toFixed(3)} % over ${kIdleSeconds} s`);
  await editor.close();
}

// The bytes the network moved for a page opened with `query`, once `settled` in it.
async function bytesMoved(session, query, settled) {
  const editor = await EditorPage.open(session);
  const cdp = await editor.context.newCDPSession(editor.page);
  await cdp.send("Network.enable");
  await cdp.send("Network.setCacheDisabled", { cacheDisabled: true });
  await cdp.send("Network.setBypassServiceWorker", { bypass: true });
  let total = 0;
  cdp.on("Network.loadingFinished", (event) => { total += event.encodedDataLength; });
  await editor.page.goto(`${editor.url}${query}`);
  await editor.page.evaluate(settled);
  await editor.saved();
  await editor.close();
  return total;
}

async function previewBytes(session) {
  const without = await bytesMoved(session, "", () => window.chromaforger.ready);
  const withPreview = await bytesMoved(session, "?rom=DEMO.GB", () => window.chromaforger.previewReady);
  const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KB`;
  console.log(`bytes moved by the page, without a ROM: ${kb(without)}; with the preview of DEMO.GB: ${kb(withPreview)}`);
  for (const name of ["mgba.wasm", "mgba.js"]) {
    const bytes = await readFile(join(kSite, name));
    console.log(`${name}: ${(bytes.length / 1024).toFixed(0)} KB, ${(gzipSync(bytes, { level: 9 }).length / 1024).toFixed(0)} KB gzipped`);
  }
}

// From openPreview to its first game frame, in a page whose editor is up; the core's
// files come from the server each time (a new context: no cache).
async function previewStart(session) {
  const demo = (await bundledFiles())["DEMO.GB"].toString("base64");
  const times = [];
  for (let i = 0; i < kPreviewRuns; i++) {
    const editor = await EditorPage.open(session);
    times.push(await editor.page.evaluate(async (rom) => {
      const start = performance.now();
      window.chromaforger.openPreview("DEMO.GB", Uint8Array.from(atob(rom), (c) => c.charCodeAt(0)));
      await window.chromaforger.previewReady;
      return performance.now() - start;
    }, demo));
    await editor.close();
  }
  console.log(`first game frame after the preview opens: ${summary(times, "ms")}`);
}

async function previewBusy(session) {
  const editor = await EditorPage.open(session, { query: "?rom=DEMO.GB" });
  await editor.page.evaluate(() => window.chromaforger.previewReady);
  await editor.saved();
  await new Promise((done) => setTimeout(done, 1000));
  const share = await mainThreadShare(editor);
  console.log(`main thread busy while the game runs beside the idle editor: ${share.toFixed(1)} % over ${kIdleSeconds} s`);
  await editor.close();
}

// From the keydown of a colour entry's last Enter (BG 0 colour 1) to the first frame
// drawn on the preview canvas that shows the new colour at (x, y) of the game `open`
// starts: the demo's second band; with the shades hook, the sprites game's band of
// colour 2, which its BGP maps onto colour 1 (the hook's colours reach the core's ROM at
// the end of the next frame, and the palettes follow there).
async function previewEdit(session, { open, x, y, label }) {
  const editor = await open(session);
  await editor.page.evaluate(({ x, y }) => {
    window.addEventListener("keydown", (event) => { window.keyTime = event.timeStamp; }, true);
    const context = document.getElementById("preview").getContext("2d");
    const draw = context.drawImage;
    context.drawImage = function (...args) {
      draw.apply(this, args);
      const [red] = context.getImageData(x, y, 1, 1).data;
      if (red !== window.bandRed) {
        window.bandRed = red;
        window.bandTime = performance.now();
      }
    };
    return window.chromaforger.previewReady;
  }, { x, y });
  const times = [];
  for (let i = 0; i < kEdits; i++) {
    const red = i % 2 === 0 ? 31 : 15;
    await editor.play(editColor(0, 1, [red, 15, 15]));
    await editor.page.waitForFunction((want) => window.bandRed === want, (red << 3) | (red >> 2));
    times.push(await editor.page.evaluate(() => window.bandTime - window.keyTime));
  }
  console.log(`colour entry's last Enter to the preview's frame in the new colour${label}: ${summary(times, "ms")}`);
  await editor.close();
}

const kDemoEdit = {
  open: (session) => EditorPage.open(session, { query: "?rom=DEMO.GB" }), x: 50, y: 70, label: "",
};
const kShadesEdit = {
  open: async (session) => {
    const editor = await EditorPage.open(session);
    const rom = (await readFile(kSpritesRom)).toString("base64");
    await editor.page.evaluate((text) => {
      window.chromaforger.openPreview("SPRITES.GB", Uint8Array.from(atob(text), (c) => c.charCodeAt(0)), true);
    }, rom);
    // Once its sprites stand still, none over the pixel.
    await framesAfter(editor.page, 0, 90);
    return editor;
  },
  x: 115, y: 80, label: " with the shades hook",
};

// From the Enter that ends the ROM name to the frame after the patch. The patch's
// flush stores the ROM in IndexedDB before it returns; a browser without
// IndexedDB gives the patch alone.
async function bigPatch(session) {
  const rom = patternRom(8 * 1024 * 1024);
  for (const withoutIndexedDB of [false, true]) {
    const times = [];
    for (let i = 0; i < kPatchRuns; i++) {
      const editor = await EditorPage.open(session, { withoutIndexedDB });
      await editor.upload({ "BIG.GB": rom });
      await editor.page.evaluate(() => {
        window.addEventListener("keydown", (event) => { window.keyTime = event.timeStamp; }, true);
      });
      await editor.play(patch("big"));
      times.push(await editor.page.evaluate(() => window.chromaforger.lastFrameTime - window.keyTime));
      await editor.close();
    }
    const what = withoutIndexedDB ? "in memory" : "stored in IndexedDB by its flush";
    console.log(`8 MiB patch in the page, ${what}, Enter to the frame after it: ${summary(times, "ms")}`);
  }
}

const kFigures = {
  sizes, visits, "visit-after-away": visitAfterAway, key: keyToFrame, idle: idleTime, patch: bigPatch,
  "preview-bytes": previewBytes, "preview-start": previewStart, "preview-busy": previewBusy,
  "preview-edit": (session) => previewEdit(session, kDemoEdit),
  "preview-edit-shades": (session) => previewEdit(session, kShadesEdit),
};
const chosen = process.argv.length > 2 ? process.argv.slice(2) : Object.keys(kFigures);
const unknown = chosen.filter((name) => !(name in kFigures));
if (unknown.length > 0) {
  console.error(`unknown figures: ${unknown.join(" ")}; known: ${Object.keys(kFigures).join(" ")}`);
  process.exit(2);
}
const session = await openBrowser();
try {
  for (const name of chosen) await kFigures[name](session);
} finally {
  await session.close();
}
