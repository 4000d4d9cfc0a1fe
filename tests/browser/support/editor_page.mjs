// Debian's Chromium driven by playwright-core, on the built page served from
// 127.0.0.1; an EditorPage plays driver scripts on the canvas and reads back
// what the page shows and keeps. Every wait is on the page's own promises.
import { chromium } from "playwright-core";

import { startServer } from "../../../web/serve.mjs";
import { kSite } from "./site.mjs";

const kChromium = process.env.CHROMIUM || "/usr/bin/chromium";
// Room for a 960 x 720 picture beside the folder: 3 x 3.6 CSS pixels a screen pixel.
const kViewport = { width: 1300, height: 840 };

// The script driver's key names as the browser names the keys.
const kKeyNames = {
  Enter: "Enter", Esc: "Escape", Backspace: "Backspace", Tab: "Tab",
  Up: "ArrowUp", Down: "ArrowDown", Left: "ArrowLeft", Right: "ArrowRight",
  Home: "Home", End: "End", PgUp: "PageUp", PgDn: "PageDown", Ins: "Insert", Del: "Delete",
};
for (let n = 1; n <= 12; n++) kKeyNames[`F${n}`] = `F${n}`;

function browserKey(name) {
  const control = /^Ctrl\+([a-z])$/i.exec(name);
  return control ? `Control+${control[1].toLowerCase()}` : kKeyNames[name];
}

// One server and one browser for a test file; the server's options as startServer's,
// and the folder it serves (the built site unless another is named).
export async function openBrowser(serving = {}, folder = kSite) {
  const { server, url } = await startServer(folder, serving);
  const browser = await chromium.launch({ executablePath: kChromium, args: ["--no-sandbox"] });
  return {
    url,
    server,
    browser,
    async close() {
      await browser.close();
      await new Promise((done) => server.close(done));
    },
  };
}

export class EditorPage {
  // A new page in a context of its own, so its IndexedDB and its service worker's
  // copies start empty; a browser without IndexedDB when `withoutIndexedDB` is
  // set, one that runs no service workers when `withoutServiceWorker` is (as on
  // file:// pages, or where they are turned off). It is navigated to the page,
  // with `query` after its address (?rom=NAME), unless `load` is false.
  static async open(session, { withoutIndexedDB = false, withoutServiceWorker = false, load = true, query = "" } = {}) {
    const context = await session.browser.newContext({ viewport: kViewport, acceptDownloads: true });
    if (withoutIndexedDB) {
      await context.addInitScript(() => Object.defineProperty(window, "indexedDB", { value: undefined }));
    }
    if (withoutServiceWorker) {
      await context.addInitScript(() => Object.defineProperty(navigator, "serviceWorker", { value: undefined }));
    }
    const editor = new EditorPage(context, await context.newPage(), session.url + query);
    if (load) await editor.load();
    return editor;
  }

  constructor(context, page, url) {
    this.context = context;
    this.page = page;
    this.url = url;
    this.errors = [];
    this.watchErrors(page);
  }

  watchErrors(page) {
    page.on("pageerror", (error) => this.errors.push(error.message));
    page.on("console", (message) => {
      if (message.type() === "error") this.errors.push(message.text());
    });
  }

  // Navigates to the page and waits until the program waits for input.
  async load() {
    await this.page.goto(this.url);
    await this.idle();
  }

  async reload() {
    await this.page.reload();
    await this.idle();
  }

  async close() {
    await this.context.close();
  }

  ready() {
    return this.page.evaluate(() => window.chromaforger.ready);
  }

  idle() {
    return this.page.evaluate(() => window.chromaforger.idle());
  }

  saved() {
    return this.page.evaluate(() => window.chromaforger.saved());
  }

  // Settles once the service worker keeps the page's files; fails where none runs.
  offline() {
    return this.page.evaluate(() => window.chromaforger.offline);
  }

  // A later visit, as a user comes back: a new page of the same browser profile.
  async revisit() {
    await this.page.close();
    this.page = await this.context.newPage();
    this.watchErrors(this.page);
    await this.load();
  }

  ended() {
    return this.page.evaluate(() => window.chromaforger.ended);
  }

  // Settles once the preview of the ROM the editor started with runs, or cannot: a
  // reload before that would cut its core's load off.
  previewSettled() {
    return this.page.evaluate(() => window.chromaforger.previewReady.then(() => {}, () => {}));
  }

  consoleText() {
    return this.page.textContent("#console");
  }

  canvasBox() {
    return this.page.evaluate(() => {
      const canvas = document.getElementById("screen");
      const box = canvas.getBoundingClientRect();
      return { x: box.x, y: box.y, width: box.width, height: box.height, pixels: [canvas.width, canvas.height] };
    });
  }

  // Plays a script of the headless driver, one line at a time, each to the point
  // where the program waits again. The driver takes a release at the program's next
  // reading of the mouse, which comes after the keys of a colour entry; a user's hand
  // lets go right after the click, so the page gets such a release before the keys.
  async play(script) {
    const box = await this.canvasBox();
    const asClicked = script.replace(/press\n((?:(?:key|type) .*\n)+)release\n/g, "press\nrelease\n$1");
    for (const line of asClicked.split("\n")) {
      const [word, ...rest] = line.trim().split(/\s+/);
      if (word === "" || word.startsWith("#")) continue;
      if (word === "type") {
        await this.page.keyboard.type(line.slice(line.indexOf("type") + 5));
      } else if (word === "key") {
        for (const name of rest) await this.page.keyboard.press(browserKey(name));
      } else if (word === "point") {
        // The CSS pixel whose middle lies in half column X of row Y.
        const [horizontal, vertical] = rest.map(Number);
        await this.page.mouse.move(
          box.x + Math.floor(((horizontal + 0.5) * box.width) / 640),
          box.y + Math.floor(((vertical + 0.5) * box.height) / 200),
        );
      } else if (word === "press") {
        await this.page.mouse.down();
      } else if (word === "release") {
        await this.page.mouse.up();
      } else {
        throw new Error(`cannot play the script line "${line}"`);
      }
      await this.idle();
    }
  }

  // Compares every canvas pixel with the screen pixel it enlarges; resolves to
  // the number that differ and the first of them.
  differencesFrom(screen) {
    return this.page.evaluate(({ width, height, rgb }) => {
      const expected = Uint8Array.from(atob(rgb), (c) => c.charCodeAt(0));
      const canvas = document.getElementById("screen");
      const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
      const [across, down] = [canvas.width / width, canvas.height / height];
      let count = 0;
      let first = null;
      for (let y = 0; y < canvas.height; y++) {
        for (let x = 0; x < canvas.width; x++) {
          const at = (y * canvas.width + x) * 4;
          const want = (Math.floor(y / down) * width + Math.floor(x / across)) * 3;
          const same = [0, 1, 2].every((c) => pixels[at + c] === expected[want + c]) && pixels[at + 3] === 255;
          if (same) continue;
          count++;
          first = first || { x, y, got: Array.from(pixels.slice(at, at + 4)), want: Array.from(expected.slice(want, want + 3)) };
        }
      }
      return { count, first };
    }, { width: screen.width, height: screen.height, rgb: screen.rgb.toString("base64") });
  }

  async upload(files) {
    await this.page.setInputFiles(
      "#upload",
      Object.entries(files).map(([name, buffer]) => ({ name, mimeType: "application/octet-stream", buffer })),
    );
    await this.saved();
  }

  // The palettes of a file downloaded in the form `word` (gpl, jasc, hex, act,
  // bin, own).
  async downloadPalettes(name, word) {
    const [download] = await Promise.all([
      this.page.waitForEvent("download"),
      this.page.selectOption(`#files [data-file="${name}"] select.palettes`, word),
    ]);
    const chunks = [];
    for await (const chunk of await download.createReadStream()) chunks.push(chunk);
    return { name: download.suggestedFilename(), bytes: Buffer.concat(chunks) };
  }

  // Files dropped on the page, as a file manager drops them.
  async drop(files) {
    const transfer = await this.page.evaluateHandle((entries) => {
      const data = new DataTransfer();
      for (const [name, base64] of entries) {
        data.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name));
      }
      return data;
    }, Object.entries(files).map(([name, buffer]) => [name, buffer.toString("base64")]));
    for (const type of ["dragenter", "dragover", "drop"]) {
      await this.page.dispatchEvent("#stage", type, { dataTransfer: transfer });
    }
    await this.saved();
  }

  // Open on the file's entry: the editor starts anew with it, in a page that
  // names it in its address.
  async openRom(name) {
    await Promise.all([
      this.page.waitForNavigation(),
      this.page.click(`#files [data-file="${name}"] button.open`),
    ]);
    await this.idle();
  }

  // Delete on the file's entry, with the confirmation answered `accept`.
  async remove(name, { accept = true } = {}) {
    this.page.once("dialog", (dialog) => (accept ? dialog.accept() : dialog.dismiss()));
    await this.page.click(`#files [data-file="${name}"] button.delete`);
    await this.saved();
  }

  // The names in the folder's list, in its order.
  listedFiles() {
    return this.page.$$eval("#files [data-file]", (items) => items.map((item) => item.dataset.file));
  }

  // The names in the list that offer their patch files, in its order.
  patchFilesOffered() {
    return this.page.$$eval("#files [data-file]", (items) =>
      items.filter((item) => item.querySelector("button.download-patch")).map((item) => item.dataset.file),
    );
  }

  // Downloads `name`, or with `format` ("IPS", "BPS") its patch file.
  async download(name, format = null) {
    const button = format ? `button.download-patch[data-format="${format}"]` : "button.download";
    const [download] = await Promise.all([
      this.page.waitForEvent("download"),
      this.page.click(`#files [data-file="${name}"] ${button}`),
    ]);
    const chunks = [];
    for await (const chunk of await download.createReadStream()) chunks.push(chunk);
    return { name: download.suggestedFilename(), bytes: Buffer.concat(chunks) };
  }
}
