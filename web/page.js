// The page around the editor. It starts the program (chromaforger.js) on the
// canvas, keeps the working folder in the browser's IndexedDB, lists the
// folder's files for download, adds uploaded ones, shows the program's text
// console and offers a new start when the program has ended. With a ROM open
// (one of the folder named in the address as ?rom=NAME, which the editor then
// starts with, or openPreview), the game runs beside the editor in the live
// preview (preview.mjs, which loads the emulator core), fed every palette change.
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
//   openPreview(name, bytes)  runs the ROM `bytes` in the preview, titled `name`;
//   previewReady  a promise that settles when the preview's first game frame
//            with the editor's palettes is drawn (it fails when the game cannot
//            run in this page);
//   previewFrame()  the number of game frames run so far (since the last start).
"use strict";

(function () {
  const kFolder = "/work";
  const kBundledFiles = ["opcode.dat", "DEMO.GB"];
  // The characters that the editor's name field takes (and no path separators).
  const kTypeable = /[^A-Za-z0-9.~_]/g;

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
  // The ROM the editor starts with, from the page's address.
  const romArgument = new URLSearchParams(location.search).get("rom");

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

  function pathOf(name) {
    return `${kFolder}/${name}`;
  }

  function folderFiles(module) {
    const FS = module.FS;
    return FS.readdir(kFolder)
      .filter((name) => name !== "." && name !== ".." && FS.isFile(FS.stat(pathOf(name)).mode))
      .sort();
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
    const button = document.createElement("button");
    button.type = "button";
    button.className = "download";
    button.textContent = "Download";
    button.setAttribute("aria-label", `Download ${name}`);
    button.addEventListener("click", () => download(name));
    item.append(label, bytes, button);
    return item;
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
    const bytes = run.module.FS.readFile(pathOf(name));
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

  // A first visit gets the loader code and the demo game, asked for at once so
  // that they are there as soon as the folder is known to be new.
  const bundled = Promise.all(
    kBundledFiles.map(async (name) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
      return new Uint8Array(await response.arrayBuffer());
    }),
  );
  bundled.catch(() => {});

  async function fillNewFolder(module) {
    if (folderFiles(module).length > 0) return;
    const contents = await bundled;
    kBundledFiles.forEach((name, i) => module.FS.writeFile(pathOf(name), contents[i]));
    queueWrite(() => syncFolder(module, false));
  }

  // The folder from IndexedDB; where the browser keeps none, in memory, so that
  // the editor still patches.
  async function openFolder(module) {
    const FS = module.FS;
    let reason = "it has no IndexedDB";
    if (typeof indexedDB !== "undefined" && indexedDB) {
      FS.mount(FS.filesystems.IDBFS, {}, kFolder);
      try {
        await saved();
        await syncFolder(module, true);
        return;
      } catch (error) {
        FS.unmount(kFolder);
        reason = String(error);
      }
    }
    FS.mount(FS.filesystems.MEMFS, {}, kFolder);
    storageNote.textContent = `This browser keeps no files for the page (${reason}): they last until the page closes. `;
  }

  // Before the program starts: the folder at /work, its current folder. Called
  // while the program is being compiled, so that the bundled files come meanwhile;
  // the files go into the folder once `compiled` settles, as Emscripten's file
  // system compares what it writes with the program's memory, which exists only then.
  function mountFolder(module, current, compiled) {
    watchStores(module);
    module.FS.mkdir(kFolder);
    module.addRunDependency("working folder");
    compiled
      .then(() => openFolder(module))
      .then(() => fillNewFolder(module))
      .catch((error) => say(`The bundled files could not be fetched: ${error}`))
      .then(() => {
        module.FS.chdir(kFolder);
        current.folderReady = true;
        listFiles();
        module.removeRunDependency("working folder");
      });
  }

  // The name a file is stored under: one the editor's name field can type.
  function typeableName(name) {
    const typeable = name.replace(kTypeable, "_");
    return typeable.replace(/^\.+$/, "_") || "upload";
  }

  // An upload replaces a file whose name differs only in case, as the editor
  // cannot tell such names apart.
  function storeUpload(module, name, bytes) {
    for (const other of folderFiles(module)) {
      if (other !== name && other.toLowerCase() === name.toLowerCase()) {
        module.FS.unlink(pathOf(other));
      }
    }
    module.FS.writeFile(pathOf(name), bytes);
  }

  // Why an uploaded opcode.dat cannot be the loader code, if it cannot: the
  // patched game would never reach its own entry.
  function loaderFault(name, bytes) {
    if (name.toLowerCase() !== "opcode.dat") return null;
    if (bytes.length !== 74) return `${bytes.length} bytes, not the 74 of loader code`;
    if (bytes[73] !== 0xc3) return "the 74th byte is not 0xC3, the jump to the game's own entry";
    return null;
  }

  upload.addEventListener("change", () => {
    const chosen = Array.from(upload.files);
    upload.value = "";
    if (chosen.length === 0) return;
    // Until the folder is read from IndexedDB, reading it would drop the files.
    if (!run.folderReady) {
      say("The folder is still being read: add the files again in a moment.");
      return;
    }
    const module = run.module;
    queueWrite(async () => {
      const renamed = [];
      for (const file of chosen) {
        const name = typeableName(file.name);
        const bytes = new Uint8Array(await file.arrayBuffer());
        const fault = loaderFault(name, bytes);
        if (fault) {
          consoleText.textContent += `${file.name}: ${fault}; the loader code stays as it was\n`;
          continue;
        }
        if (name !== file.name) renamed.push(`${file.name} as ${name}`);
        storeUpload(module, name, bytes);
      }
      say(renamed.length > 0 ? `Stored ${renamed.join(", ")}: the editor's name field takes letters, digits and . _ ~ only.` : "");
      listFiles();
      await syncFolder(module, false);
    });
  });

  // The live preview: the palette memory the editor's palettes give, as the program
  // last told it (first told at its start), and the game once its core is loaded.
  const palettesTold = deferred();
  let palettes = null;
  let preview = null;
  let previewOpening = Promise.resolve();
  const previewReady = deferred();
  previewReady.promise.catch(() => {});

  function palettesChanged(bytes) {
    palettes = bytes;
    palettesTold.resolve();
    if (preview) {
      try {
        preview.setPalettes(bytes);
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

  async function startPreview(bytes) {
    const { Preview } = await import("./preview.mjs");
    await palettesTold.promise;
    if (preview) {
      preview.load(bytes, palettes);
      return;
    }
    preview = await Preview.start({ canvas: previewCanvas, rom: bytes, palettes, onFrame: previewFrameShown, onError: previewFailed });
    // Palettes told while the core was loading.
    preview.setPalettes(palettes);
  }

  // Runs the ROM `bytes` beside the editor; resolves once the game runs.
  function openPreview(name, bytes) {
    game.hidden = false;
    previewTitle.textContent = `${name} preview - ${kPreviewKeys}`;
    previewNote.textContent = "";
    if (!window.crossOriginIsolated) {
      isolationMissing();
      return Promise.resolve();
    }
    previewCanvas.hidden = false;
    sizePreview();
    previewOpening = previewOpening.then(() => startPreview(bytes)).catch(previewFailed);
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

  // "Follow the game's shades", kept across reloads; the program reads it at its start.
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
  });

  function start() {
    consoleText.textContent = "";
    ended.hidden = true;
    const ready = deferred();
    const end = deferred();
    // Nobody need wait for it; a program that ends at once fails it.
    ready.promise.catch(() => {});
    const compiled = deferred();
    // Emscripten's module is the object given to createChromaforger.
    const module = {
      // The page compiles the program itself, to learn when its memory exists.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiateStreaming(fetch("chromaforger.wasm"), imports).then(
          ({ instance, module: compiledModule }) => {
            receive(instance, compiledModule);
            compiled.resolve();
          },
          compiled.reject,
        );
        return {};
      },
      arguments: [...(shadesBox.checked ? ["--shades"] : []), ...(romArgument ? [romArgument] : [])],
      // Runs once the runtime's FS exists, before the compile has ended.
      preInit: [() => mountFolder(module, current, compiled.promise)],
      onConsole: (text) => {
        consoleText.textContent += text;
      },
      onFrame: (first) => {
        window.chromaforger.lastFrameTime = performance.now();
        if (!first) return;
        window.chromaforger.firstFrameTime = window.chromaforger.lastFrameTime;
        ready.resolve();
      },
      onWaiting: (waiting) => {
        current.waiting = waiting;
        if (waiting) releaseIdle();
      },
      onPreviewOpen: (name, bytes) => {
        openPreview(name, bytes);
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
    const current = { module, folderReady: false, waiting: false, over: false };
    run = current;
    window.chromaforger.ready = ready.promise;
    window.chromaforger.ended = end.promise;
    createChromaforger(module).catch((error) => {
      consoleText.textContent += `Chromaforger could not start: ${error}\n`;
      current.over = true;
      ready.reject(error);
      end.resolve(1);
      releaseIdle();
    });
  }

  restart.addEventListener("click", start);

  window.chromaforger = {
    ready: null,
    ended: null,
    firstFrameTime: null,
    lastFrameTime: null,
    saved,
    openPreview,
    previewReady: previewReady.promise,
    previewFrame: () => (preview ? preview.frames : 0),
    idle: () =>
      new Promise((resolve) => {
        if (!run || run.over || run.waiting) resolve();
        else idleWaiters.push(resolve);
      }),
  };

  start();
})();
