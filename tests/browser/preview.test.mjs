// The live preview beside the page's editor against the desktop preview's own frames:
// the same picture from the first frame on, every colour entry in the running game at
// once, the game's keys only while its canvas has the focus, and a clear note where the
// page is served without cross-origin isolation.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import { runDriver } from "./support/driver.mjs";
import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import {
  colorAt, desktopFrame, differingPixels, framesAfter, framesFromNow, kJoypadRom, patchedRom,
  previewPicture,
} from "./support/preview_page.mjs";
import { editColor } from "./support/scripts.mjs";
import { bundledFiles, kRepository } from "./support/site.mjs";

// Palettes whose 64 colour words all differ, in the palette file's text form.
function distinctPalettes() {
  const lines = [];
  for (let palette = 0; palette < 16; palette++) {
    const name = palette < 8 ? `BG${palette}` : `SPR${palette - 8}`;
    const words = [0, 1, 2, 3].map((color) => (0x0421 * (palette * 4 + color) + 0x10) & 0x7fff);
    lines.push(`${name} ${words.map((w) => `$${w.toString(16).padStart(4, "0")}`).join(" ")}`);
  }
  return `${lines.join("\n")}\n`;
}

// Palette memory as the loader loads the table of the text above: BG then OBJ words.
function distinctPaletteMemory() {
  const bytes = [];
  for (let palette = 0; palette < 16; palette++) {
    for (let color = 0; color < 4; color++) {
      const word = (0x0421 * (palette * 4 + color) + 0x10) & 0x7fff;
      bytes.push(word & 0xff, word >> 8);
    }
  }
  return bytes;
}

function previewReady(editor) {
  return editor.page.evaluate(() => window.chromaforger.previewReady);
}

// The URLs the page asked for, from now on.
function watchRequests(page) {
  const urls = [];
  page.on("request", (request) => urls.push(new URL(request.url()).pathname));
  return urls;
}

// The preview's picture is the desktop's frame of the same number; with `slack`, one
// up to that many frames away: the core's thread runs the game and tells its frames to
// the page's thread, which reads the picture a moment later.
async function assertDesktopPicture(editor, rom, { slack = 0 } = {}) {
  const shown = await previewPicture(editor.page);
  const differences = [];
  for (let frame = Math.max(1, shown.frame - slack); frame <= shown.frame + slack; frame++) {
    differences.push(differingPixels(shown, await desktopFrame(rom, frame)));
  }
  const best = differences.reduce((a, b) => (b.length < a.length ? b : a));
  assert.deepEqual(best, [], `frame ${shown.frame}`);
  return shown;
}

// A page (no ROM in its address) whose preview runs the JOYPAD test game by openPreview.
async function openJoypad(session) {
  const joypad = await readFile(kJoypadRom);
  const editor = await EditorPage.open(session);
  await editor.page.evaluate((rom) => {
    window.chromaforger.openPreview("JOYPAD.GB", Uint8Array.from(atob(rom), (c) => c.charCodeAt(0)));
  }, joypad.toString("base64"));
  await previewReady(editor);
  return editor;
}

// The JOYPAD test game's slots: A's, and the one that lights once any button was down.
const kSlotA = [24, 48];
const kSlotSeen = [80, 128];

describe("served with cross-origin isolation", () => {
  let session;
  before(async () => {
    session = await openBrowser();
  });
  after(() => session.close());

  test("without a ROM the page loads nothing of the core and shows no preview", async () => {
    const editor = await EditorPage.open(session, { query: "" });
    const requests = watchRequests(editor.page);
    await editor.reload();
    assert.ok(!requests.some((path) => /mgba|preview/.test(path)), requests.join(" "));
    assert.equal(await editor.page.$eval("#game", (game) => game.hidden), true);
    // The About line and the site's notices name the core as npm installed it.
    const core = JSON.parse(await readFile(join(kRepository, "node_modules", "@thenick775", "mgba-wasm", "package.json"), "utf8"));
    const about = await editor.page.textContent("#about");
    assert.match(about, new RegExp(`${core.name} ${core.version} \\(mGBA, ${core.license};`));
    const notices = await (await fetch(new URL("NOTICES", session.url))).text();
    assert.ok(notices.includes(`${core.name} ${core.version}`), "NOTICES names the core's version");
    assert.ok(notices.includes(core.homepage) && notices.includes(`Licence:\n  ${core.license}`), "its source and licence");
    await editor.close();
  });

  test("the demo named in the address shows the desktop preview's picture from its first frame", async () => {
    const editor = await EditorPage.open(session, { query: "?rom=DEMO.GB" });
    await previewReady(editor);
    const demo = (await bundledFiles())["DEMO.GB"];
    const first = await assertDesktopPicture(editor, demo, { slack: 1 });
    assert.deepEqual([first.width, first.height], [160, 144]);
    await framesAfter(editor.page, 0, 120);
    await assertDesktopPicture(editor, demo);
    const title = await editor.page.textContent("#preview-title");
    assert.equal(title, "DEMO.GB preview - arrows, X A, Z B, Enter Start, Backspace Select, F5 restart, C colours");
    const box = await editor.page.$eval("#preview", (canvas) => [canvas.clientWidth, canvas.clientHeight]);
    assert.deepEqual(box.map((side) => side % 1), [0, 0]);
    assert.deepEqual([box[0] / 160, box[1] / 144].map(Number.isInteger), [true, true], "whole-pixel scale");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("a patched ROM runs with its own palettes, which the editor starts with", async () => {
    const patched = await patchedRom((await bundledFiles())["DEMO.GB"], distinctPalettes());
    const editor = await EditorPage.open(session);
    await editor.upload({ "COLOURS.GB": patched });
    await editor.page.goto(`${editor.url}?rom=COLOURS.GB`);
    await previewReady(editor);
    await assertDesktopPicture(editor, patched, { slack: 1 });
    await framesAfter(editor.page, 0, 30);
    await assertDesktopPicture(editor, patched);
    await editor.close();
  });

  test("the core's save state keeps palette memory where the page writes it", async () => {
    const patched = await patchedRom((await bundledFiles())["DEMO.GB"], distinctPalettes());
    const editor = await EditorPage.open(session);
    const found = await editor.page.evaluate(async ({ rom, memory }) => {
      const { kPaletteOffset, kPaletteBytes } = await import("./preview.mjs");
      const { default: createCore } = await import("./mgba.js");
      const core = await createCore({ canvas: document.createElement("canvas") });
      core.FS.mkdir("/data");
      core.FS.mount(core.FS.filesystems.MEMFS, {}, "/data");
      for (const folder of ["games", "saves", "states"]) core.FS.mkdir(`/data/${folder}`);
      core.FS.writeFile("/data/games/t.gb", Uint8Array.from(atob(rom), (c) => c.charCodeAt(0)));
      core.loadGame("/data/games/t.gb");
      await new Promise((resolve) => {
        let frames = 0;
        core.addCoreCallbacks({ videoFrameEndedCallback: () => ++frames === 10 && setTimeout(resolve) });
      });
      core.pauseGame();
      core.saveStateSlot(1, 0);
      const state = core.FS.readFile("/data/states/t.ss1");
      const at = [];
      for (let i = 0; i + memory.length <= state.length; i++) {
        if (memory.every((byte, k) => state[i + k] === byte)) at.push(i);
      }
      return { at, kPaletteOffset, kPaletteBytes };
    }, { rom: patched.toString("base64"), memory: distinctPaletteMemory() });
    assert.equal(found.kPaletteBytes, 128);
    assert.deepEqual(found.at, [found.kPaletteOffset], "the palette memory's one place in a state");
    await editor.close();
  });

  test("a colour entry reaches the running game within two frames, only in its pixels", async () => {
    const editor = await EditorPage.open(session, { query: "?rom=DEMO.GB" });
    await previewReady(editor);
    await framesAfter(editor.page, 0, 5);
    const before = await previewPicture(editor.page);
    // BG palette 0, colour 1: the second band of the demo.
    await editor.play(editColor(0, 1, [31, 0, 0]));
    await framesFromNow(editor.page, 2);
    const changed = await previewPicture(editor.page);
    // The desktop preview with the same palettes: the defaults, BG0 colour 1 red.
    const demo = (await bundledFiles())["DEMO.GB"];
    const recoloured = await desktopFrame(await patchedRom(demo, "BG0 $0000 $001F $5EF7 $7FFF\n"), changed.frame);
    assert.deepEqual(differingPixels(changed, recoloured), [], "the desktop's picture with the new colour");
    const band = differingPixels(before, recoloured);
    assert.equal(band.length, 40 * 144, "the second band, under no sprite");
    assert.deepEqual(differingPixels(before, changed), band, "only the pixels of that colour changed");
    assert.ok(changed.frame > before.frame, "the game ran on, no restart");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("the game keeps running through colour entries; F5 restarts it with the palettes; C shows the LCD's colours", async () => {
    const editor = await openJoypad(session);
    // A held for some frames, so that the game reads it.
    await editor.page.click("#preview");
    await editor.page.keyboard.down("x");
    await framesFromNow(editor.page, 3);
    await editor.page.keyboard.up("x");
    await framesFromNow(editor.page, 2);
    const lit = colorAt(await previewPicture(editor.page), ...kSlotSeen);
    assert.deepEqual(lit, [255, 255, 255], "the game saw a button: SPR0 colour 3");
    await editor.page.click("#screen");
    await editor.play(editColor(0, 1, [0, 31, 0]));
    await framesFromNow(editor.page, 2);
    const edited = await previewPicture(editor.page);
    assert.deepEqual(colorAt(edited, ...kSlotA), [0, 255, 0], "the slot shows the new colour 1");
    assert.deepEqual(colorAt(edited, ...kSlotSeen), lit, "the game went on: its memory of the press stays");

    await editor.page.click("#preview");
    await editor.page.keyboard.press("F5");
    const { frame } = await previewPicture(editor.page);
    assert.ok(frame < 3, `counted again from the restart (${frame})`);
    await framesAfter(editor.page, 0, 3);
    const restarted = await previewPicture(editor.page);
    assert.notDeepEqual(colorAt(restarted, ...kSlotSeen), lit, "the restart forgot the press");
    assert.deepEqual(colorAt(restarted, ...kSlotA), [0, 255, 0], "the palettes outlive the restart");

    await editor.page.keyboard.press("c");
    const corrected = await previewPicture(editor.page);
    // Pure green through the LCD formula: R = 4g, G = 24g, B = 4g, each capped at 960, / 4.
    assert.deepEqual(colorAt(corrected, ...kSlotA), [31, 186, 31], "the Color's LCD colour of pure green");
    await editor.close();
  });

  test("the game's keys reach it only while its canvas has the focus, and are let go with it", async () => {
    const editor = await openJoypad(session);
    const up = colorAt(await previewPicture(editor.page), ...kSlotA);
    const editorPicture = () => editor.page.$eval("#screen", (canvas) => canvas.toDataURL());
    const quiet = await editorPicture();

    // The editor has the focus: X is the editor's, Esc asks the quit question there.
    await editor.page.click("#screen");
    await editor.page.keyboard.down("x");
    await framesFromNow(editor.page, 3);
    assert.deepEqual(colorAt(await previewPicture(editor.page), ...kSlotA), up);
    await editor.page.keyboard.up("x");

    // The preview has it: X holds A down; Esc and the rest never reach the editor.
    await editor.page.click("#preview");
    await editor.page.keyboard.press("Escape");
    await editor.page.keyboard.down("x");
    await framesFromNow(editor.page, 3);
    assert.notDeepEqual(colorAt(await previewPicture(editor.page), ...kSlotA), up, "A is down");
    await editor.idle();
    assert.equal(await editorPicture(), quiet, "the editor saw no key");

    // The focus moves while X is held: A is let go.
    await editor.page.click("#screen");
    await framesFromNow(editor.page, 3);
    assert.deepEqual(colorAt(await previewPicture(editor.page), ...kSlotA), up, "A is up again");
    await editor.page.keyboard.up("x");
    await editor.page.keyboard.press("Escape");
    await editor.idle();
    assert.notEqual(await editorPicture(), quiet, "the editor asks its quit question");
    await editor.close();
  });
});

describe("served without cross-origin isolation", () => {
  let session;
  before(async () => {
    session = await openBrowser({ isolation: false });
  });
  after(() => session.close());

  test("the page says why the preview cannot run, loads no core, and the editor works", async () => {
    const script = editColor(0, 1, [31, 24, 8]);
    const expected = await runDriver(script, await bundledFiles());
    const editor = await EditorPage.open(session, { query: "?rom=DEMO.GB" });
    const requests = watchRequests(editor.page);
    await editor.reload();
    await assert.rejects(previewReady(editor));
    const note = await editor.page.textContent("#preview-note");
    assert.match(note, /Cross-Origin-Opener-Policy: same-origin/);
    assert.match(note, /The editor works as usual/);
    assert.equal(await editor.page.$eval("#preview", (canvas) => canvas.hidden), true);
    assert.ok(!requests.some((path) => /mgba/.test(path)), requests.join(" "));
    await editor.play(script);
    assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null });
    await editor.close();
  });
});
