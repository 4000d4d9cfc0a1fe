#include "palette/hex_palette.h"

namespace chromaforger {
namespace {

constexpr std::size_t kHexDigits = 6;

std::string_view WithoutComment(std::string_view line) { return line.substr(0, line.find(';')); }

std::string HexByte(std::uint8_t value) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  return {kDigits[value >> 4], kDigits[value & 0xF]};
}

}  // namespace

std::optional<ColorValues> HexListColor(std::string_view line) {
  std::string_view digits = Trimmed(line);
  if (digits.starts_with('#')) digits.remove_prefix(1);
  const auto value = digits.size() == kHexDigits ? NumberValue(digits, 16) : std::nullopt;
  if (!value) return std::nullopt;
  const auto component = [&](int shift) { return static_cast<std::uint8_t>(*value >> shift); };
  return ColorOfRgb8({component(16), component(8), component(0)});
}

PaletteFileReading ReadHexPalette(std::string_view text, std::string_view file_name) {
  ColorListReading reading(file_name);
  ForEachLine(text, [&](int number, std::string_view raw) {
    const std::string_view line = Trimmed(WithoutComment(raw));
    if (line.empty()) return;
    if (const auto color = HexListColor(line)) return reading.Add(number, *color);
    reading.Fail(number, Quoted(line) + " is not a colour: RRGGBB or #RRGGBB");
  });
  return reading.Result();
}

std::string WriteHexPalette(const PaletteTable& table) {
  std::string text;
  for (const ColorValues& color : TableColors(table)) {
    const Rgb8 rgb = Rgb8OfColor(color);
    text += HexByte(rgb.red) + HexByte(rgb.green) + HexByte(rgb.blue) + "\n";
  }
  return text;
}

}  // namespace chromaforger
