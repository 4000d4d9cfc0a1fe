// The page's live preview read back, and the desktop preview's own frames and patches
// from the host build to hold it to.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

import { readPng } from "./png.mjs";
import { kRepository } from "./site.mjs";

const kHostBuild = process.env.CHROMAFORGER_HOST_BUILD || join(kRepository, "build");
const run = promisify(execFile);

// The host build's test games: buttons, moving sprites, marks for the save state's
// layout, and the shades test game (the frame's work in its VBlank handler).
export const kJoypadRom = join(kHostBuild, "tests", "preview", "JOYPAD.GB");
export const kSpritesRom = join(kHostBuild, "tests", "preview", "SPRITES.GB");
export const kMarksRom = join(kHostBuild, "tests", "preview", "MARKS.GB");
export const kShadesRom = join(kHostBuild, "tests", "emulator", "SHADES0.GB");

async function inScratch(task) {
  const dir = await mkdtemp(join(tmpdir(), "chromaforger-preview-"));
  try {
    return await task(dir);
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// The desktop GamePreview's frame `frames` of `rom` (bytes), as { width, height, rgb }:
// with the ROM's own palettes, or those of the palette file text `palettes`; with the
// shades hook when `shades` is set; in the LCD's colours when `corrected` is.
export function desktopFrame(rom, frames, { corrected = false, shades = false, palettes = null } = {}) {
  return inScratch(async (dir) => {
    await writeFile(join(dir, "game.gb"), rom);
    const options = [...(corrected ? ["--corrected"] : []), ...(shades ? ["--shades"] : [])];
    if (palettes !== null) {
      await writeFile(join(dir, "palettes.txt"), palettes);
      options.push("--palettes", join(dir, "palettes.txt"));
    }
    const operands = [join(dir, "game.gb"), String(frames), join(dir, "frame.png")];
    await run(join(kHostBuild, "bin", "preview_reference"), [...options, ...operands]);
    return readPng(join(dir, "frame.png"));
  });
}

// `rom` patched by chromaforger-patch with the palette file text `palettes`.
export function patchedRom(rom, palettes) {
  return inScratch(async (dir) => {
    await writeFile(join(dir, "game.gb"), rom);
    await writeFile(join(dir, "palettes.txt"), palettes);
    await run(join(kHostBuild, "bin", "chromaforger-patch"), [
      "-p", join(dir, "palettes.txt"), "-l", join(kHostBuild, "bin", "opcode.dat"),
      "-o", join(dir, "patched.gb"), join(dir, "game.gb"),
    ]);
    return readFile(join(dir, "patched.gb"));
  });
}

// The preview canvas and the number of frames run when it was read, in one step.
export async function previewPicture(page) {
  const { frame, width, height, rgba } = await page.evaluate(() => {
    const canvas = document.getElementById("preview");
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < pixels.length; i++) text += String.fromCharCode(pixels[i]);
    return { frame: window.chromaforger.previewFrame(), width: canvas.width, height: canvas.height, rgba: btoa(text) };
  });
  const bytes = Buffer.from(rgba, "base64");
  const rgb = Buffer.alloc((bytes.length / 4) * 3);
  for (let i = 0, j = 0; i < bytes.length; i += 4, j += 3) bytes.copy(rgb, j, i, i + 3);
  return { frame, width, height, rgb };
}

// The pixels at which two pictures of the same size differ, as "x,y".
export function differingPixels(a, b) {
  const found = [];
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      const pixel = i / 3;
      found.push(`${pixel % a.width},${Math.floor(pixel / a.width)}`);
    }
  }
  return found;
}

export function colorAt(picture, x, y) {
  const at = (y * picture.width + x) * 3;
  return Array.from(picture.rgb.subarray(at, at + 3));
}

// Resolves once the preview has run `count` frames more than `from`.
export function framesAfter(page, from, count) {
  return page.waitForFunction(({ from, count }) => window.chromaforger.previewFrame() >= from + count, { from, count });
}

// Resolves once the preview has run `count` frames more than it has now.
export async function framesFromNow(page, count) {
  await framesAfter(page, await page.evaluate(() => window.chromaforger.previewFrame()), count);
}
