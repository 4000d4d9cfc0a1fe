//# allFunctionsCalledOnLoad
// (The line above asks the browser to compile the whole script as it loads: the
// start calls most of it.)
// The page around the editor. It starts the program (chromaforger.js) on the
// canvas, with the ROM that the address names (?rom=NAME) as `chromaforger
// NAME` starts it; keeps the working folder in the browser's IndexedDB; lists
// the folder's files to open, download or delete; adds uploaded and dropped
// ones; shows the program's text console and offers a new start when the
// program has ended. With a ROM open (the address's, or openPreview), the game
// runs beside the editor in the live preview (preview.mjs, which loads the
// emulator core), fed every palette change: the desktop preview's copy of the ROM,
// made by the program's module, with the shades hook when the editor follows the
// game's shades. Each upload keeps its bytes as
// uploaded in the folder's originals/, so that a ROM patched since also
// downloads as an IPS or BPS patch against them. Once the editor shows, a
// service worker (service_worker.js) is asked to keep the files it starts with,
// for later visits and for use without the server.
//
// For tests and scripts, window.chromaforger holds:
//   ready    a promise that settles when the editor has drawn its first frame
//            (it fails when the program ends before that);
//   ended    a promise of the exit code, settled when the program ends;
//   saved()  a promise that settles when every change to the folder made so far
//            has reached IndexedDB;
//   idle()   a promise that settles when the program waits for input with every
//            event taken, or has ended;
//   firstFrameTime, lastFrameTime: performance.now() at those frames;
//   rom      the name of the ROM the editor was started with, or null;
//   openRom(name)  starts the editor anew with that ROM of the folder: the page
//            goes to ?rom=NAME once the folder is stored, so a reload opens it
//            again.
// Once the editor shows with a ROM, window gets a "chromaforger:rom" event whose
// detail is { name }.
//   openPreview(name, bytes, shades)  runs the ROM `bytes` in the preview, titled
//            `name`, with the shades hook when `shades` is set (as the editor runs
//            its ROM when it follows the game's shades);
//   previewReady  a promise that settles when the preview's first game frame
//            with the editor's palettes is drawn (it fails when the game cannot
//            run in this page);
//   previewFrame()  the number of game frames run so far (since the last start);
//   offline  a promise that settles once the service worker keeps the page's
//            files (it fails where the browser runs none: the page works as
//            before there, from the server).
"use strict";

(function () {
  const kFolder = "/work";
  // What a new folder starts with, written by the site build.
  const kNewFolder = "folder.json";
  // What a file name must hold to be typed in the editor's name field (which also
  // takes \ and /, the folder separators).
  const kTypeable = /^[A-Za-z0-9.~_]+$/;
  // The files Open offers: Game Boy and Game Boy Color ROMs.
  const kRomName = /\.(gb|gbc|cgb|sgb)$/i;
  const kRomParameter = "rom";
  // The forms a file's palettes download in: the converter's word, the extension.
  const kPaletteForms = [
    ["gpl", ".gpl", "GIMP (.gpl)"],
    ["jasc", ".pal", "JASC (.pal)"],
    ["hex", ".hex", "hex list (.hex)"],
    ["act", ".act", "Adobe (.act)"],
    ["bin", ".bin", "colour words (.bin)"],
    ["own", ".txt", "Chromaforger's own (.txt)"],
  ];
  const kLoaderCode = "opcode.dat";
  const kOriginals = `${kFolder}/originals`;
  const kPatchFormats = ["IPS", "BPS"];

  const consoleText = document.getElementById("console");
  const fileList = document.getElementById("files");
  const upload = document.getElementById("upload");
  const notice = document.getElementById("notice");
  const ended = document.getElementById("ended");
  const restart = document.getElementById("restart");
  const game = document.getElementById("game");
  const previewCanvas = document.getElementById("preview");
  const previewTitle = document.getElementById("preview-title");
  const previewNote = document.getElementById("preview-note");
  const kPreviewKeys = "arrows, X A, Z B, Enter Start, Backspace Select, F5 restart, C colours";

  // The run on show: its Emscripten module, whether its folder is read, and
  // whether it waits for input.
  let run = null;
  // The page's own changes to the folder, in order.
  let writes = Promise.resolve();
  // Every store of the folder in IndexedDB under way: the page's, and the
  // program's, whose flush of a file stores the folder before it returns.
  const stores = new Set();
  let idleWaiters = [];

  function deferred() {
    const parts = {};
    parts.promise = new Promise((resolve, reject) => {
      parts.resolve = resolve;
      parts.reject = reject;
    });
    return parts;
  }

  // The notice holds a lasting note on where the folder is kept, and the latest
  // passing message after it.
  const storageNote = document.createElement("span");
  const message = document.createElement("span");
  notice.append(storageNote, message);

  function say(text) {
    message.textContent = text;
  }

  // Runs `task` after every change queued before it.
  function queueWrite(task) {
    const done = writes.then(task);
    writes = done.catch((error) => say(`The folder could not be stored in this browser: ${error}`));
    return done;
  }

  // Follows every store of the folder, so that saved() can wait for it and the
  // list shows what was stored.
  function watchStores(module) {
    const idbfs = module.FS.filesystems.IDBFS;
    const sync = idbfs.syncfs;
    idbfs.syncfs = (mount, fromBrowser, callback) => {
      let stored;
      const store = new Promise((resolve) => {
        stored = resolve;
      });
      stores.add(store);
      sync.call(idbfs, mount, fromBrowser, (error) => {
        stores.delete(store);
        stored();
        if (!fromBrowser && !error) keepLoaderCopy(module);
        callback(error);
        if (!fromBrowser) listFiles();
      });
    };
  }

  async function saved() {
    await writes;
    while (stores.size > 0) await Promise.all(stores);
  }

  function syncFolder(module, fromBrowser) {
    return new Promise((resolve, reject) => {
      module.FS.syncfs(fromBrowser, (error) => (error ? reject(error) : resolve()));
    });
  }

  // The folder's database, created if there is none.
  function openDatabase(module) {
    const idbfs = module.FS.filesystems.IDBFS;
    return new Promise((resolve, reject) => {
      idbfs.getDB(kFolder, (error, db) => (error ? reject(error) : resolve(db)));
    });
  }

  // The folder as the database `db` keeps it, into the folder just mounted,
  // in one transaction of two requests: the file system's own read walks a cursor,
  // one round trip to the browser a file. Keys come in order, so a folder comes
  // before what it holds.
  function readFolder(module, db) {
    const idbfs = module.FS.filesystems.IDBFS;
    return new Promise((resolve, reject) => {
      const transaction = db.transaction([idbfs.DB_STORE_NAME], "readonly");
      const store = transaction.objectStore(idbfs.DB_STORE_NAME);
      const paths = store.getAllKeys();
      const entries = store.getAll();
      transaction.onerror = () => reject(transaction.error);
      transaction.oncomplete = () => {
        // The start may have put a copy of the loader code here: the folder replaces it.
        if (module.FS.analyzePath(pathOf(kLoaderCode)).exists) module.FS.unlink(pathOf(kLoaderCode));
        const keep = (path, i) =>
          idbfs.storeLocalEntry(path, entries.result[i], (fault) => {
            if (fault) throw fault;
          });
        try {
          paths.result.forEach(keep);
          resolve();
        } catch (fault) {
          reject(fault);
        }
      };
    });
  }

  function pathOf(name) {
    return `${kFolder}/${name}`;
  }

  function originalOf(name) {
    return `${kOriginals}/${name}`;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  // Whether `name` differs from its bytes as uploaded: a ROM patched since.
  function patchedSinceUpload(module, name) {
    const FS = module.FS;
    if (!FS.analyzePath(originalOf(name)).exists) return false;
    return !sameBytes(FS.readFile(originalOf(name)), FS.readFile(pathOf(name)));
  }

  function folderFiles(module) {
    const FS = module.FS;
    return FS.readdir(kFolder)
      .filter((name) => name !== "." && name !== ".." && FS.isFile(FS.stat(pathOf(name)).mode))
      .sort();
  }

  function button(className, text, label, action) {
    const element = document.createElement("button");
    element.type = "button";
    element.className = className;
    element.textContent = text;
    element.setAttribute("aria-label", label);
    element.addEventListener("click", action);
    return element;
  }

  function fileEntry(name, size) {
    const item = document.createElement("li");
    item.dataset.file = name;
    const label = document.createElement("span");
    label.className = "name";
    label.textContent = name;
    const bytes = document.createElement("span");
    bytes.className = "size";
    // Grouped by hand: the first toLocaleString loads locale data, which costs
    // the first frame some 30 ms.
    bytes.textContent = `${String(size).replace(/\B(?=(\d{3})+$)/g, ",")} bytes`;
    item.append(label, bytes);
    if (kRomName.test(name)) {
      item.append(button("open", "Open", `Open ${name} in the editor`, () => openRom(name)));
    }
    item.append(button("download", "Download", `Download ${name}`, () => download(name)));
    if (patchedSinceUpload(run.module, name)) {
      for (const format of kPatchFormats) {
        const patch = button("download-patch", `Download as ${format}`,
          `Download ${name} as an ${format} patch`, () => downloadPatch(name, format));
        patch.dataset.format = format;
        item.append(patch);
      }
    }
    if (name !== kLoaderCode) item.append(paletteChoice(name));
    item.append(button("delete", "Delete", `Delete ${name}`, () => remove(name)));
    return item;
  }

  // A choice of the forms in which the palettes that `name` holds download.
  function paletteChoice(name) {
    const choice = document.createElement("select");
    choice.className = "palettes";
    choice.setAttribute("aria-label", `Download the palettes of ${name} as`);
    const prompt = new Option("Palettes as…", "");
    choice.append(prompt, ...kPaletteForms.map(([word, , label]) => new Option(label, word)));
    choice.addEventListener("change", () => {
      const word = choice.value;
      choice.value = "";
      if (word) downloadPalettes(name, word);
    });
    return choice;
  }

  // The palette converter's module, fetched the first time a download needs it.
  let converterScript = null;
  function loadConverter() {
    converterScript =
      converterScript ||
      new Promise((resolve, reject) => {
        const script = document.createElement("script");
        script.src = "palette_converter.js";
        script.onload = resolve;
        script.onerror = () => reject(new Error("palette_converter.js could not be loaded"));
        document.head.append(script);
      });
    return converterScript;
  }

  // The palettes of `name` (a palette file or a ROM patched before) downloaded in
  // the form `word`, named after the file; what is wrong with it goes to the notice.
  async function downloadPalettes(name, word) {
    if (!run.folderReady) return;
    const bytes = run.module.FS.readFile(pathOf(name));
    const extension = kPaletteForms.find(([form]) => form === word)[1];
    const output = `${name.replace(/\.[^.]*$/, "")}${extension}`;
    const messages = [];
    try {
      await loadConverter();
      const converter = await createPaletteConverter({ printErr: (line) => messages.push(line) });
      // Under its own name, which the converter's messages then give.
      converter.FS.writeFile(name, bytes);
      const code = converter.callMain([name, "converted", word]);
      if (code !== 0) throw new Error(messages.join(" "));
      save(output, converter.FS.readFile("converted"));
      say("");
    } catch (error) {
      say(`The palettes of ${name} cannot be downloaded: ${error.message}`);
    }
  }

  function listFiles() {
    if (!run || !run.folderReady) return;
    const FS = run.module.FS;
    fileList.replaceChildren(
      ...folderFiles(run.module).map((name) => fileEntry(name, FS.stat(pathOf(name)).size)),
    );
  }

  function download(name) {
    if (!run.folderReady) return;
    save(name, run.module.FS.readFile(pathOf(name)));
  }

  // The patch from the file as uploaded to the file as it is, made by the
  // program's own writer from scratch copies outside the folder.
  function downloadPatch(name, format) {
    if (!run.folderReady) return;
    const FS = run.module.FS;
    FS.writeFile("/tmp/patch-original", FS.readFile(originalOf(name)));
    FS.writeFile("/tmp/patch-target", FS.readFile(pathOf(name)));
    const result = run.module._WritePatchFile(kPatchFormats.indexOf(format));
    FS.unlink("/tmp/patch-original");
    FS.unlink("/tmp/patch-target");
    if (result === 1) {
      say(`${name} is longer than 16 MiB, which IPS offsets cannot reach: download it as BPS.`);
      return;
    }
    if (result !== 0) {
      say(`The ${format} patch of ${name} could not be made.`);
      return;
    }
    const bytes = FS.readFile("/tmp/patch-out");
    FS.unlink("/tmp/patch-out");
    save(`${name.replace(/\.[^.]*$/, "")}.${format.toLowerCase()}`, bytes);
  }

  // Forgets the bytes `name` was uploaded with, if the folder keeps them.
  function forgetOriginal(module, name) {
    if (module.FS.analyzePath(originalOf(name)).exists) module.FS.unlink(originalOf(name));
  }

  // Hands `bytes` to the browser as a download named `name`.
  function save(name, bytes) {
    const url = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // The download has its own copy by the time a minute has passed.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // Deletes a file of the folder once the user confirms it.
  function remove(name) {
    if (!run.folderReady) return;
    if (!window.confirm(`Delete ${name} from the working folder?`)) return;
    const module = run.module;
    queueWrite(async () => {
      module.FS.unlink(pathOf(name));
      forgetOriginal(module, name);
      listFiles();
      await syncFolder(module, false);
    });
  }

  // Starts the editor anew with the ROM `name` of the folder, as
  // `chromaforger NAME` does: the address names it, so a reload opens it again.
  async function openRom(name) {
    await saved();
    const address = new URL(window.location.href);
    address.searchParams.set(kRomParameter, name);
    window.location.assign(address.href);
  }

  function decodeBase64(text) {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // A first visit gets the loader code, the demo game and the palette files to
  // start from, in one answer that the page's head asked for at once, so that they
  // are there as soon as the folder is known to be new; its body is read only for a
  // new folder, as [name, bytes] pairs.
  let bundledFiles = null;
  function bundled() {
    bundledFiles ??= (window.chromaforgerEarly.newFolder || fetch(kNewFolder)).then(async (response) => {
      if (!response.ok) throw new Error(`${kNewFolder}: ${response.status} ${response.statusText}`);
      const files = await response.json();
      return files.map(([name, base64]) => [name, decodeBase64(base64)]);
    });
    return bundledFiles;
  }

  async function fillNewFolder(module) {
    if (folderFiles(module).length > 0) return;
    for (const [name, bytes] of await bundled()) module.FS.writeFile(pathOf(name), bytes);
    queueWrite(() => syncFolder(module, false));
  }

  // The browser's list of databases as the page's head asked for it; only the first
  // start takes it, as the folder is stored after that.
  let earlyDatabases = window.chromaforgerEarly.databases;

  // The copy of the folder's loader code beside it in localStorage, which the page
  // reads at once: a start with it need not wait for IndexedDB's read of the folder
  // (some 45 ms). Written after every store of the folder, of an opcode.dat up to
  // kLoaderCopyLimit bytes; else there is none and the start waits for the folder.
  const kLoaderCopyKey = window.chromaforgerEarly.loaderCopyKey;
  const kLoaderCopyLimit = 4096;
  let earlyLoaderCopy = window.chromaforgerEarly.loaderCopy;

  function loaderCopy() {
    let text = earlyLoaderCopy;
    earlyLoaderCopy = null;
    try {
      text ??= localStorage.getItem(kLoaderCopyKey);
    } catch {
      // No storage: no copy.
    }
    return text === null ? null : Uint8Array.from(text, (character) => character.charCodeAt(0));
  }

  function forgetLoaderCopy() {
    try {
      localStorage.removeItem(kLoaderCopyKey);
    } catch {
      // No storage: no copy to forget.
    }
  }

  // The folder's opcode.dat as the editor would read it, or null.
  function loaderCode(module) {
    const found = module.FS.analyzePath(pathOf(kLoaderCode));
    return found.exists && module.FS.isFile(found.object.mode) ? module.FS.readFile(pathOf(kLoaderCode)) : null;
  }

  function keepLoaderCopy(module) {
    const bytes = loaderCode(module);
    if (!bytes || bytes.length > kLoaderCopyLimit) {
      forgetLoaderCopy();
      return;
    }
    try {
      localStorage.setItem(kLoaderCopyKey, String.fromCharCode(...bytes));
    } catch {
      // No storage, or no room: the next start waits for the folder.
    }
  }

  // Whether IndexedDB may hold the folder. A new one starts from the bundled files
  // at once and is stored after that, as the database's creation takes long;
  // where the browser cannot tell, the folder is read.
  async function folderMayBeStored() {
    const databases = earlyDatabases || (indexedDB.databases && indexedDB.databases());
    earlyDatabases = null;
    if (!databases) return true;
    try {
      return (await databases).some((database) => database.name === kFolder);
    } catch {
      return true;
    }
  }

  // The folder from IndexedDB (`stored`: known to be kept there); where the browser
  // keeps none, in memory, so that the editor still patches.
  async function openFolder(module, stored) {
    const FS = module.FS;
    let reason = "it has no IndexedDB";
    if (typeof indexedDB !== "undefined" && indexedDB) {
      FS.mount(FS.filesystems.IDBFS, {}, kFolder);
      try {
        await saved();
        // Both asked at once: a new folder waits for neither the database's
        // creation nor its read, a known one for no second round trip.
        const database = openDatabase(module);
        database.catch(() => {});
        if (stored || (await folderMayBeStored())) await readFolder(module, await database);
        return;
      } catch (error) {
        FS.unmount(kFolder);
        reason = String(error);
      }
    }
    forgetLoaderCopy();
    FS.mount(FS.filesystems.MEMFS, {}, kFolder);
    storageNote.textContent = `This browser keeps no files for the page (${reason}): they last until the page closes. `;
  }

  // Before the program starts, while it is being compiled: the folder at /work,
  // its current folder, read from IndexedDB meanwhile (the program's memory exists
  // from the start, so the file system can take the files at once). With a copy of
  // the loader code and no ROM to read, the program starts at once with the copy
  // alone in its folder, and the folder is read while it draws; it takes nothing
  // the user does until the folder is there (current.folderRead). Should the
  // folder's loader code differ from the copy the program started with (a store
  // cut short before the copy was written), the page starts again without a copy.
  function mountFolder(module, current) {
    watchStores(module);
    module.FS.mkdir(kFolder);
    const copy = romArguments().length === 0 ? loaderCopy() : null;
    if (!copy) module.addRunDependency("working folder");
    const folder = openFolder(module, copy !== null)
      .then(() => fillNewFolder(module))
      .catch((error) => say(`The bundled files could not be fetched: ${error}`));
    if (copy) {
      module.FS.writeFile(pathOf(kLoaderCode), copy);
      module.FS.chdir(kFolder);
    }
    folder.then(() => {
      if (!copy) {
        module.FS.chdir(kFolder);
        module.removeRunDependency("working folder");
      } else if (current.started && !sameBytes(loaderCode(module) || [], copy)) {
        forgetLoaderCopy();
        window.location.reload();
        return;
      }
      current.folderReady = true;
      current.folderRead.resolve();
    });
  }

  // An upload replaces a file whose name differs only in case, as the editor
  // cannot tell such names apart.
  function storeUpload(module, name, bytes) {
    for (const other of folderFiles(module)) {
      if (other !== name && other.toLowerCase() === name.toLowerCase()) {
        module.FS.unlink(pathOf(other));
        forgetOriginal(module, other);
      }
    }
    module.FS.writeFile(pathOf(name), bytes);
    if (!module.FS.analyzePath(kOriginals).exists) module.FS.mkdir(kOriginals);
    module.FS.writeFile(originalOf(name), bytes);
  }

  // Why an uploaded opcode.dat cannot be the loader code, if it cannot: the
  // patched game would never reach its own entry.
  function loaderFault(name, bytes) {
    if (name.toLowerCase() !== "opcode.dat") return null;
    if (bytes.length !== 74) return `${bytes.length} bytes, not the 74 of loader code`;
    if (bytes[73] !== 0xc3) return "the 74th byte is not 0xC3, the jump to the game's own entry";
    return null;
  }

  // Adds files, chosen or dropped, under the names they came with; a name that
  // the editor's name field cannot type is kept, and the notice says so.
  function addFiles(chosen) {
    if (chosen.length === 0) return;
    // Until the folder is read from IndexedDB, reading it would drop the files.
    if (!run.folderReady) {
      say("The folder is still being read: add the files again in a moment.");
      return;
    }
    const module = run.module;
    queueWrite(async () => {
      const untypeable = [];
      for (const file of chosen) {
        const bytes = new Uint8Array(await file.arrayBuffer());
        const fault = loaderFault(file.name, bytes);
        if (fault) {
          consoleText.textContent += `${file.name}: ${fault}; the loader code stays as it was\n`;
          continue;
        }
        if (!kTypeable.test(file.name) || /^\.+$/.test(file.name)) untypeable.push(file.name);
        storeUpload(module, file.name, bytes);
      }
      say(
        untypeable.length > 0
          ? `Stored ${untypeable.join(", ")}: the editor's name field takes letters, digits and . _ ~ only, so P and L cannot name ${untypeable.length > 1 ? "these files" : "this file"}; Open still opens a ROM.`
          : "",
      );
      listFiles();
      await syncFolder(module, false);
    });
  }

  upload.addEventListener("change", () => {
    const chosen = Array.from(upload.files);
    upload.value = "";
    addFiles(chosen);
  });

  // Files dropped anywhere on the page join the folder; the browser would
  // otherwise open them in place of the page.
  document.addEventListener("dragover", (event) => {
    if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes("Files")) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", (event) => {
    if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    addFiles(Array.from(event.dataTransfer.files));
  });

  // The ROM the address names, passed as the desktop's command line passes it; a
  // name that looks like an option is given as a path.
  function romArguments() {
    const name = new URLSearchParams(window.location.search).get(kRomParameter);
    if (!name) return [];
    return [name.startsWith("-") ? `./${name}` : name];
  }

  // The editor did not start with the ROM the address names: the address drops
  // it, so that a new start or a reload shows the editor without it.
  function forgetRom(name) {
    const address = new URL(window.location.href);
    address.searchParams.delete(kRomParameter);
    window.history.replaceState(null, "", address.href);
    window.chromaforger.rom = null;
    say(`${name} could not be opened: the console says why.`);
  }

  // The live preview: what the editor's palettes give (palette memory and the shades
  // hook's colours), as the program last told it (first told at its start), and the
  // game once its core is loaded.
  const palettesTold = deferred();
  let palettes = null;
  let preview = null;
  let previewOpening = Promise.resolve();
  // The ROM the preview runs, to run again when the shades box changes.
  let previewSource = null;
  const previewReady = deferred();
  previewReady.promise.catch(() => {});

  function palettesChanged(memory, hookColors) {
    palettes = { memory, hookColors };
    palettesTold.resolve();
    if (preview) {
      try {
        preview.setPalettes(palettes);
      } catch (error) {
        previewFailed(error);
      }
    }
  }

  // Without cross-origin isolation the browser gives no SharedArrayBuffer, which the
  // core's threads need.
  function isolationMissing() {
    previewCanvas.hidden = true;
    previewNote.textContent =
      "The live preview cannot run here: this server sends the page without the headers " +
      "Cross-Origin-Opener-Policy: same-origin and Cross-Origin-Embedder-Policy: " +
      "require-corp, which the game's emulator needs (node web/serve.mjs sends them). " +
      "The editor works as usual.";
    previewReady.reject(new Error("the page is not cross-origin isolated"));
  }

  function previewFailed(error) {
    previewNote.textContent = `The live preview stopped: ${error.message || error}`;
    previewReady.reject(error);
  }

  function previewFrameShown() {
    previewReady.resolve();
  }

  // The copy of the ROM `bytes` that the game runs, made by the editor's own module as
  // the desktop preview makes it, with the shades hook when `shades` is set and the
  // shades patch would take the ROM; for preview.mjs.
  function previewGame(bytes, shades) {
    const module = run.module;
    const FS = module.FS;
    FS.writeFile("/tmp/preview-rom", bytes);
    const colorsAt = module._WritePreviewCopy(shades ? 1 : 0);
    FS.unlink("/tmp/preview-rom");
    if (colorsAt === -2) throw new Error("the copy of the ROM could not be made");
    const rom = FS.readFile("/tmp/preview-copy");
    FS.unlink("/tmp/preview-copy");
    return { rom, shades: colorsAt >= 0 ? { colorsAt, lastValuesAt: module._ShadesLastValues() } : null };
  }

  async function startPreview(bytes, shades) {
    const { Preview } = await import("./preview.mjs");
    await palettesTold.promise;
    const game = previewGame(bytes, shades);
    if (preview) {
      preview.load(game, palettes);
      return;
    }
    preview = await Preview.start({ canvas: previewCanvas, game, palettes, onFrame: previewFrameShown, onError: previewFailed });
    // Palettes told while the core was loading.
    preview.setPalettes(palettes);
  }

  // Runs the ROM `bytes` beside the editor, with the shades hook when `shades` is set;
  // resolves once the game runs.
  function openPreview(name, bytes, shades = false) {
    previewSource = { name, bytes };
    game.hidden = false;
    previewTitle.textContent = `${name} preview${shades ? ", shades" : ""} - ${kPreviewKeys}`;
    previewNote.textContent = "";
    if (!window.crossOriginIsolated) {
      isolationMissing();
      return Promise.resolve();
    }
    previewCanvas.hidden = false;
    sizePreview();
    previewOpening = previewOpening.then(() => startPreview(bytes, shades)).catch(previewFailed);
    return previewOpening;
  }

  // Each game pixel the whole number of device pixels nearest two CSS pixels.
  function sizePreview() {
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.max(1, Math.round(2 * ratio));
    previewCanvas.style.width = `${(160 * scale) / ratio}px`;
    previewCanvas.style.height = `${(144 * scale) / ratio}px`;
  }

  // The game's keys while its canvas has the focus; nothing reaches the editor then.
  function previewKey(event, down) {
    if (preview && preview.key(event, down)) event.preventDefault();
  }
  previewCanvas.addEventListener("keydown", (event) => previewKey(event, true));
  previewCanvas.addEventListener("keyup", (event) => previewKey(event, false));
  previewCanvas.addEventListener("blur", () => preview && preview.releaseButtons());
  previewCanvas.addEventListener("mousedown", () => previewCanvas.focus());

  function releaseIdle() {
    const waiters = idleWaiters;
    idleWaiters = [];
    waiters.forEach((resolve) => resolve());
  }

  // "Follow the game's shades", kept across reloads: the program starts with it, and
  // each change reaches the running editor's next P and the preview at once. A ROM
  // patched with shades before starts the editor with them, and the box shows it.
  const shadesBox = document.getElementById("shades");
  const kShadesKey = "chromaforger-shades";
  try {
    shadesBox.checked = localStorage.getItem(kShadesKey) === "on";
  } catch {
    // No storage: the box starts unticked.
  }
  shadesBox.addEventListener("change", () => {
    try {
      localStorage.setItem(kShadesKey, shadesBox.checked ? "on" : "off");
    } catch {
      // No storage: the choice lasts until the page closes.
    }
    if (run && !run.over && run.module._SetShades) run.module._SetShades(shadesBox.checked ? 1 : 0);
    if (previewSource) openPreview(previewSource.name, previewSource.bytes, shadesBox.checked);
  });

  // The page's text, once the editor's first frame is on the screen (or the program
  // ended before it): its layout waits for the frame after (index.html).
  function showText() {
    requestAnimationFrame(() => setTimeout(() => document.documentElement.classList.remove("starting")));
  }

  function start() {
    consoleText.textContent = "";
    ended.hidden = true;
    const ready = deferred();
    const end = deferred();
    // Nobody need wait for it; a program that ends at once fails it.
    ready.promise.catch(() => {});
    const notStarted = (error) => {
      consoleText.textContent += `Chromaforger could not start: ${error}\n`;
      current.over = true;
      ready.reject(error);
      end.resolve(1);
      releaseIdle();
    };
    // Emscripten's module is the object given to createChromaforger.
    const module = {
      // The program is compiled from the page's head on (index.html), while the rest
      // loads; its memory comes with the module, before the compile ends.
      instantiateWasm: (imports, receive) => {
        window.chromaforgerEarly.program
          .then((program) => WebAssembly.instantiate(program, imports))
          .then((instance) => receive(instance), notStarted);
        return {};
      },
      arguments: [...(shadesBox.checked ? ["--shades"] : []), ...romArguments()],
      // Runs once the runtime's FS exists, before the compile has ended.
      preInit: [() => mountFolder(module, current)],
      onRuntimeInitialized: () => {
        current.started = true;
      },
      onConsole: (text) => {
        consoleText.textContent += text;
      },
      onFrame: (first) => {
        window.chromaforger.lastFrameTime = performance.now();
        if (!first) return;
        window.chromaforger.firstFrameTime = window.chromaforger.lastFrameTime;
        ready.resolve();
        shown.resolve();
      },
      onWaiting: (waiting) => {
        current.waiting = waiting;
        if (waiting) releaseIdle();
      },
      onPreviewOpen: (name, bytes, shades) => {
        // The editor's own choice: the box's, or on for a ROM patched with shades.
        shadesBox.checked = shades;
        openPreview(name, bytes, shades);
      },
      onPalettes: palettesChanged,
      onProgramEnd: (code) => {
        current.over = true;
        ready.reject(new Error("Chromaforger ended before the editor showed"));
        end.resolve(code);
        ended.hidden = false;
        releaseIdle();
      },
    };
    const current = { module, folderReady: false, folderRead: deferred(), started: false, waiting: false, over: false };
    // Until it settles, the program takes no event (it may start before its folder is read).
    module.folderRead = current.folderRead.promise;
    // The folder's list waits for the editor's first frame, which needs no layout
    // of it, and comes in a task of its own after that frame and the folder's read.
    current.listed = Promise.all([ready.promise.catch(() => {}), current.folderRead.promise])
      .then(() => new Promise((resolve) => setTimeout(resolve)))
      .then(listFiles);
    run = current;
    window.chromaforger.ready = ready.promise;
    window.chromaforger.ended = end.promise;
    const rom = new URLSearchParams(window.location.search).get(kRomParameter);
    window.chromaforger.rom = rom;
    ready.promise.then(
      () => {
        if (rom) window.dispatchEvent(new CustomEvent("chromaforger:rom", { detail: { name: rom } }));
      },
      () => {
        if (rom) forgetRom(rom);
      },
    );
    ready.promise.catch(() => {}).then(showText);
    createChromaforger(module).catch(notStarted);
  }

  restart.addEventListener("click", start);

  // Settles once `worker` has taken over; fails when it could not keep the files.
  function activation(worker) {
    return new Promise((resolve, reject) => {
      const check = () => {
        if (worker.state === "activated") resolve();
        if (worker.state === "redundant") reject(new Error("the service worker could not keep the page's files"));
      };
      worker.addEventListener("statechange", check);
      check();
    });
  }

  // Asked for once the editor shows, so that the worker's install takes nothing
  // from the start.
  async function keepFiles() {
    if (!navigator.serviceWorker) throw new Error("this browser runs no service worker here");
    const registration = await navigator.serviceWorker.register("service_worker.js");
    return activation(registration.installing || registration.waiting || registration.active);
  }
  const shown = deferred();
  const offline = shown.promise.then(keepFiles);
  offline.catch(() => {});

  window.chromaforger = {
    ready: null,
    ended: null,
    firstFrameTime: null,
    lastFrameTime: null,
    rom: null,
    openRom,
    saved,
    openPreview,
    previewReady: previewReady.promise,
    previewFrame: () => (preview ? preview.frames : 0),
    offline,
    idle: () =>
      new Promise((resolve) => {
        if (!run || run.over || run.waiting) resolve();
        else idleWaiters.push(resolve);
      }).then(() => run && run.listed),
  };

  start();
})();
