// The browser edition's figures, measured in Debian's Chromium on a local server
// (not a test: it prints what it measured).
//   node bench/web/figures.mjs [sizes] [first-frame] [key] [idle] [patch]
// Sizes of chromaforger.wasm and chromaforger.js (raw and gzipped), the first
// frame after navigation, key press to canvas update, main-thread time while the
// editor idles, and an 8 MiB patch in the page.
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { gzipSync } from "node:zlib";

import { EditorPage, openBrowser } from "../../tests/browser/support/editor_page.mjs";
import { patch, patternRom } from "../../tests/browser/support/scripts.mjs";
import { kSite } from "../../tests/browser/support/site.mjs";

const kNavigations = 10;
const kKeys = 100;
const kIdleSeconds = 10;
const kPatchRuns = 5;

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

// performance.now() counts from the navigation's start.
async function firstFrames(session) {
  const visits = [];
  const reloads = [];
  for (let i = 0; i < kNavigations; i++) {
    const editor = await EditorPage.open(session);
    visits.push(await editor.page.evaluate(() => window.chromaforger.firstFrameTime));
    await editor.saved();
    await editor.reload();
    reloads.push(await editor.page.evaluate(() => window.chromaforger.firstFrameTime));
    await editor.close();
  }
  console.log(`first frame after navigation, first visit: ${summary(visits, "ms")}`);
  console.log(`first frame after navigation, later visits: ${summary(reloads, "ms")}`);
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

// The main thread's task time over some seconds with the editor waiting for input.
async function idleTime(session) {
  const editor = await EditorPage.open(session);
  // The start-up's last work (the new folder's store, the first paints) is over.
  await editor.saved();
  await new Promise((done) => setTimeout(done, 1000));
  const cdp = await editor.context.newCDPSession(editor.page);
  await cdp.send("Performance.enable");
  const taskTime = async () => {
    const { metrics } = await cdp.send("Performance.getMetrics");
    return metrics.find((metric) => metric.name === "TaskDuration").value;
  };
  const [start, startTime] = [await taskTime(), Date.now()];
  await new Promise((done) => setTimeout(done, kIdleSeconds * 1000));
  const [end, endTime] = [await taskTime(), Date.now()];
  const share = (100 * (end - start)) / ((endTime - startTime) / 1000);
  console.log(`main thread busy while the editor idles: ${share.toFixed(3)} % over ${kIdleSeconds} s`);
  await editor.close();
}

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
  sizes, "first-frame": firstFrames, key: keyToFrame, idle: idleTime, patch: bigPatch,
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
