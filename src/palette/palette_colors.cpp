#include "palette/palette_colors.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace chromaforger {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr int kComponentMax = 255;

}  // namespace

std::int16_t LevelOfComponent(int component) {
  // No component lies halfway between two levels, so rounding up from .5 never matters.
  return static_cast<std::int16_t>((component * kMaxChannelValue + kComponentMax / 2) /
                                   kComponentMax);
}

std::uint8_t ComponentOfLevel(std::int16_t level) {
  return static_cast<std::uint8_t>((level << 3) | (level >> 2));
}

ColorValues ColorOfRgb8(const Rgb8& rgb) {
  return {LevelOfComponent(rgb.red), LevelOfComponent(rgb.green), LevelOfComponent(rgb.blue)};
}

Rgb8 Rgb8OfColor(const ColorValues& color) {
  return {ComponentOfLevel(color.red), ComponentOfLevel(color.green), ComponentOfLevel(color.blue)};
}

std::vector<ColorValues> TableColors(const PaletteTable& table) {
  std::vector<ColorValues> colors;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      colors.push_back(table.GetColor(palette, color));
    }
  }
  return colors;
}

void ColorListReading::Add(int line, const ColorValues& color) {
  if (colors_.size() == kFileColorCount) {
    return Fail(line, "a colour more than " + std::to_string(kFileColorCount) +
                          ", the 16 palettes' 4 colours each");
  }
  colors_.push_back(color);
}

void ColorListReading::Fail(int line, const std::string& what) {
  const std::string place = line == 0 ? file_name_ : file_name_ + ":" + std::to_string(line);
  errors_.push_back(place + ": " + what);
}

PaletteFileReading ColorListReading::Result() const {
  if (!errors_.empty()) return errors_;
  PaletteTable table = DefaultPaletteTable();
  for (std::size_t i = 0; i < colors_.size(); ++i) {
    const int index = static_cast<int>(i);
    table.SetColor(index / kColorsPerPalette, index % kColorsPerPalette, colors_[i]);
  }
  return table;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(kBlanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(kBlanks) - start + 1);
}

std::vector<std::string_view> BlankSeparated(std::string_view text) {
  std::vector<std::string_view> words;
  for (text = Trimmed(text); !text.empty(); text = Trimmed(text)) {
    const std::size_t end = std::min(text.find_first_of(kBlanks), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

std::optional<unsigned> NumberValue(std::string_view digits, int base) {
  const std::string_view allowed =
      base == 16 ? std::string_view("0123456789ABCDEFabcdef") : std::string_view("0123456789");
  if (digits.empty() || digits.find_first_not_of(allowed) != std::string_view::npos) {
    return std::nullopt;
  }
  unsigned value = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::optional<ColorValues> ColorOfComponents(std::span<const std::string_view> words) {
  if (words.size() != 3) return std::nullopt;
  std::array<std::uint8_t, 3> components{};
  for (std::size_t i = 0; i < components.size(); ++i) {
    const auto value = NumberValue(words[i], 10);
    if (!value || *value > kComponentMax) return std::nullopt;
    components[i] = static_cast<std::uint8_t>(*value);
  }
  return ColorOfRgb8({components[0], components[1], components[2]});
}

namespace {

// At most this many characters of a word stand in a message.
constexpr std::size_t kShownWordMax = 40;

// A word as a message shows it: bytes that are not printable as \xNN, so that no
// control sequence reaches a terminal, and a long word cut after kShownWordMax
// characters.
std::string Shown(std::string_view word) {
  constexpr std::string_view kHexDigits = "0123456789ABCDEF";
  std::string shown;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    const std::string part =
        byte >= 0x20 && byte < 0x7F
            ? std::string(1, c)
            : std::string("\\x") + kHexDigits[byte >> 4] + kHexDigits[byte & 0xF];
    if (shown.size() + part.size() > kShownWordMax) return shown + "...";
    shown += part;
  }
  return shown;
}

}  // namespace

std::string Quoted(std::string_view text) { return "\"" + Shown(text) + "\""; }

}  // namespace chromaforger
