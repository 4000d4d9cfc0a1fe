// Where the built page and its bundled files are.
import { readFile } from "node:fs/promises";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

export const kRepository = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "..");
export const kSite = process.env.CHROMAFORGER_SITE || join(kRepository, "build-web", "site");

// The palette files to start from, as the site lists them.
export async function bundledPalettes() {
  return JSON.parse(await readFile(join(kSite, "palettes.json"), "utf8"));
}

// The files a new working folder starts with, as the site bundles them.
export async function bundledFiles() {
  const files = {
    "opcode.dat": await readFile(join(kSite, "opcode.dat")),
    "DEMO.GB": await readFile(join(kSite, "DEMO.GB")),
  };
  for (const name of await bundledPalettes()) {
    files[name] = await readFile(join(kSite, "palettes", name));
  }
  return files;
}
