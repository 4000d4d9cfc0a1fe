// The editor's behaviour as cases on disk (tests/cases), played in the page: each
// case's script gives the case's expected picture on the canvas, its console and
// its files, as on the script driver and in the desktop window.
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { readdir, readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { readPng } from "./support/png.mjs";
import { bundledFiles, kRepository } from "./support/site.mjs";

const kCases = join(kRepository, "tests", "cases");

async function filesIn(folder) {
  if (!existsSync(folder)) return {};
  const names = await readdir(folder);
  return Object.fromEntries(await Promise.all(names.map(async (name) => [name, await readFile(join(folder, name))])));
}

// The case folders, each with a script.
async function cases() {
  const names = (await readdir(kCases, { withFileTypes: true })).filter((entry) => entry.isDirectory());
  return names.map((entry) => entry.name).filter((name) => existsSync(join(kCases, name, "script"))).sort();
}

let session;
before(async () => {
  session = await openBrowser();
});
after(() => session.close());

test("every case of tests/cases gives its expected outcome in the page", async (t) => {
  for (const name of await cases()) {
    const folder = join(kCases, name);
    const expected = join(folder, "expected");
    // The page has no command line: a case that needs one runs on the other backends.
    const skip = existsSync(join(folder, "args")) && "the page takes no command-line arguments";
    await t.test(name, { skip }, async () => {
      const console = await readFile(join(expected, "console.txt"), "utf8");
      const editor = await EditorPage.open(session);
      const uploads = await filesIn(join(folder, "files"));
      if (Object.keys(uploads).length > 0) await editor.upload(uploads);
      await editor.play(await readFile(join(folder, "script"), "utf8"));
      if (console.includes("Happy colouring!")) {
        assert.equal(await editor.ended(), 0, "the program ended");
      } else {
        assert.deepEqual(await editor.differencesFrom(await readPng(join(expected, "screen.png"))), {
          count: 0,
          first: null,
        });
      }
      assert.equal(await editor.consoleText(), console);
      // The folder holds no file the case does not expect, and its files are as the
      // case expects them, the unchanged ones too: the bundled palette files are
      // left out, as Chromium lets a page give only so many downloads in a row.
      const bundled = await bundledFiles();
      const changed = await filesIn(join(expected, "files"));
      assert.deepEqual(await editor.listedFiles(), Object.keys({ ...bundled, ...uploads, ...changed }).sort());
      const files = { "opcode.dat": bundled["opcode.dat"], "DEMO.GB": bundled["DEMO.GB"], ...uploads, ...changed };
      for (const [file, bytes] of Object.entries(files)) {
        assert.ok((await editor.download(file)).bytes.equals(bytes), `${file} as expected`);
      }
      assert.deepEqual(editor.errors, []);
      await editor.close();
    });
  }
});
