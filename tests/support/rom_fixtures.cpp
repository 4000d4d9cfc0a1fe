#include "support/rom_fixtures.h"

#include <algorithm>
#include <iterator>

namespace chromaforger::test_support {
namespace {

void PutEntryJump(std::vector<std::uint8_t>& rom, std::uint16_t entry) {
  const std::uint8_t jump[] = {0x00, 0xC3, static_cast<std::uint8_t>(entry & 0xFF),
                               static_cast<std::uint8_t>(entry >> 8)};
  for (std::size_t i = 0; i < sizeof jump && 0x100 + i < rom.size(); ++i) rom[0x100 + i] = jump[i];
}

}  // namespace

std::vector<std::uint8_t> MakeRom(std::size_t size, std::uint16_t entry) {
  std::vector<std::uint8_t> rom(size, 0x00);
  PutEntryJump(rom, entry);
  return rom;
}

std::vector<std::uint8_t> PatternRom(std::size_t size, std::uint16_t entry) {
  std::vector<std::uint8_t> rom(size);
  for (std::size_t i = 0; i < size; ++i) {
    const bool in_patched_area = i >= 0x7F00 && i < 0x7FCC;
    rom[i] = in_patched_area ? 0xFF : static_cast<std::uint8_t>(i * 13 + (i >> 9));
  }
  PutEntryJump(rom, entry);
  return rom;
}

std::vector<std::uint8_t> FlickeringScreenRom() {
  std::vector<std::uint8_t> rom = MakeRom(0x8000);
  // xor a; ldh [$40],a; ld a,$91; ldh [$40],a; jr $0150
  const std::uint8_t loop[] = {0xAF, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40, 0x18, 0xF7};
  std::copy(std::begin(loop), std::end(loop), rom.begin() + 0x150);
  return rom;
}

std::vector<std::uint8_t> LoaderBytes() {
  std::vector<std::uint8_t> code(74);
  for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(0x10 + i);
  code.back() = 0xC3;  // the jump to the game's entry that every loader ends with
  return code;
}

std::uint8_t HeaderChecksumOf(const std::vector<std::uint8_t>& rom) {
  int x = 0;
  for (std::size_t a = 0x0134; a <= 0x014C; ++a) x = (x - rom.at(a) - 1) & 0xFF;
  return static_cast<std::uint8_t>(x);
}

std::uint16_t GlobalChecksumOf(const std::vector<std::uint8_t>& rom) {
  unsigned sum = 0;
  for (std::uint8_t byte : rom) sum += byte;
  sum -= rom.at(0x014E) + rom.at(0x014F);
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::string EditColorScript(int palette, int color, int red, int green, int blue) {
  const int left = (palette < 8 ? 0 : 44) + 10 * color + 5;
  const int top = 10 * (palette % 8) + 5;
  std::string script =
      "point " + std::to_string(2 * left) + " " + std::to_string(top) + "\npress\n";
  for (int value : {red, green, blue}) {
    script += "key Backspace Backspace\ntype " + std::to_string(value) + "\nkey Enter\n";
  }
  return script + "release\n";
}

std::string PatchScript(const std::string& typed_name, int characters_to_erase) {
  std::string script = "type P\n";
  for (int i = 0; i < characters_to_erase; ++i) script += "key Backspace\n";
  return script + "type " + typed_name + "\nkey Enter\n";
}

}  // namespace chromaforger::test_support
