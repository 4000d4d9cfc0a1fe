// The colour entry in the page as a user makes it: a click on the cell, then the three
// values, with the pointer left still. The readout must follow at once, and the page
// and the README must say how an entry replaces the value it starts with.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { runDriver } from "./support/driver.mjs";
import { EditorPage, openBrowser } from "./support/editor_page.mjs";
import { editColor } from "./support/scripts.mjs";
import { bundledFiles, kRepository } from "./support/site.mjs";

let session;
before(async () => {
  session = await openBrowser();
});
after(() => session.close());

test("after a colour entry the readout shows the new values with the pointer left still", async () => {
  // The page gets the click's release before the values (see EditorPage.play).
  const script = editColor(0, 1, [31, 24, 8]);
  const expected = await runDriver(script, await bundledFiles());
  const editor = await EditorPage.open(session);
  await editor.play(script);
  assert.deepEqual(await editor.differencesFrom(expected.screen), { count: 0, first: null },
    "rows 14 and 15 show the new values, as in the driver");
  assert.deepEqual(editor.errors, []);
  await editor.close();
});

test("the page and the README say that an entry starts with the value it edits", async () => {
  const editor = await EditorPage.open(session);
  const aside = (await editor.page.textContent("aside")).replace(/\s+/g, " ");
  assert.match(aside, /Each entry starts with the value it edits: press Backspace twice, then type the new value\./);
  await editor.close();
  const readme = (await readFile(join(kRepository, "README.md"), "utf8")).replace(/\s+/g, " ");
  assert.match(readme, /Each entry starts with the value it edits.*press Backspace twice, then type the new value\./,
    "the README's first steps");
});
