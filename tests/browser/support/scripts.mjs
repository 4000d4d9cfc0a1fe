// ROM images and editor scripts for the browser tests, in the script driver's
// language (see the README).

// A ROM of `size` bytes with a pattern in it, so misplaced bytes show, and
// `nop; jp 0x0150` at 0x0100 unless `withJump` is false.
export function patternRom(size = 0x8000, { withJump = true } = {}) {
  const rom = Buffer.alloc(size);
  // The area the patch writes holds filler, as in a game that leaves it free.
  for (let i = 0; i < size; i++) rom[i] = i >= 0x7f00 && i < 0x7fcc ? 0xff : (i * 13 + (i >> 9)) & 0xff;
  if (withJump) rom.set([0x00, 0xc3, 0x50, 0x01], 0x100);
  else rom.set([0x00, 0x00, 0x00, 0x00], 0x100);
  return rom;
}

// Clicks the cell of a palette colour (0-7 BG, 8-15 SPR) and types its three values.
export function editColor(palette, color, [red, green, blue]) {
  const left = (palette < 8 ? 0 : 44) + 10 * color + 5;
  const top = 10 * (palette % 8) + 5;
  const values = [red, green, blue].map((value) => `key Backspace Backspace\ntype ${value}\nkey Enter\n`);
  return `point ${2 * left} ${top}\npress\n${values.join("")}release\n`;
}

// Presses P, erases the field's "*.GB" and types a ROM name.
export function patch(typedName) {
  return `type P\nkey Backspace Backspace Backspace Backspace\ntype ${typedName}\nkey Enter\n`;
}
