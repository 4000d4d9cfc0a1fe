// What every palette file shares: 64 colours in palette order (BG 0-7, then
// SPR 0-7, four colours each), colours with 8-bit channels as other tools keep
// them, and the messages a malformed file gets.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "palette/palette_table.h"

namespace chromaforger {

// A palette file holds at most this many colours: every colour of every palette.
inline constexpr int kFileColorCount = kPaletteCount * kColorsPerPalette;

// The table, or one message per malformed line, each "FILE:LINE: what was wrong"
// ("FILE: what was wrong" for a binary file).
using PaletteFileReading = std::variant<PaletteTable, std::vector<std::string>>;

// A colour with 8-bit channels (0-255).
struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
};

// An 8-bit component as the nearest of the 32 levels: round(component * 31 / 255).
std::int16_t LevelOfComponent(int component);
// A level as an 8-bit component, (level << 3) | (level >> 2), which reads back as
// the same level.
std::uint8_t ComponentOfLevel(std::int16_t level);
ColorValues ColorOfRgb8(const Rgb8& rgb);
Rgb8 Rgb8OfColor(const ColorValues& color);

// The 64 colours of the table in palette order.
std::vector<ColorValues> TableColors(const PaletteTable& table);

// Colours read from a file in palette order, with the messages of the lines that
// could not be read; a 65th colour is an error.
class ColorListReading {
 public:
  explicit ColorListReading(std::string_view file_name) : file_name_(file_name) {}

  void Add(int line, const ColorValues& color);
  // A message for `line`; 0 names the file alone.
  void Fail(int line, const std::string& what);
  std::size_t count() const { return colors_.size(); }
  // The defaults with the colours read over them in order, unless a line failed.
  PaletteFileReading Result() const;

 private:
  std::string file_name_;
  std::vector<ColorValues> colors_;
  std::vector<std::string> errors_;
};

// Calls `line_action(number, line)` for every line of `text`, numbered from 1,
// without its line end ("\n" or "\r\n").
template <typename LineAction>
void ForEachLine(std::string_view text, LineAction line_action) {
  for (int number = 1; !text.empty(); ++number) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    line_action(number, line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

// The text without blanks (spaces, tabs, CR, VT, FF) at either end.
std::string_view Trimmed(std::string_view text);
// The text split at its runs of blanks.
std::vector<std::string_view> BlankSeparated(std::string_view text);

// The value of a non-empty run of digits in `base` (10 or 16), signs not allowed.
std::optional<unsigned> NumberValue(std::string_view digits, int base);

// The colour of three words of decimal digits 0-255 (red, green, blue).
std::optional<ColorValues> ColorOfComponents(std::span<const std::string_view> words);

// `text` in double quotes, as messages show what was read.
std::string Quoted(std::string_view text);

}  // namespace chromaforger
