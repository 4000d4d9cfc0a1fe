// The site build's last step, once every file of the site is built:
// - folder.json, the files a new working folder starts with (the loader code,
//   the demo game, the palette files as palettes.json lists them), in one
//   answer: [[name, base64 of its bytes], ...];
// - service_worker.js from its template (web/service_worker.js), with the files
//   the editor starts with, which it keeps, and a version made from their
//   contents, so that a change to any of them makes a new worker.
//   node web/finish_site.mjs TEMPLATE SITE
import { createHash } from "node:crypto";
import { readFile, writeFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";

// What a visit loads before the editor's first frame.
const kStartFiles = ["index.html", "chromaforger.js", "chromaforger.wasm", "page.js", "folder.json"];

async function writeFolder(site) {
  const palettes = JSON.parse(await readFile(join(site, "palettes.json"), "utf8"));
  const files = [
    ["opcode.dat", "opcode.dat"],
    ["DEMO.GB", "DEMO.GB"],
    ...palettes.map((name) => [name, `palettes/${name}`]),
  ];
  const entries = await Promise.all(
    files.map(async ([name, path]) => [name, (await readFile(join(site, path))).toString("base64")]),
  );
  await writeFile(join(site, "folder.json"), `${JSON.stringify(entries)}\n`);
}

function sha256(bytes) {
  return createHash("sha256").update(bytes).digest("hex");
}

// Resolves to the worker's version.
async function writeWorker(template, site) {
  const sums = await Promise.all(
    kStartFiles.map(async (name) => `${sha256(await readFile(join(site, name)))}  ${name}\n`),
  );
  const version = sha256(sums.join("")).slice(0, 16);
  const text = (await readFile(template, "utf8"))
    .replace('"@version@"', JSON.stringify(version))
    .replace('["@files@"]', JSON.stringify(kStartFiles));
  await writeFile(join(site, "service_worker.js"), text);
  return version;
}

// Writes both; resolves to the worker's version.
export async function finishSite(template, site) {
  await writeFolder(site);
  return writeWorker(template, site);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [template, site] = process.argv.slice(2);
  if (!template || !site) {
    console.error("usage: node web/finish_site.mjs TEMPLATE SITE");
    process.exit(2);
  }
  await finishSite(template, site);
}
