// The live preview beside the page's editor against the desktop preview's own frames:
// the same picture from the first frame on, every colour entry in the running game at
// once, the game's keys only while its canvas has the focus, and a clear note where the
// page is served without cross-origin isolation.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { basename, join } from "node:path";
import { after, before, describe, test } from "node:test";

import { runDriver } from "./support/driver.mjs";
import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import {
  colorAt, desktopFrame, differingPixels, framesAfter, framesFromNow, kJoypadRom, kMarksRom,
  kShadesRom, kSpritesRom, patchedRom, previewPicture,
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

// The ROM flagged for the Color, as the preview's copy is.
function colorFlagged(rom) {
  const copy = Buffer.from(rom);
  copy[0x143] = 0x80;
  return copy;
}

// Every offset of `bytes` in `haystack`.
function findAll(haystack, bytes) {
  const at = [];
  for (let i = 0; i + bytes.length <= haystack.length; i++) {
    if (bytes.every((byte, k) => haystack[i + k] === byte)) at.push(i);
  }
  return at;
}

// A raw save state of `rom` after 30 frames (the marks game takes some 17 to write its
// marks) in a core of its own, as the page's preview saves one.
async function rawState(editor, rom) {
  const state = await editor.page.evaluate(async (text) => {
    const { default: createCore } = await import("./mgba.js");
    const core = await createCore({ canvas: document.createElement("canvas") });
    core.FS.mkdir("/data");
    core.FS.mount(core.FS.filesystems.MEMFS, {}, "/data");
    for (const folder of ["games", "saves", "states", "cheats"]) core.FS.mkdir(`/data/${folder}`);
    core.FS.writeFile("/data/games/t.gb", Uint8Array.from(atob(text), (c) => c.charCodeAt(0)));
    core.loadGame("/data/games/t.gb");
    await new Promise((resolve) => {
      let frames = 0;
      core.addCoreCallbacks({ videoFrameEndedCallback: () => ++frames === 30 && setTimeout(resolve) });
    });
    core.pauseGame();
    core.saveStateSlot(1, 0);
    const bytes = core.FS.readFile("/data/states/t.ss1");
    core.quitGame();
    let out = "";
    for (const byte of bytes) out += String.fromCharCode(byte);
    return btoa(out);
  }, rom.toString("base64"));
  return Buffer.from(state, "base64");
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
// the page's thread, which reads the picture a moment later. `options` go to desktopFrame.
// On a busy machine the core catches up on the frames it was held back from in bursts,
// and the frames told trail the picture by several (4 seen at frame 591).
const kRunningSlack = 8;
async function assertDesktopPicture(editor, rom, { slack = 0, ...options } = {}) {
  const shown = await previewPicture(editor.page);
  const differences = [];
  for (let frame = Math.max(1, shown.frame - slack); frame <= shown.frame + slack; frame++) {
    differences.push(differingPixels(shown, await desktopFrame(rom, frame, options)));
  }
  const best = differences.reduce((a, b) => (b.length < a.length ? b : a));
  assert.deepEqual(best, [], `frame ${shown.frame}`);
  return shown;
}

// A page (no ROM in its address) whose preview runs the test game `path` by openPreview,
// with the shades hook when `shades` is set.
async function openGame(session, path, { shades = false } = {}) {
  const rom = await readFile(path);
  const editor = await EditorPage.open(session);
  await editor.page.evaluate(({ name, text, shades }) => {
    window.chromaforger.openPreview(name, Uint8Array.from(atob(text), (c) => c.charCodeAt(0)), shades);
  }, { name: basename(path), text: rom.toString("base64"), shades });
  await previewReady(editor);
  return editor;
}

// A page whose editor starts with the shades test game, following the game's shades.
async function openShadesGame(session) {
  const editor = await EditorPage.open(session);
  await editor.upload({ "SHADES.GB": await readFile(kShadesRom) });
  await editor.page.check("#shades");
  await editor.page.goto(`${editor.url}?rom=SHADES.GB`);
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

  test("the core's save state keeps palette memory, the registers and WRAM where the page writes them", async () => {
    const editor = await EditorPage.open(session);
    const layout = await editor.page.evaluate(async () => {
      const { kPaletteOffset, kPaletteBytes, kIoOffset, kWramOffset } = await import("./preview.mjs");
      return { kPaletteOffset, kPaletteBytes, kIoOffset, kWramOffset };
    });
    assert.equal(layout.kPaletteBytes, 128);

    const patched = await patchedRom((await bundledFiles())["DEMO.GB"], distinctPalettes());
    const palettes = await rawState(editor, patched);
    assert.deepEqual(findAll(palettes, distinctPaletteMemory()), [layout.kPaletteOffset], "the palette memory's one place in a state");

    // The marks game's registers and WRAM banks 1-7, each bank's bytes (address & 0xFF) ^ (bank * 0x25).
    const marks = await rawState(editor, colorFlagged(await readFile(kMarksRom)));
    const registers = [[0x42, 0x3a], [0x43, 0x5c], [0x45, 0x6d], [0x47, 0xd1], [0x48, 0xb7], [0x49, 0x9f], [0x4a, 0x53], [0x4b, 0x71]];
    const io = [];
    for (let at = 0; at + 0x4c <= marks.length; at++) {
      if (registers.every(([register, value]) => marks[at + register] === value)) io.push(at);
    }
    assert.deepEqual(io, [layout.kIoOffset], "the registers' one place");
    for (let bank = 1; bank <= 7; bank++) {
      const bytes = Array.from({ length: 0x1000 }, (_, i) => (i & 0xff) ^ ((bank * 0x25) & 0xff));
      assert.deepEqual(findAll(marks, bytes), [layout.kWramOffset + bank * 0x1000], `WRAM bank ${bank}'s one place`);
    }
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

  test("a game that moves sprites shows the desktop's picture once they stand still", async () => {
    const editor = await openGame(session, kSpritesRom);
    await framesAfter(editor.page, 0, 90);
    await assertDesktopPicture(editor, await readFile(kSpritesRom));
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("following the game's shades, the preview runs the desktop's hooked game through its fades", async () => {
    const editor = await openShadesGame(session);
    const title = await editor.page.textContent("#preview-title");
    assert.match(title, /^SHADES\.GB preview, shades - arrows/);
    const rom = await readFile(kShadesRom);
    // Fades to white and black, an inversion, the background off, sprite shades apart.
    for (const frames of [20, 45, 70, 95]) {
      await framesAfter(editor.page, 0, frames);
      await assertDesktopPicture(editor, rom, { slack: kRunningSlack, shades: true });
    }
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("ticking the shades box runs the open game again with the hook, at once", async () => {
    const editor = await EditorPage.open(session);
    await editor.upload({ "SHADES.GB": await readFile(kShadesRom) });
    await editor.page.goto(`${editor.url}?rom=SHADES.GB`);
    await previewReady(editor);
    assert.match(await editor.page.textContent("#preview-title"), /^SHADES\.GB preview - arrows/);
    await editor.page.check("#shades");
    assert.match(await editor.page.textContent("#preview-title"), /^SHADES\.GB preview, shades - arrows/);
    await framesAfter(editor.page, 0, 45);
    await assertDesktopPicture(editor, await readFile(kShadesRom), { slack: kRunningSlack, shades: true });
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  // The sprites game keeps its turned-round BGP, so that only an edit makes the hook
  // rewrite the palettes; the shades game changes its shades every fourth frame.
  test("following the game's shades, a colour entry reaches the hook's colours within two frames", async () => {
    const editor = await openGame(session, kSpritesRom, { shades: true });
    const rom = await readFile(kSpritesRom);
    await framesAfter(editor.page, 0, 90);
    const before = await assertDesktopPicture(editor, rom, { shades: true });
    // BG palette 0, colour 1: the band of colour 2, which BGP shows as shade 1.
    await editor.play(editColor(0, 1, [31, 0, 0]));
    await framesFromNow(editor.page, 2);
    const palettes = "BG0 $0000 $001F $5EF7 $7FFF\n";
    const changed = await assertDesktopPicture(editor, rom, { shades: true, palettes });
    const desktopChange = differingPixels(
      await desktopFrame(rom, changed.frame, { shades: true }),
      await desktopFrame(rom, changed.frame, { shades: true, palettes }),
    );
    assert.deepEqual(differingPixels(before, changed), desktopChange, "the pixels the desktop's picture changes in");
    assert.ok(desktopChange.length > 0, "some");
    assert.ok(desktopChange.every((pixel) => Math.floor(Number(pixel.split(",")[0]) / 40) === 2), "in that band alone");
    assert.ok(changed.frame > before.frame, "the game ran on, no restart");
    assert.deepEqual(editor.errors, []);
    await editor.close();
  });

  test("the game keeps running through colour entries; F5 restarts it with the palettes; C shows the LCD's colours", async () => {
    const editor = await openGame(session, kJoypadRom);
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
    const editor = await openGame(session, kJoypadRom);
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
