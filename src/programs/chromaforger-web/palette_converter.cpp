// The page's palette downloads: the palettes of a file of the working folder (a
// palette file in any form, or a ROM patched before) written in another form.
//
//   palette_converter IN OUT FORM     FORM: own, gpl, jasc, hex, act or bin
//
// Run by the page on its own copy of the file, in a module of its own beside the
// editor's; what went wrong goes to standard error, with exit code 1.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "palette/palette_formats.h"
#include "rom_image/rom_palettes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// C's streams: the C++ ones would make the module twice as large.
bool ReadWhole(const char* path, Bytes& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

bool WriteWhole(const char* path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

void Say(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

chromaforger::PaletteFileReading PalettesOf(const Bytes& bytes, const std::string& name) {
  if (auto palettes = chromaforger::PatchedPalettes(bytes)) return *palettes;
  return chromaforger::ReadPalettes(bytes, name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    Say("usage: palette_converter IN OUT own|gpl|jasc|hex|act|bin");
    return 2;
  }
  const std::string name = argv[1];
  const auto format = chromaforger::PaletteFormatByWord(argv[3]);
  Bytes bytes;
  if (!format || !ReadWhole(argv[1], bytes)) {
    Say(name + ": cannot be read");
    return 1;
  }
  const chromaforger::PaletteFileReading palettes = PalettesOf(bytes, name);
  if (const auto* errors = std::get_if<std::vector<std::string>>(&palettes)) {
    for (const std::string& error : *errors) Say(error);
    return 1;
  }
  const auto& table = std::get<chromaforger::PaletteTable>(palettes);
  return WriteWhole(argv[2], chromaforger::WritePalettes(table, *format)) ? 0 : 1;
}
