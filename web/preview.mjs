// The live preview: the game of the ROM open in the editor, run by the emulator core
// mGBA (mgba.js and mgba.wasm, loaded only with the first ROM) as the desktop preview
// runs it: the desktop's own copy of the ROM (made by the editor's module, flagged for
// the Color and with the shades hook when the editor follows the game's shades), no
// boot ROM, the editor's palettes in palette memory from the first frame on, and again
// after every change, without a restart; with the hook, its own colours in the running
// game's ROM too. The core draws on a canvas of its own (WebGL); each of its frames is
// copied to the page's 160 x 144 canvas, through the Color's LCD colours in the
// corrected view. The core paces the game itself, at 60 frames a second: its frame
// rate takes whole numbers, a game held back by pauses catches up after them, and no
// call runs a single frame (unpaced, the core runs some 2,200 a second), so the Game
// Boy's 59.7275 is out of the page's reach.
import createCore from "./mgba.js";

// Where the pinned core's save state keeps what the page changes: palette memory (its
// video palette of 32 BG words and then 32 OBJ words, low byte first), the I/O
// registers (0xFF00 on) and the Color's 32 KiB of WRAM (bank n at n * 0x1000). The
// preview tests find each in a state of a game that marks them, so that another core
// version fails there instead of writing elsewhere; the state's first word (the core's
// Game Boy state magic and version) guards them here.
export const kPaletteOffset = 212;
export const kPaletteBytes = 128;
export const kIoOffset = 768;
export const kWramOffset = 17408;
const kStateHead = 0x00400003;
const kSlot = 1;
const kRomPath = "/data/games/game.gb";
const kStatePath = `/data/states/game.ss${kSlot}`;
// The core reads the game's cheats from here, named after the ROM.
const kCheatsPath = "/data/cheats/game.cheats";
// Save states with no extra data: neither screenshot nor save data, just the machine.
const kRawState = 0;
const kBgp = 0x47;  // BGP, OBP0, OBP1: the registers the shades hook follows

export const kWidth = 160;
export const kHeight = 144;

// The desktop preview's keys, as the browser names them.
const kButtons = {
  ArrowUp: "Up", ArrowDown: "Down", ArrowLeft: "Left", ArrowRight: "Right",
  x: "A", z: "B", Enter: "Start", Backspace: "Select",
};

// A Game Boy Game Genie code that puts `value` at ROM address `address` (below 0x8000,
// no compare byte): the core writes it into its copy of the ROM at the end of a frame.
function gameGenieCode(address, value) {
  const hex = (number) => number.toString(16).toUpperCase().padStart(3, "0");
  const first = (value << 4) | ((address >> 8) & 0xf);
  const second = ((address & 0xff) << 4) | ((address >> 12) ^ 0xf);
  return `${hex(first)}-${hex(second)}`;
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}

// The Color's LCD colour of the pixel (r, g, b) whose channels widen 5-bit values as
// the core does: the same formula as the desktop preview's (src/preview/lcd_colors.cpp).
let correction = null;
function correctedColors() {
  if (correction) return correction;
  correction = new Uint32Array(32768);
  const capped = (mix) => Math.min(mix, 960) >> 2;
  for (let word = 0; word < 32768; word++) {
    const [r, g, b] = [word & 31, (word >> 5) & 31, (word >> 10) & 31];
    const red = capped(26 * r + 4 * g + 2 * b);
    const green = capped(24 * g + 8 * b);
    const blue = capped(6 * r + 4 * g + 22 * b);
    correction[word] = (0xff << 24) | (blue << 16) | (green << 8) | red;  // RGBA, little-endian
  }
  return correction;
}

function correct(context) {
  const image = context.getImageData(0, 0, kWidth, kHeight);
  const pixels = new Uint32Array(image.data.buffer);
  const colors = correctedColors();
  for (let i = 0; i < pixels.length; i++) {
    const p = pixels[i];
    pixels[i] = colors[((p >> 3) & 31) | (((p >> 11) & 31) << 5) | (((p >> 19) & 31) << 10)];
  }
  context.putImageData(image, 0, 0);
}

// A running game on `canvas` (the page's 2D canvas). `game` is the copy to run:
// { rom, shades }, where shades, for a copy with the shades hook, says where the hook's
// colours lie in the ROM (colorsAt) and where it keeps the shades of its last rewrite
// in WRAM (lastValuesAt), and is null without the hook. `palettes` is what the game is
// to show: { memory (kPaletteBytes of palette memory), hookColors (the hook's 24
// colour bytes) }. `onFrame(count)` is told each frame drawn, `onError(error)` a
// failure outside the caller's calls.
export class Preview {
  static async start({ canvas, game, palettes, onFrame, onError }) {
    const screen = document.createElement("canvas");
    // The copy reads the core's picture after it is drawn, in the same task.
    const getContext = screen.getContext.bind(screen);
    screen.getContext = (type, options) => getContext(type, { ...options, preserveDrawingBuffer: true });
    const core = await createCore({ canvas: screen });
    const preview = new Preview(core, screen, canvas, onFrame, onError);
    preview.load(game, palettes);
    return preview;
  }

  constructor(core, screen, canvas, onFrame, onError) {
    this.core = core;
    this.screen = screen;
    this.context = canvas.getContext("2d");
    this.onFrame = onFrame;
    this.onError = onError;
    this.frames = 0;
    this.corrected = false;
    this.held = new Set();
    this.palettes = null;
    this.shades = null;
    this.romColors = null;
    this.palettesDue = false;
    this.running = false;
    this.starting = null;
    this.drawing = null;
    this.mountMemoryFolders();
    core.toggleInput(false);
    core.setCoreSettings({
      rewindEnable: false,
      autoSaveStateEnable: false,
      restoreAutoSaveStateOnLoad: false,
    });
  }

  // The core's folders in memory only: no save, state or setting outlives the page.
  mountMemoryFolders() {
    const FS = this.core.FS;
    FS.mkdir("/data");
    FS.mount(FS.filesystems.MEMFS, {}, "/data");
    for (const folder of ["games", "saves", "states", "cheats", "screenshots", "patches"]) {
      FS.mkdir(`/data/${folder}`);
    }
    FS.mkdir("/autosave");
  }

  load(game, palettes) {
    const { core } = this;
    if (core.gameName) {
      // The game's audio node may hold a call queued into the game it plays, which
      // would run after the quit, into freed memory, and trap: it gets none.
      const node = core.SDL2?.audio?.scriptProcessorNode;
      if (node) node.onaudioprocess = null;
      core.quitGame();
    }
    // The core keeps a game's cheats in a file when it ends, which the next load reads.
    this.dropCheats();
    const rom = Uint8Array.from(game.rom);
    if (game.shades) rom.set(palettes.hookColors, game.shades.colorsAt);
    core.FS.writeFile(kRomPath, rom);
    if (!core.loadGame(kRomPath)) throw new Error("the emulator refused the ROM");
    core.setVolume(0);
    core.pauseAudio();
    this.shades = game.shades;
    this.palettes = palettes;
    this.romColors = palettes.hookColors;
    this.running = false;
    this.starting = null;
    this.palettesDue = false;
    // The core forgets its callbacks with the game they were given for.
    core.addCoreCallbacks({ videoFrameEndedCallback: () => this.frameEnded() });
  }

  dropCheats() {
    if (this.core.FS.analyzePath(kCheatsPath).exists) this.core.FS.unlink(kCheatsPath);
  }

  // Back to the game's first frame, with the palettes: the reset and the palettes'
  // arrival both happen while the game is paused.
  restart() {
    this.paused(() => {
      this.core.quickReload();
      this.frames = 0;
      this.putHookColors();
      this.putPalettes({ rewrite: false });
    });
    this.running = true;
  }

  // As the desktop preview takes a change: nothing when palette memory stays as it is;
  // else palette memory, and with the shades hook its colours and a rewrite of the
  // palettes at the next VBlank. The core writes the hook's colours into its ROM at the
  // end of the next frame, so the rest follows there, where the game waits as it does
  // here, at the start of its VBlank.
  setPalettes(palettes) {
    if (sameBytes(palettes.memory, this.palettes.memory)) return;
    this.palettes = palettes;
    if (!this.running) return;
    if (this.shades) {
      this.paused(() => this.putHookColors());
      this.palettesDue = true;
    } else {
      this.paused(() => this.putPalettes({ rewrite: false }));
    }
  }

  paused(task) {
    this.core.pauseGame();
    try {
      task();
    } finally {
      this.core.resumeGame();
    }
  }

  // The hook's colours that changed into the running game's ROM, where the hook reads
  // them: as Game Genie codes, which the core writes into its copy at the end of the
  // next frame, and again at each frame's end after it (the core keeps every set of
  // codes it loads; a later one wins).
  putHookColors() {
    const colors = this.palettes.hookColors;
    if (!this.shades || sameBytes(colors, this.romColors)) return;
    const codes = [];
    colors.forEach((value, i) => {
      if (value !== this.romColors[i]) codes.push(gameGenieCode(this.shades.colorsAt + i, value));
    });
    this.core.FS.writeFile(kCheatsPath, `# Chromaforger's colours\n${codes.join("\n")}\n`);
    const loaded = this.core.autoLoadCheats();
    this.dropCheats();
    if (!loaded) throw new Error("the emulator took no new colours for the shades hook");
    this.romColors = colors;
  }

  // Puts the palettes into palette memory through a save state of the paused game; the
  // next frame shows them. With `rewrite`, the hook finds values in its record of the
  // last rewrite that the game's registers cannot match, and rewrites at the next blank.
  putPalettes({ rewrite }) {
    const { core } = this;
    if (!core.saveStateSlot(kSlot, kRawState)) throw new Error("the emulator saved no state");
    const state = core.FS.readFile(kStatePath);
    const head = new DataView(state.buffer, state.byteOffset).getUint32(0, true);
    if (head !== kStateHead) {
      throw new Error(`the emulator's save state is not the one this page knows (${head.toString(16)})`);
    }
    state.set(this.palettes.memory, kPaletteOffset);
    if (rewrite && this.shades) {
      const last = kWramOffset + this.shades.lastValuesAt;
      for (let i = 0; i < 3; i++) state[last + i] = ~state[kIoOffset + kBgp + i] & 0xff;
    }
    core.FS.writeFile(kStatePath, state);
    if (!core.loadStateSlot(kSlot, kRawState)) throw new Error("the emulator loaded no state");
  }

  toggleColors() {
    this.corrected = !this.corrected;
    this.draw();
  }

  // The core tells the frames from its own thread, which waits for the call at the
  // start of the VBlank, before the game's VBlank handler: palettes due go in there.
  // It resets the game there when it first runs it, after the load: the game starts
  // again from its first frame once that happened, outside the core's call. The frames
  // before are never shown.
  frameEnded() {
    if (!this.running) {
      this.starting = this.starting || setTimeout(() => this.guarded(() => this.restart()));
      return;
    }
    this.frames++;
    if (this.palettesDue) {
      this.palettesDue = false;
      this.guarded(() => this.putPalettes({ rewrite: true }));
    }
    // The core's thread tells the frame; the core's own loop on this thread draws it
    // on its canvas at the next animation frame, before the copy asked for now.
    if (this.drawing) return;
    this.drawing = requestAnimationFrame(() => {
      this.drawing = null;
      this.draw();
      this.onFrame(this.frames);
    });
  }

  draw() {
    this.context.drawImage(this.screen, 0, 0, kWidth, kHeight);
    if (this.corrected) correct(this.context);
  }

  // A key on the preview's canvas; true when the preview took it.
  key(event, down) {
    const name = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    const button = kButtons[name];
    if (button) {
      if (down && !this.held.has(button)) this.core.buttonPress(button);
      if (!down && this.held.has(button)) this.core.buttonUnpress(button);
      if (down) this.held.add(button);
      else this.held.delete(button);
      return true;
    }
    const command = { F5: () => this.restart(), c: () => this.toggleColors() }[name];
    if (!command) return false;
    if (down && !event.repeat) this.guarded(command);
    return true;
  }

  guarded(task) {
    try {
      task();
    } catch (error) {
      this.onError(error);
    }
  }

  releaseButtons() {
    for (const button of this.held) this.core.buttonUnpress(button);
    this.held.clear();
  }
}
