// ROM images, the loader code file and editor scripts that tests build, and the
// cartridge checksums worked out on their own, as Game Boy header tools check them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace chromaforger::test_support {

// A ROM of `size` zero bytes with `nop; jp entry` at 0x0100 where it fits.
std::vector<std::uint8_t> MakeRom(std::size_t size, std::uint16_t entry = 0x0150);
// The same with a pattern in every other byte, so misplaced bytes show, but for
// 0x7F00-0x7FCB, which holds 0xFF filler as a game's unused space does.
std::vector<std::uint8_t> PatternRom(std::size_t size, std::uint16_t entry = 0x0150);

// A 32 KiB game whose frames never end: it turns the screen off and on again in a loop,
// so the picture never reaches its vertical blank.
std::vector<std::uint8_t> FlickeringScreenRom();

// The tests' opcode.dat: 74 bytes, each one different, so a misplaced byte shows,
// the last the jump opcode 0xC3 as a loader's is.
std::vector<std::uint8_t> LoaderBytes();

std::uint8_t HeaderChecksumOf(const std::vector<std::uint8_t>& rom);
std::uint16_t GlobalChecksumOf(const std::vector<std::uint8_t>& rom);

// Script lines that click the cell of a palette colour (0-7 BG, 8-15 SPR) and
// type its three values; the button is let go after the values, when the
// program reads the mouse again.
std::string EditColorScript(int palette, int color, int red, int green, int blue);
// The field starts with the last name: this many Backspaces empty it whatever it holds.
inline constexpr int kEraseAll = 100;
// Script lines that press P, erase the field's text and type a ROM name.
std::string PatchScript(const std::string& typed_name, int characters_to_erase = 4);

}  // namespace chromaforger::test_support
