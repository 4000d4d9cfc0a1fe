#include "palette/binary_palettes.h"

#include <algorithm>

#include "palette/color_word.h"

namespace chromaforger {
namespace {

constexpr std::size_t kAdobeColors = 256;
constexpr std::size_t kBytesPerWord = 2;
constexpr std::size_t kMinWordBytes = 8;
constexpr std::size_t kMaxWordBytes = kBytesPerWord * kFileColorCount;
constexpr std::uint16_t kNoTransparentColor = 0xFFFF;

bool IsWordListSize(std::size_t size) {
  return size >= kMinWordBytes && size <= kMaxWordBytes && size % kBytesPerWord == 0;
}

std::uint16_t BigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

PaletteFileReading ReadAdobePalette(std::span<const std::uint8_t> bytes,
                                    std::string_view file_name) {
  ColorListReading reading(file_name);
  std::size_t count = kAdobeColors;
  if (bytes.size() == kAdobeCountedTableSize) {
    count = BigEndianAt(bytes, kAdobeTableSize);
    if (count > kAdobeColors) {
      reading.Fail(0, "a colour count of " + std::to_string(count) + ": 256 at most");
      return reading.Result();
    }
  }
  // A table holds more colours than the palettes do: the first 64 are the palettes'.
  count = std::min<std::size_t>(count, kFileColorCount);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 3 * i;
    reading.Add(0, ColorOfRgb8({bytes[at], bytes[at + 1], bytes[at + 2]}));
  }
  return reading.Result();
}

PaletteFileReading ReadColorWordPalette(std::span<const std::uint8_t> bytes,
                                        std::string_view file_name) {
  ColorListReading reading(file_name);
  for (std::size_t at = 0; at < bytes.size(); at += kBytesPerWord) {
    reading.Add(0, DecodeColor(ColorWordValue(bytes[at], bytes[at + 1])));
  }
  return reading.Result();
}

}  // namespace

bool IsBinaryPaletteSize(std::size_t size) {
  return size == kAdobeTableSize || size == kAdobeCountedTableSize || IsWordListSize(size);
}

PaletteFileReading ReadBinaryPalette(std::span<const std::uint8_t> bytes,
                                     std::string_view file_name) {
  if (IsWordListSize(bytes.size())) return ReadColorWordPalette(bytes, file_name);
  if (IsBinaryPaletteSize(bytes.size())) return ReadAdobePalette(bytes, file_name);
  ColorListReading reading(file_name);
  reading.Fail(0, std::to_string(bytes.size()) +
                      " bytes: neither colour words (8-128 bytes) nor an Adobe colour table "
                      "(768 or 772)");
  return reading.Result();
}

std::vector<std::uint8_t> WriteAdobePalette(const PaletteTable& table) {
  std::vector<std::uint8_t> bytes(kAdobeCountedTableSize, 0);
  const std::vector<ColorValues> colors = TableColors(table);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Rgb8 rgb = Rgb8OfColor(colors[i]);
    std::copy_n(std::array{rgb.red, rgb.green, rgb.blue}.begin(), 3, bytes.begin() + 3 * i);
  }
  const auto put_big_endian = [&](std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
  };
  put_big_endian(kAdobeTableSize, static_cast<std::uint16_t>(colors.size()));
  put_big_endian(kAdobeTableSize + 2, kNoTransparentColor);
  return bytes;
}

std::vector<std::uint8_t> WriteColorWordPalette(const PaletteTable& table) {
  std::vector<std::uint8_t> bytes;
  for (const ColorValues& color : TableColors(table)) {
    const ColorWord word = EncodeColor(color.red, color.green, color.blue);
    bytes.push_back(static_cast<std::uint8_t>(word[0]));
    bytes.push_back(static_cast<std::uint8_t>(word[1]));
  }
  return bytes;
}

}  // namespace chromaforger
