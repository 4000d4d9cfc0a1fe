// The editor in the page against the headless script driver: the same script of
// keys and mouse gives every canvas pixel of the driver's picture, its console
// and its patch, byte for byte.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { runDriver } from "./support/driver.mjs";
import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { editColor } from "./support/scripts.mjs";
import { bundledFiles } from "./support/site.mjs";

let session;
before(async () => {
  session = await openBrowser();
});
after(() => session.close());

// Plays `script` in a new page whose folder also holds `uploads`, and in the driver.
async function playBoth(script, uploads = {}) {
  const files = { ...(await bundledFiles()), ...uploads };
  const expected = await runDriver(script, files);
  const editor = await EditorPage.open(session);
  if (Object.keys(uploads).length > 0) await editor.upload(uploads);
  await editor.play(script);
  return { editor, expected };
}

function stagePointer(editor) {
  return editor.page.$eval("#stage", (stage) => getComputedStyle(stage).cursor);
}

async function assertSameScreen(editor, expected) {
  const box = await editor.canvasBox();
  assert.deepEqual([box.width, box.height], [960, 720], "the picture's place in the page");
  assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null });
}

test("Esc, then Y: the farewell under the canvas, and a new start on request", async () => {
  const script = "key Esc\ntype y\n";
  const { editor, expected } = await playBoth(script);
  assert.equal(await editor.ended(), 0);
  assert.equal(await editor.consoleText(), expected.console);
  assert.match(await editor.consoleText(), /\nChromaforger v1\.0/);
  assert.ok(await editor.page.isVisible("#ended"));
  assert.equal(await stagePointer(editor), "auto", "the page's own pointer once the editor is gone");
  await editor.page.click("#restart");
  await editor.ready();
  await editor.idle();
  assert.equal(await editor.consoleText(), "Loading code...\n");
  assert.ok(await editor.page.isHidden("#ended"));
  await assertSameScreen(editor, await runDriver("", await bundledFiles()));
  assert.match(await stagePointer(editor), /^url\("data:image\/png;base64,.*"\) 0 0, default$/);
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("keys reach the editor only while its canvas has the focus; the page's controls keep theirs", async () => {
  const editor = await EditorPage.open(session);
  const button = '#files [data-file="DEMO.GB"] button.download';
  await editor.page.focus(button);
  await editor.page.keyboard.press("p");
  await editor.idle();
  await assertSameScreen(editor, await runDriver("", await bundledFiles()));
  const [download] = await Promise.all([editor.page.waitForEvent("download"), editor.page.keyboard.press("Enter")]);
  assert.equal(download.suggestedFilename(), "DEMO.GB");
  // A click in the editor gives it the keys again.
  const script = "point 300 150\npress\nrelease\ntype P\n";
  await editor.play(script);
  await assertSameScreen(editor, await runDriver(script, await bundledFiles()));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("L loads a bundled palette file, S saves one, and the Ctrl keys copy, paste, undo and redo as in the driver", async () => {
  const script =
    "type l\ntype dmg_green.gpl\nkey Enter\n" + editColor(2, 1, [31, 0, 0]) +
    "point 30 25\nkey Ctrl+C\npoint 118 65\nkey Ctrl+V\npoint 30 45\nkey Ctrl+V\nkey Ctrl+Z\n" +
    // The name field starts with the name L took.
    `key Ctrl+Z\nkey Ctrl+Y\ntype s\nkey ${"Backspace ".repeat(13)}\ntype mine.hex\nkey Enter\npoint 118 65\n`;
  const { editor, expected } = await playBoth(script);
  await assertSameScreen(editor, expected);
  await editor.saved();
  const saved = await editor.download("mine.hex");
  assert.equal(saved.bytes.toString(), expected.files["mine.hex"].toString(), "the driver's file");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("the picture follows the page's size: the largest 4:3 that fits, centred, enlarged by whole factors", async () => {
  const script = editColor(3, 3, [31, 31, 0]) + "point 200 60\n";
  const expected = await runDriver(script, await bundledFiles());
  const editor = await EditorPage.open(session);
  await editor.play(script);
  for (const viewport of [{ width: 900, height: 700 }, { width: 1600, height: 600 }, { width: 2300, height: 1400 }]) {
    await editor.page.setViewportSize(viewport);
    await editor.page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const { stage, box, pixels } = await editor.page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const rect = (element) => {
        const { x, y, width, height } = element.getBoundingClientRect();
        return { x, y, width, height };
      };
      return { stage: rect(document.getElementById("stage")), box: rect(canvas), pixels: [canvas.width, canvas.height] };
    });
    const size = `${viewport.width} x ${viewport.height}`;
    assert.ok(box.width <= stage.width && box.height <= stage.height, size);
    // Whole pixels in 4:3 may leave one free across the stage or down it.
    assert.ok(stage.width - box.width <= 1 || stage.height - box.height <= 1, `${size}: as large as fits`);
    assert.ok(Math.abs(box.width * 3 - box.height * 4) <= 4, `${size}: 4:3`);
    assert.ok(Math.abs(box.x - stage.x - (stage.width - box.width) / 2) <= 1, `${size}: centred across`);
    assert.ok(Math.abs(box.y - stage.y - (stage.height - box.height) / 2) <= 1, `${size}: centred down`);
    assert.deepEqual(pixels, [320 * Math.ceil(box.width / 320), 200 * Math.ceil(box.height / 200)], size);
    assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null }, size);
  }
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("Alt+Enter shows the editor full screen and back; the program never sees it", async () => {
  const editor = await EditorPage.open(session);
  // An Enter would end the ROM name field.
  await editor.play("type P\n");
  const toggle = async () => {
    const changed = editor.page.evaluate(
      () => new Promise((done) => document.addEventListener("fullscreenchange", done, { once: true })),
    );
    await editor.page.keyboard.press("Alt+Enter");
    await changed;
    await editor.idle();
    return editor.page.evaluate(() => document.fullscreenElement && document.fullscreenElement.id);
  };
  assert.equal(await toggle(), "stage");
  assert.equal(await toggle(), null);
  assert.equal(await editor.page.evaluate(() => document.activeElement.id), "screen");
  await assertSameScreen(editor, await runDriver("type P\n", await bundledFiles()));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});
