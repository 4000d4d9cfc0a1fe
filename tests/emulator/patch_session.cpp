#include "emulator/patch_session.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace chromaforger {
namespace {

// Cell centres in script coordinates: the pointer's X counts half pixels.
int CellPointX(const ColorEdit& edit) {
  const int grid_left = edit.palette < 8 ? 0 : 44;
  return 2 * (grid_left + 10 * edit.color + 5);
}

int CellPointY(const ColorEdit& edit) { return 10 * (edit.palette % 8) + 5; }

std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "cf-gb-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a temporary folder");
  }
  return pattern;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace

// The mouse is not read while the values are typed, so the release follows them.
std::string EditLines(const ColorEdit& edit) {
  std::ostringstream lines;
  lines << "point " << CellPointX(edit) << ' ' << CellPointY(edit) << "\npress\n";
  for (int value : {edit.rgb.red, edit.rgb.green, edit.rgb.blue}) {
    lines << "key Backspace Backspace\ntype " << value << "\nkey Enter\n";
  }
  lines << "release\n";
  return lines.str();
}

std::string PatchLines(const std::string& typed_name) {
  return "type P\nkey Backspace Backspace Backspace Backspace\ntype " + typed_name +
         "\nkey Enter\n";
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
    : dir_(MakeTempDir()), rom_(dir_ / file_name) {
  std::filesystem::copy_file(CHROMAFORGER_OPCODE_DAT, dir_ / "opcode.dat");
  std::filesystem::copy_file(rom, rom_);
}

PatchFolder::~PatchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

int PatchFolder::RunDriver(const std::string& script) const {
  std::ofstream(dir_ / "script.txt") << script;
  const std::string command = "cd " + Quoted(dir_) + " && " + Quoted(CHROMAFORGER_SCRIPT_DRIVER) +
                              " script.txt > driver.log 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

std::uint8_t HeaderChecksumOf(const RomBytes& rom) {
  int x = 0;
  for (std::size_t a = 0x0134; a <= 0x014C; ++a) {
    x = (x - rom.at(a) - 1) & 0xFF;
  }
  return static_cast<std::uint8_t>(x);
}

std::uint16_t GlobalChecksumOf(const RomBytes& rom) {
  unsigned sum = 0;
  for (std::size_t a = 0; a < rom.size(); ++a) {
    sum += rom[a];
  }
  sum -= rom.at(0x014E) + rom.at(0x014F);
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

}  // namespace chromaforger
