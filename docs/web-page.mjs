// Makes docs/web-page.png, the README's picture of the browser edition: the
// editor with docs/editor.script played on it, in Debian's Chromium.
//   node docs/web-page.mjs   (after bash scripts/build-web.sh)
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

import { EditorPage, openBrowser } from "../tests/browser/support/editor_page.mjs";

const kDocs = dirname(fileURLToPath(import.meta.url));

const session = await openBrowser();
try {
  const editor = await EditorPage.open(session);
  await editor.play(await readFile(join(kDocs, "editor.script"), "utf8"));
  await editor.page.screenshot({ path: join(kDocs, "web-page.png") });
  await editor.close();
} finally {
  await session.close();
}
