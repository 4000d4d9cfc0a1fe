#pragma once

// Patching a ROM with the real program: its headless driver runs an editor
// script in a folder of its own that holds opcode.dat and the ROM.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace chromaforger {

struct Rgb {
  int red;
  int green;
  int blue;
};

// Script lines that edit all four colours of BG 0 (rgb[0..3]) and SPR 0 (rgb[4..7]).
std::string BgAndSprZeroScript(const std::vector<Rgb>& rgb);

// A driver folder holding the build's opcode.dat and a copy of `rom` as `file_name`.
class PatchFolder : public test_support::DriverFolder {
 public:
  PatchFolder(const std::filesystem::path& rom, const std::string& file_name);
  std::filesystem::path Rom() const { return Path(file_name_); }
  test_support::Bytes RomBytes() const { return Read(file_name_); }

 private:
  std::string file_name_;
};

// The 16-bit word at `offset`, low byte first.
std::uint16_t Word(const test_support::Bytes& rom, std::size_t offset);

}  // namespace chromaforger
