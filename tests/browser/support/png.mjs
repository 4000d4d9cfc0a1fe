// Reads the PNG files that the script driver writes: 8-bit RGB or RGBA, not
// interlaced. Resolves to { width, height, rgb } with 3 bytes a pixel.
import { readFile } from "node:fs/promises";
import { inflateSync } from "node:zlib";

const kSignature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

function chunks(bytes) {
  const found = [];
  for (let at = kSignature.length; at < bytes.length; ) {
    const length = bytes.readUInt32BE(at);
    found.push({ type: bytes.toString("latin1", at + 4, at + 8), data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
  }
  return found;
}

function paeth(left, up, upLeft) {
  const guess = left + up - upLeft;
  const [a, b, c] = [Math.abs(guess - left), Math.abs(guess - up), Math.abs(guess - upLeft)];
  return a <= b && a <= c ? left : b <= c ? up : upLeft;
}

// Undoes the filter of every row in place; `stride` bytes a pixel.
function unfilter(data, width, height, stride) {
  const rowLength = width * stride;
  const rows = Buffer.alloc(rowLength * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (rowLength + 1)];
    const source = data.subarray(y * (rowLength + 1) + 1, (y + 1) * (rowLength + 1));
    for (let x = 0; x < rowLength; x++) {
      const left = x >= stride ? rows[y * rowLength + x - stride] : 0;
      const up = y > 0 ? rows[(y - 1) * rowLength + x] : 0;
      const upLeft = x >= stride && y > 0 ? rows[(y - 1) * rowLength + x - stride] : 0;
      const predictor = [0, left, up, (left + up) >> 1, paeth(left, up, upLeft)][filter];
      rows[y * rowLength + x] = (source[x] + predictor) & 0xff;
    }
  }
  return rows;
}

export async function readPng(path) {
  const bytes = await readFile(path);
  if (!bytes.subarray(0, 8).equals(kSignature)) throw new Error(`${path} is not a PNG file`);
  const all = chunks(bytes);
  const header = all.find((chunk) => chunk.type === "IHDR").data;
  const [width, height] = [header.readUInt32BE(0), header.readUInt32BE(4)];
  const [depth, colorType, interlace] = [header[8], header[9], header[12]];
  if (depth !== 8 || (colorType !== 2 && colorType !== 6) || interlace !== 0) {
    throw new Error(`${path}: only 8-bit RGB or RGBA without interlacing is read here`);
  }
  const stride = colorType === 2 ? 3 : 4;
  const data = inflateSync(Buffer.concat(all.filter((chunk) => chunk.type === "IDAT").map((chunk) => chunk.data)));
  const pixels = unfilter(data, width, height, stride);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) pixels.copy(rgb, i * 3, i * stride, i * stride + 3);
  return { width, height, rgb };
}
