// Runs the headless script driver of the host build, the reference the page is
// held to: same script, same files, so the same screen, console and ROM bytes.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, readdir, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";

import { readPng } from "./png.mjs";
import { kRepository } from "./site.mjs";

export const kHostBuild = process.env.CHROMAFORGER_HOST_BUILD || join(kRepository, "build");
const kDriver = join(kHostBuild, "bin", "chromaforger-script");
const kPatchProgram = join(kHostBuild, "bin", "chromaforger-patch");

// Runs `script` in a new folder holding `files` (name to bytes), with the editor's
// `options` (such as --shades, or a ROM). Resolves to the exit code, the console text,
// the screen as RGB, and every file of the folder after the run.
export async function runDriver(script, files, options = []) {
  const dir = await mkdtemp(join(tmpdir(), "chromaforger-driver-"));
  try {
    for (const [name, bytes] of Object.entries(files)) await writeFile(join(dir, name), bytes);
    await writeFile(join(dir, "script.txt"), script);
    const { exitCode, stdout } = await promisify(execFile)(
      kDriver, ["script.txt", "--png", "screen.png", ...options], { cwd: dir, encoding: "latin1" },
    ).then(({ stdout }) => ({ exitCode: 0, stdout }), (error) => ({ exitCode: error.code, stdout: error.stdout }));
    // Every file the folder holds after the run but the driver's own.
    const after = {};
    for (const name of await readdir(dir)) {
      if (!["script.txt", "screen.png"].includes(name)) after[name] = await readFile(join(dir, name));
    }
    return { exitCode, console: stdout, screen: await readPng(join(dir, "screen.png")), files: after };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}

// Runs chromaforger-patch with `args` in a new folder holding `files`. Resolves
// to the exit code and every file of the folder after the run.
export async function runPatchProgram(args, files) {
  const dir = await mkdtemp(join(tmpdir(), "chromaforger-patch-"));
  try {
    for (const [name, bytes] of Object.entries(files)) await writeFile(join(dir, name), bytes);
    const exitCode = await promisify(execFile)(kPatchProgram, args, { cwd: dir }).then(
      () => 0,
      (error) => error.code,
    );
    const after = {};
    for (const name of await readdir(dir)) after[name] = await readFile(join(dir, name));
    return { exitCode, files: after };
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
}
