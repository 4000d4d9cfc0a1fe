#include "emulator/patch_session.h"

#include "support/rom_fixtures.h"

namespace chromaforger {

std::string BgAndSprZeroScript(const std::vector<Rgb>& rgb) {
  std::string script;
  for (int palette : {0, 8}) {
    for (int color = 0; color < 4; ++color) {
      const Rgb& value = rgb.at(static_cast<std::size_t>(color + (palette == 0 ? 0 : 4)));
      script += test_support::EditColorScript(palette, color, value.red, value.green, value.blue);
    }
  }
  return script;
}

PatchFolder::PatchFolder(const std::filesystem::path& rom, const std::string& file_name)
    : file_name_(file_name) {
  std::filesystem::copy_file(CHROMAFORGER_OPCODE_DAT, Path("opcode.dat"));
  std::filesystem::copy_file(rom, Path(file_name));
}

std::uint16_t Word(const test_support::Bytes& rom, std::size_t offset) {
  return static_cast<std::uint16_t>(rom.at(offset) | rom.at(offset + 1) << 8);
}

}  // namespace chromaforger
