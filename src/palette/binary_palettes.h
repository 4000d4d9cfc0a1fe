// The binary palette files: Adobe colour tables (.act: 256 colours of three
// bytes, 768 bytes, or 772 with a big-endian colour count and a transparent
// index at the end) and the Game Boy Color's own colour words (.bin: 2 bytes a
// colour, low byte first, 8 to 128 bytes, as graphics converters write them).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "palette/palette_colors.h"

namespace chromaforger {

inline constexpr std::size_t kAdobeTableSize = 768;
inline constexpr std::size_t kAdobeCountedTableSize = 772;

// Whether `size` bytes can be a binary palette at all.
bool IsBinaryPaletteSize(std::size_t size);

// Reads either binary form, told apart by the size.
PaletteFileReading ReadBinaryPalette(std::span<const std::uint8_t> bytes,
                                     std::string_view file_name);

// The 64 colours and their count, the rest black, no transparent colour.
std::vector<std::uint8_t> WriteAdobePalette(const PaletteTable& table);
// The 64 colour words, 128 bytes.
std::vector<std::uint8_t> WriteColorWordPalette(const PaletteTable& table);

}  // namespace chromaforger
