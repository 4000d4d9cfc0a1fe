// PNG files as the tests read them: rows of 8-bit RGB pixels.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace chromaforger::test_support {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};

// Throws std::runtime_error when the file cannot be read or decoded.
RgbImage ReadPng(const std::filesystem::path& path);

}  // namespace chromaforger::test_support
