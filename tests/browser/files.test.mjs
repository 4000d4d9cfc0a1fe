// The working folder in the browser: the bundled files of a first visit,
// uploads, downloads, and what IndexedDB keeps across a reload.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { runDriver } from "./support/driver.mjs";
import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { editColor, patch, patternRom } from "./support/scripts.mjs";
import { bundledFiles } from "./support/site.mjs";

let session;
before(async () => {
  session = await openBrowser();
});
after(() => session.close());

// Loader code that differs from the bundled one in every byte but the last, the
// jump to the game's entry that every loader ends with.
function otherLoaderCode() {
  const code = Buffer.from(Array.from({ length: 74 }, (_, i) => (0x31 + 3 * i) & 0xff));
  code[73] = 0xc3;
  return code;
}

test("a first visit lists the bundled opcode.dat and DEMO.GB, each for download", async () => {
  const editor = await EditorPage.open(session);
  assert.deepEqual(await editor.listedFiles(), ["DEMO.GB", "opcode.dat"]);
  for (const [name, bytes] of Object.entries(await bundledFiles())) {
    const downloaded = await editor.download(name);
    assert.equal(downloaded.name, name);
    assert.ok(downloaded.bytes.equals(bytes), `${name} as bundled`);
  }
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("an uploaded ROM is patched in place and downloads as the driver patches it", async () => {
  const rom = patternRom(0x10000);
  const script = editColor(0, 2, [3, 30, 12]) + patch("mygame");
  const expected = await runDriver(script, { ...(await bundledFiles()), "MyGame.gb": rom });
  const editor = await EditorPage.open(session);
  await editor.upload({ "MyGame.gb": rom });
  assert.deepEqual(await editor.listedFiles(), ["DEMO.GB", "MyGame.gb", "opcode.dat"]);
  await editor.play(script);
  const patched = await editor.download("MyGame.gb");
  assert.ok(patched.bytes.equals(expected.files["MyGame.gb"]), "the driver's patch");
  assert.ok(!patched.bytes.equals(rom));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("an uploaded opcode.dat and a patched ROM are kept across a reload", async () => {
  const loader = otherLoaderCode();
  const editor = await EditorPage.open(session);
  await editor.upload({ "opcode.dat": loader });
  await editor.reload();
  // The new start read the uploaded loader code: the patch carries it.
  await editor.play(patch("demo"));
  const expected = await runDriver(patch("demo"), { ...(await bundledFiles()), "opcode.dat": loader });
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]));
  await editor.saved();
  await editor.reload();
  assert.deepEqual(await editor.listedFiles(), ["DEMO.GB", "opcode.dat"]);
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]), "the patch was stored");
  assert.ok((await editor.download("opcode.dat")).bytes.equals(loader));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("an opcode.dat that is no loader code is refused with a line in the console, and the loader stays", async () => {
  const bundled = await bundledFiles();
  const editor = await EditorPage.open(session);
  const noJump = Buffer.from(otherLoaderCode());
  noJump[73] = 0x00;
  const refused = [
    [Buffer.alloc(0), "opcode.dat: 0 bytes, not the 74 of loader code"],
    [otherLoaderCode().subarray(0, 40), "opcode.dat: 40 bytes, not the 74 of loader code"],
    [Buffer.concat([otherLoaderCode(), Buffer.from([0xc3])]), "opcode.dat: 75 bytes, not the 74 of loader code"],
    [noJump, "opcode.dat: the 74th byte is not 0xC3, the jump to the game's own entry"],
  ];
  for (const [bytes, line] of refused) {
    await editor.upload({ "opcode.dat": bytes });
    assert.ok((await editor.page.textContent("#console")).includes(`${line}; the loader code stays as it was\n`), line);
    assert.ok((await editor.download("opcode.dat")).bytes.equals(bundled["opcode.dat"]), line);
  }
  // A new start still patches with the bundled loader.
  await editor.reload();
  await editor.play(patch("demo"));
  const expected = await runDriver(patch("demo"), bundled);
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("an upload gets a name the editor can type, and replaces a name that differs in case", async () => {
  const editor = await EditorPage.open(session);
  const rom = patternRom();
  await editor.upload({ "Super Game (World).gb": rom, "demo.gb": patternRom(0x8000, { withJump: false }) });
  assert.deepEqual(await editor.listedFiles(), ["Super_Game__World_.gb", "demo.gb", "opcode.dat"]);
  assert.match(await editor.page.textContent("#notice"), /Super Game \(World\)\.gb as Super_Game__World_\.gb/);
  await editor.play(patch("super_game__world_"));
  const patched = await editor.download("Super_Game__World_.gb");
  assert.ok(!patched.bytes.equals(rom), "the renamed ROM was found and patched");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("without IndexedDB the folder lives in memory: the editor still patches, and says so", async () => {
  const script = editColor(8, 1, [31, 0, 31]) + patch("demo");
  const expected = await runDriver(script, await bundledFiles());
  const editor = await EditorPage.open(session, { withoutIndexedDB: true });
  assert.match(await editor.page.textContent("#notice"), /keeps no files for the page/);
  await editor.play(script);
  await editor.saved();
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]));
  await editor.reload();
  assert.ok((await editor.download("DEMO.GB")).bytes.equals((await bundledFiles())["DEMO.GB"]), "a new start");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("without IndexedDB the note that files last only while the page is open stays through uploads", async () => {
  const editor = await EditorPage.open(session, { withoutIndexedDB: true });
  const note = /keeps no files for the page .*: they last until the page closes\./;
  await editor.upload({ "GAME.GB": patternRom() });
  assert.match(await editor.page.textContent("#notice"), note, "after an upload under its own name");
  await editor.upload({ "My Game.gb": patternRom() });
  const text = await editor.page.textContent("#notice");
  assert.match(text, note, "after a renamed upload");
  assert.match(text, /My Game\.gb as My_Game\.gb/);
  assert.deepEqual(await editor.listedFiles(), ["DEMO.GB", "GAME.GB", "My_Game.gb", "opcode.dat"]);
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("the shades box is kept across a reload and makes P the shades patch, as --shades does", async () => {
  const rom = patternRom(0x10000);
  // Room for the hook in bank 0, and a jump to the game's handler at 0x0040.
  rom.fill(0xff, 0x3000, 0x3200);
  rom.set([0xc3, 0x00, 0x20], 0x40);
  const expected = await runDriver(patch("mygame"), { ...(await bundledFiles()), "MyGame.gb": rom },
    ["--shades"]);
  const plain = await runDriver(patch("mygame"), { ...(await bundledFiles()), "MyGame.gb": rom });
  assert.ok(!expected.files["MyGame.gb"].equals(plain.files["MyGame.gb"]), "the hook is there");
  const editor = await EditorPage.open(session);
  assert.equal(await editor.page.isChecked("#shades"), false);
  await editor.page.check("#shades");
  await editor.reload();
  assert.equal(await editor.page.isChecked("#shades"), true);
  await editor.upload({ "MyGame.gb": rom });
  await editor.play(patch("mygame"));
  assert.ok((await editor.download("MyGame.gb")).bytes.equals(expected.files["MyGame.gb"]));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});
