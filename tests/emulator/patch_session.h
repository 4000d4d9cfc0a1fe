#pragma once

// Patching a ROM with the real program: its headless driver runs an editor
// script in a folder of its own that holds opcode.dat and the ROM.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/rom_fixtures.h"
#include "support/unprivileged.h"

namespace chromaforger {

using RomBytes = std::vector<std::uint8_t>;

struct Rgb {
  int red;
  int green;
  int blue;
};

// One colour typed into the editor: palettes 0-7 are BG, 8-15 SPR.
struct ColorEdit {
  int palette;
  int color;
  Rgb rgb;
};

// Script lines that click the colour's cell and type its three values.
std::string EditLines(const ColorEdit& edit);
// Script lines that press P and name the ROM (the field starts with "*.GB").
std::string PatchLines(const std::string& typed_name);
// Edits of all four colours of BG 0 (rgb[0..3]) and SPR 0 (rgb[4..7]).
std::vector<ColorEdit> BgAndSprZero(const std::vector<Rgb>& rgb);

// The Color's colour word, worked out here on its own: red bits 0-4, green 5-9,
// blue 10-14.
std::uint16_t ExpectedWord(Rgb rgb);

class PatchFolder {
 public:
  // A fresh temporary folder holding opcode.dat and a copy of `rom` as `file_name`.
  PatchFolder(const std::filesystem::path& rom, const std::string& file_name);

  // Runs chromaforger-script on the script there; returns its exit status.
  int RunDriver(const std::string& script) const;
  std::filesystem::path Rom() const { return rom_; }
  RomBytes Bytes() const;

 private:
  test_support::SharedTempDir dir_;
  std::filesystem::path rom_;
};

RomBytes ReadRom(const std::filesystem::path& path);
std::uint16_t Word(const RomBytes& rom, std::size_t offset);  // low byte first
using test_support::GlobalChecksumOf;
using test_support::HeaderChecksumOf;

}  // namespace chromaforger
