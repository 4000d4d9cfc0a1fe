// The working folder in the browser: the bundled files of a first visit,
// uploads and dropped files, downloads, deletes, Open, and what IndexedDB keeps
// across a reload.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { promisify } from "node:util";

import { kHostBuild, runDriver, runPatchProgram } from "./support/driver.mjs";
import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { editColor, patch, patternRom } from "./support/scripts.mjs";
import { bundledFiles } from "./support/site.mjs";

const kPatch = join(kHostBuild, "bin", "chromaforger-patch");

let session;
before(async () => {
  session = await openBrowser();
});
after(() => session.close());

// The names of the bundled files with `others`, in the list's order.
async function listing(...others) {
  return [...Object.keys(await bundledFiles()), ...others].sort();
}

// Loader code that differs from the bundled one in every byte but the last, the
// jump to the game's entry that every loader ends with.
function otherLoaderCode() {
  const code = Buffer.from(Array.from({ length: 74 }, (_, i) => (0x31 + 3 * i) & 0xff));
  code[73] = 0xc3;
  return code;
}

test("a first visit lists the bundled opcode.dat, DEMO.GB and palette files, each for download", async () => {
  const editor = await EditorPage.open(session);
  assert.deepEqual(await editor.listedFiles(), await listing());
  assert.ok((await editor.listedFiles()).includes("dmg_green.gpl"));
  for (const [name, bytes] of Object.entries(await bundledFiles())) {
    const downloaded = await editor.download(name);
    assert.equal(downloaded.name, name);
    assert.ok(downloaded.bytes.equals(bytes), `${name} as bundled`);
  }
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("a patched ROM downloads as IPS and BPS patches against its upload, as chromaforger-patch writes them", async () => {
  const rom = patternRom(0x10000);
  const editor = await EditorPage.open(session);
  await editor.upload({ "MyGame.gb": rom });
  assert.deepEqual(await editor.patchFilesOffered(), []);
  await editor.play(editColor(0, 2, [3, 30, 12]) + patch("mygame"));
  assert.deepEqual(await editor.patchFilesOffered(), ["MyGame.gb"]);
  const expected = await runPatchProgram(
    ["-p", "colours.pal", "--ips", "out.ips", "--bps", "out.bps", "MyGame.gb"],
    { ...(await bundledFiles()), "MyGame.gb": rom, "colours.pal": "BG0 0,0,0 15,15,15 3,30,12 31,31,31\n" },
  );
  for (const format of ["IPS", "BPS"]) {
    const downloaded = await editor.download("MyGame.gb", format);
    assert.equal(downloaded.name, `MyGame.${format.toLowerCase()}`);
    assert.ok(downloaded.bytes.equals(expected.files[`out.${format.toLowerCase()}`]), format);
  }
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
  assert.deepEqual(await editor.listedFiles(), await listing());
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]), "the patch was stored");
  assert.ok((await editor.download("opcode.dat")).bytes.equals(loader));
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

// Holds back IndexedDB's answer to the page's opening of its database until the page
// calls window.releaseFolder(): the folder stays unread until then.
function holdFolderRead() {
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...asked) {
    const request = open.apply(this, asked);
    request.addEventListener("success", (event) => {
      if (!event.isTrusted) return;
      event.stopImmediatePropagation();
      window.releaseFolder = () => request.dispatchEvent(new Event("success"));
    });
    return request;
  };
}

// The copy of the loader code that the page keeps for its next start, or null.
function loaderCopy(editor) {
  return editor.page.evaluate(() => {
    const text = localStorage.getItem("chromaforger-loader-code");
    return text === null ? null : Array.from(text, (character) => character.charCodeAt(0));
  });
}

test("a later visit shows the editor before IndexedDB has read the folder; keys typed meanwhile act on the whole folder", async () => {
  const bundled = await bundledFiles();
  const editor = await EditorPage.open(session);
  await editor.saved();
  await editor.page.close();
  editor.page = await editor.context.newPage();
  editor.watchErrors(editor.page);
  await editor.page.addInitScript(holdFolderRead);
  await editor.page.goto(editor.url);
  let deadline;
  const shown = await Promise.race([
    editor.ready().then(() => true),
    new Promise((resolve) => {
      deadline = setTimeout(() => resolve(false), 10000);
    }),
  ]);
  clearTimeout(deadline);
  assert.ok(shown, "the editor shows while the folder is unread");
  assert.deepEqual(await editor.listedFiles(), [], "no list before the folder is read");
  // The patch of DEMO.GB, typed before the folder holds it.
  const keyboard = editor.page.keyboard;
  await keyboard.press("p");
  for (let i = 0; i < 4; i++) await keyboard.press("Backspace");
  await keyboard.type("demo");
  await keyboard.press("Enter");
  await editor.page.waitForFunction(() => window.releaseFolder);
  await editor.page.evaluate(() => window.releaseFolder());
  await editor.idle();
  const expected = await runDriver(patch("demo"), bundled);
  assert.equal(await editor.consoleText(), expected.console);
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]));
  await editor.saved();
  await editor.revisit();
  assert.deepEqual(await editor.listedFiles(), await listing(), "the folder's other files are still stored");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("the page's copy of the loader code follows the folder's opcode.dat: an upload, a deletion", async () => {
  const loader = otherLoaderCode();
  const editor = await EditorPage.open(session);
  await editor.saved();
  assert.deepEqual(await loaderCopy(editor), [...(await bundledFiles())["opcode.dat"]], "as bundled");
  await editor.upload({ "opcode.dat": loader });
  assert.deepEqual(await loaderCopy(editor), [...loader], "as uploaded");
  await editor.remove("opcode.dat");
  assert.equal(await loaderCopy(editor), null, "none once deleted");
  await editor.revisit();
  await editor.ended();
  assert.equal(
    await editor.consoleText(),
    "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n",
  );
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("a copy of the loader code that differs from the folder's starts the page again with the folder's", async () => {
  const bundled = await bundledFiles();
  const editor = await EditorPage.open(session);
  await editor.saved();
  // As a store cut short before the copy was written would leave it.
  await editor.page.evaluate((code) => {
    localStorage.setItem("chromaforger-loader-code", String.fromCharCode(...code));
  }, [...otherLoaderCode()]);
  await editor.page.close();
  editor.page = await editor.context.newPage();
  editor.watchErrors(editor.page);
  await editor.page.goto(editor.url);
  await editor.page.waitForFunction(() => performance.getEntriesByType("navigation")[0].type === "reload");
  await editor.idle();
  await editor.play(patch("demo"));
  const expected = await runDriver(patch("demo"), bundled);
  assert.ok((await editor.download("DEMO.GB")).bytes.equals(expected.files["DEMO.GB"]), "patched with the folder's loader");
  assert.deepEqual(await loaderCopy(editor), [...bundled["opcode.dat"]], "the copy is the folder's again");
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

test("an upload keeps its name, with a note when the name field cannot type it; a name that differs in case is replaced", async () => {
  const editor = await EditorPage.open(session);
  const rom = patternRom();
  await editor.upload({ "Super Game (World).gb": rom, "demo.gb": patternRom(0x8000, { withJump: false }) });
  const listed = (await listing("Super Game (World).gb", "demo.gb")).filter((name) => name !== "DEMO.GB");
  assert.deepEqual(await editor.listedFiles(), listed);
  assert.match(
    await editor.page.textContent("#notice"),
    /Stored Super Game \(World\)\.gb: the editor's name field takes letters, digits and \. _ ~ only, so P and L cannot name this file; Open still opens a ROM\./,
  );
  // Open starts the editor with it all the same, as the command line does: the
  // ROM name field starts with it.
  await editor.openRom("Super Game (World).gb");
  assert.equal(await editor.page.evaluate(() => window.chromaforger.rom), "Super Game (World).gb");
  const files = { ...(await bundledFiles()), "Super Game (World).gb": rom };
  const expected = await runDriver("type p\n", files, ["Super Game (World).gb"]);
  await editor.play("type p\n");
  assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null });
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("Open starts the editor with a ROM of the folder and its palettes; a reload opens it again", async () => {
  const files = { ...(await bundledFiles()), "Sunny.gb": patternRom() };
  const patched = (await runDriver(editColor(0, 1, [31, 24, 8]) + editColor(9, 3, [2, 4, 6]) + patch("sunny"), files)).files["Sunny.gb"];
  const expected = await runDriver("point 30 5\n", { ...files, "Sunny.gb": patched }, ["Sunny.gb"]);
  const editor = await EditorPage.open(session);
  await editor.page.evaluate(() => {
    sessionStorage.setItem("opened", "");
  });
  await editor.context.addInitScript(() => {
    window.addEventListener("chromaforger:rom", (event) => {
      sessionStorage.setItem("opened", `${sessionStorage.getItem("opened")}${event.detail.name};`);
    });
  });
  await editor.upload({ "Sunny.gb": patched });
  await editor.openRom("Sunny.gb");
  assert.match(editor.page.url(), /\?rom=Sunny\.gb$/);
  await editor.play("point 30 5\n");
  assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null }, "the ROM's palettes");
  await editor.previewSettled();
  await editor.reload();
  await editor.play("point 30 5\n");
  assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null }, "opened again");
  assert.equal(await editor.page.evaluate(() => window.chromaforger.rom), "Sunny.gb");
  assert.equal(await editor.page.evaluate(() => sessionStorage.getItem("opened")), "Sunny.gb;Sunny.gb;");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("a ROM the folder no longer holds is not opened: the page says so and a new start shows the editor", async () => {
  const editor = await EditorPage.open(session);
  await editor.upload({ "Gone.gb": patternRom() });
  await editor.openRom("Gone.gb");
  await editor.previewSettled();
  await editor.remove("Gone.gb");
  await editor.reload();
  assert.match(await editor.page.textContent("#notice"), /Gone\.gb could not be opened/);
  assert.match(await editor.consoleText(), /Gone\.gb: no such file/);
  assert.doesNotMatch(editor.page.url(), /rom=/);
  await editor.page.click("#restart");
  await editor.ready();
  assert.equal(await editor.page.evaluate(() => window.chromaforger.rom), null);
  await editor.close();
});

test("files dropped on the page join the folder, and a dropped palette file loads with L", async () => {
  const palettes = Buffer.from("GIMP Palette\n255 0 0\n0 255 0\n0 0 255\n");
  const script = "type l\ntype drop.gpl\nkey Enter\npoint 30 5\n";
  const expected = await runDriver(script, { ...(await bundledFiles()), "drop.gpl": palettes });
  const editor = await EditorPage.open(session);
  await editor.drop({ "drop.gpl": palettes, "Other.gb": patternRom() });
  assert.deepEqual(await editor.listedFiles(), await listing("Other.gb", "drop.gpl"));
  await editor.play(script);
  assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null });
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("a file is deleted only once confirmed, and stays deleted after a reload", async () => {
  const editor = await EditorPage.open(session);
  await editor.remove("dmg_green.gpl", { accept: false });
  assert.ok((await editor.listedFiles()).includes("dmg_green.gpl"), "kept when not confirmed");
  await editor.remove("dmg_green.gpl");
  const left = (await listing()).filter((name) => name !== "dmg_green.gpl");
  assert.deepEqual(await editor.listedFiles(), left);
  await editor.reload();
  assert.deepEqual(await editor.listedFiles(), left);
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
  assert.match(text, note, "after an upload with a note on its name");
  assert.match(text, /Stored My Game\.gb: the editor's name field/);
  assert.deepEqual(await editor.listedFiles(), await listing("GAME.GB", "My Game.gb"));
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

test("a change of the shades box reaches the running editor's next P, and a ROM with the hook ticks it", async () => {
  const rom = patternRom(0x10000);
  rom.fill(0xff, 0x3000, 0x3200);
  rom.set([0xc3, 0x00, 0x20], 0x40);
  const files = { ...(await bundledFiles()), "MyGame.gb": rom };
  const shaded = (await runDriver(patch("mygame"), files, ["--shades"])).files["MyGame.gb"];
  const plain = (await runDriver(patch("mygame"), files)).files["MyGame.gb"];
  const editor = await EditorPage.open(session);
  await editor.upload({ "MyGame.gb": rom, "Shaded.gb": shaded });
  // The box takes the focus from the editor, which the keys then need again.
  await editor.page.check("#shades");
  await editor.page.focus("#screen");
  await editor.play(patch("mygame"));
  assert.ok((await editor.download("MyGame.gb")).bytes.equals(shaded), "ticked: the hook goes in");
  await editor.page.uncheck("#shades");
  await editor.page.focus("#screen");
  // The name field holds MYGAME.GB now.
  await editor.play(`type P\nkey ${"Backspace ".repeat(9)}\ntype mygame\nkey Enter\n`);
  assert.ok((await editor.download("MyGame.gb")).bytes.equals(plain), "unticked: the hook comes out");
  await editor.openRom("Shaded.gb");
  assert.equal(await editor.page.isChecked("#shades"), true, "the editor starts with the ROM's shades");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

// The host's chromaforger-patch writes the same palettes as a patched ROM's dump.
async function hostDump(palettes, word) {
  const dir = await mkdtemp(join(tmpdir(), "chromaforger-dump-"));
  try {
    const files = await bundledFiles();
    await writeFile(join(dir, "palettes"), palettes);
    await writeFile(join(dir, "opcode.dat"), files["opcode.dat"]);
    await writeFile(join(dir, "game.gb"), files["DEMO.GB"]);
    const run = promisify(execFile);
    await run(kPatch, ["-p", "palettes", "-o", "out.gb", "game.gb"], { cwd: dir });
    const { stdout } = await run(kPatch, ["--dump", "--format", word, "out.gb"], { cwd: dir, encoding: "buffer" });
    return stdout;
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

test("a palette file's or a patched ROM's palettes download in every form; other files say why not", async () => {
  const editor = await EditorPage.open(session);
  const green = (await bundledFiles())["dmg_green.gpl"];
  for (const [word, extension] of [["gpl", ".gpl"], ["jasc", ".pal"], ["hex", ".hex"], ["act", ".act"], ["bin", ".bin"], ["own", ".txt"]]) {
    const downloaded = await editor.downloadPalettes("dmg_green.gpl", word);
    assert.equal(downloaded.name, `dmg_green${extension}`);
    assert.ok(downloaded.bytes.equals(await hostDump(green, word)), word);
  }
  await editor.play("type l\ntype dmg_green.gpl\nkey Enter\n" + patch("demo"));
  await editor.saved();
  const fromRom = await editor.downloadPalettes("DEMO.GB", "hex");
  assert.equal(fromRom.name, "DEMO.hex");
  assert.ok(fromRom.bytes.equals(await hostDump(green, "hex")), "read back from the patched ROM");
  await editor.upload({ "notes.txt": Buffer.from("my notes\n") });
  await editor.page.selectOption('#files [data-file="notes.txt"] select.palettes', "gpl");
  await editor.page.waitForFunction(() => document.getElementById("notice").textContent !== "");
  assert.match(
    await editor.page.textContent("#notice"),
    /The palettes of notes\.txt cannot be downloaded: notes\.txt:1: "my notes" begins no palette file/,
  );
  assert.deepEqual(editor.errors, []);
  await editor.close();
});
