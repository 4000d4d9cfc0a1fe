/*
 * Turns the screen model into two outputs: its pixels as an RGB PNG and its character grid as
 * UTF-8 lines. The picture path looks up each pixel's attribute in the palette registers as they
 * stand at the call. The text path maps each cell's code to Unicode and encodes it here.
 */
#include "frontends/headless/screen_image.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "platform/cp437.h"

namespace chromaforger::platform {
namespace {

constexpr int kRgbBytes = 3;

std::vector<std::uint8_t> RgbPicture(const Screen& screen) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(screen.pixels().size() * kRgbBytes);
  for (const std::uint8_t attribute : screen.pixels()) {
    const Rgb6 color = screen.PaletteRegister(attribute);
    rgb.push_back(WidenComponent(color.red));
    rgb.push_back(WidenComponent(color.green));
    rgb.push_back(WidenComponent(color.blue));
  }
  return rgb;
}

// The lead byte carries the length mark and the top bits, each later byte six more bits. U+2588
// takes three: 0xE0 | 0x2, 0x80 | 0x16 and 0x80 | 0x08, which is E2 96 88.
void AppendUtf8(std::string& text, char32_t character) {
  const auto code = static_cast<std::uint32_t>(character);
  const auto byte = [&text](std::uint32_t value) { text.push_back(static_cast<char>(value)); };
  if (code < 0x80) {
    byte(code);
  } else if (code < 0x800) {
    byte(0xC0 | (code >> 6));
    byte(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    byte(0xE0 | (code >> 12));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  } else {
    byte(0xF0 | (code >> 18));
    byte(0x80 | ((code >> 12) & 0x3F));
    byte(0x80 | ((code >> 6) & 0x3F));
    byte(0x80 | (code & 0x3F));
  }
}

}  // namespace

bool WriteScreenPng(const Screen& screen, const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = kScreenWidth;
  image.height = kScreenHeight;
  image.format = PNG_FORMAT_RGB;
  const std::vector<std::uint8_t> rgb = RgbPicture(screen);
  // The stride is 320 * 3 = 960 with no padding, so the pixels must come row by row, one entry for
  // each of the 320 x 200 positions.
  const int written = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(),
                                              kScreenWidth * kRgbBytes, nullptr);
  png_image_free(&image);
  return written != 0;
}

std::string ScreenTextDump(const Screen& screen) {
  std::string text;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const int code = screen.CellCharacter(row, column);
      // The marker for an empty cell is tested before the cast, which keeps only the low byte.
      AppendUtf8(text, code == Screen::kNoCharacter
                           ? U' '
                           : Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace chromaforger::platform
