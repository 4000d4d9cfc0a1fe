#include "emulator/patch_session.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/driver_run.h"

namespace chromaforger {

std::string EditLines(const ColorEdit& edit) {
  return test_support::EditColorScript(edit.palette, edit.color, edit.rgb.red, edit.rgb.green,
                                       edit.rgb.blue);
}

std::string PatchLines(const std::string& typed_name) {
  return test_support::PatchScript(typed_name);
}

std::vector<ColorEdit> BgAndSprZero(const std::vector<Rgb>& rgb) {
  std::vector<ColorEdit> edits;
  for (int c = 0; c < 4; ++c) {
    edits.push_back({0, c, rgb.at(static_cast<std::size_t>(c))});
    edits.push_back({8, c, rgb.at(static_cast<std::size_t>(c + 4))});
  }
  return edits;
}

std::uint16_t ExpectedWord(Rgb rgb) {
  return static_cast<std::uint16_t>(rgb.red + 32 * rgb.green + 1024 * rgb.blue);
}

PatchFolder::PatchFolder(const std::filesystem::path& rom, const std::string& file_name)
    : rom_(dir_.path() / file_name) {
  std::filesystem::copy_file(CHROMAFORGER_OPCODE_DAT, dir_.path() / "opcode.dat");
  std::filesystem::copy_file(rom, rom_);
}

int PatchFolder::RunDriver(const std::string& script) const {
  return test_support::RunDriver(dir_.path(), script).exit_code;
}

RomBytes PatchFolder::Bytes() const { return ReadRom(rom_); }

RomBytes ReadRom(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint16_t Word(const RomBytes& rom, std::size_t offset) {
  return static_cast<std::uint16_t>(rom.at(offset) | rom.at(offset + 1) << 8);
}

}  // namespace chromaforger
