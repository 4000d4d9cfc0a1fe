import { EditorPage, openBrowser } from "./support/editor_page.mjs";
const session = await openBrowser();
const editor = await EditorPage.open(session);
await editor.play(`type s\ntype mine.hex\nkey Enter\npoint 118 65\n`);
await editor.saved();
console.log(await editor.page.evaluate(() => { try { const m = window.__m; return "x"; } catch (e) { return String(e); } }));
await editor.close(); await session.close();
