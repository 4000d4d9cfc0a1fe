#include "palette/palette_file.h"

#include <algorithm>
#include <array>
#include <optional>

#include "palette/color_word.h"
#include "palette/palette_colors.h"

namespace chromaforger {
namespace {

constexpr std::string_view kSpaces = " \t\r\v\f";
constexpr std::string_view kHeading =
    "; Chromaforger palettes: colours 0 to 3 of each as Game Boy Color colour words\n";

bool IsSpace(char c) { return kSpaces.find(c) != std::string_view::npos; }

// The words of a line up to its comment. Blanks next to a comma do not end a
// word, so "31, 0, 0" is one R,G,B colour.
std::vector<std::string> Words(std::string_view line) {
  line = line.substr(0, line.find(';'));
  std::vector<std::string> words;
  std::string word;
  bool blank_before = false;
  for (const char c : line) {
    if (IsSpace(c)) {
      blank_before = true;
      continue;
    }
    if (blank_before && !word.empty() && c != ',' && word.back() != ',') {
      words.push_back(std::move(word));
      word.clear();
    }
    word += c;
    blank_before = false;
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// A colour, or what is wrong with it.
using ColorReading = std::variant<ColorValues, std::string>;

ColorReading ParseColorWord(std::string_view word) {
  const auto value = NumberValue(word.substr(1), 16);
  if (word.size() > 5 || !value || *value > 0x7FFF) {
    return Quoted(word) + " is not a colour word: $ and up to four hex digits, at most $7FFF";
  }
  return DecodeColor(static_cast<std::uint16_t>(*value));
}

ColorReading ParseHexTriplet(std::string_view word) {
  const auto value = NumberValue(word.substr(1), 16);
  if (word.size() != 7 || !value) return Quoted(word) + " is not #RRGGBB: six hex digits";
  const auto level = [&](int shift) { return LevelOfComponent((*value >> shift) & 0xFF); };
  return ColorValues{level(16), level(8), level(0)};
}

ColorReading ParseChannelValues(std::string_view word) {
  std::array<std::int16_t, kChannelCount> channels{};
  std::string_view rest = word;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const std::size_t comma = channel + 1 < kChannelCount ? rest.find(',') : rest.size();
    const auto value = NumberValue(rest.substr(0, comma), 10);
    if (comma == std::string_view::npos || !value || *value > kMaxChannelValue) {
      return Quoted(word) + " is not R,G,B: three whole numbers 0 to 31";
    }
    channels[channel] = static_cast<std::int16_t>(*value);
    rest.remove_prefix(std::min(comma + 1, rest.size()));
  }
  return ColorValues{channels[kRed], channels[kGreen], channels[kBlue]};
}

ColorReading ParseColor(std::string_view word) {
  if (word.front() == '$') return ParseColorWord(word);
  if (word.front() == '#') return ParseHexTriplet(word);
  if (word.find(',') != std::string_view::npos) return ParseChannelValues(word);
  return Quoted(word) + " is not a colour: $7FFF, #RRGGBB or R,G,B";
}

// The table read so far, and the line on which each palette was listed (0: not yet).
struct Reading {
  PaletteTable table = DefaultPaletteTable();
  std::array<int, kPaletteCount> listed_on{};
};

// Reads one line that holds words into `reading`; gives what is wrong with it.
std::optional<std::string> ReadPaletteLine(const std::vector<std::string>& words, int line,
                                           Reading& reading) {
  const std::optional<int> palette = PaletteByName(words.front());
  if (!palette) return Quoted(words.front()) + " is not a palette name: BG0 to BG7 or SPR0 to SPR7";
  const std::string name = PaletteName(*palette);
  int& listed_on = reading.listed_on[*palette];
  if (listed_on != 0)
    return name + " is listed again (first on line " + std::to_string(listed_on) + ")";
  listed_on = line;
  const std::size_t colors = words.size() - 1;
  if (colors != kColorsPerPalette) return name + " needs 4 colours, not " + std::to_string(colors);
  for (int color = 0; color < kColorsPerPalette; ++color) {
    const ColorReading value = ParseColor(words[1 + color]);
    if (const auto* error = std::get_if<std::string>(&value)) {
      return name + " colour " + std::to_string(color) + ": " + *error;
    }
    reading.table.SetColor(*palette, color, std::get<ColorValues>(value));
  }
  return std::nullopt;
}

std::string HexWord(std::uint16_t value) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text = "$";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

}  // namespace

std::string PaletteName(int palette) {
  return palette < kBgPaletteCount ? "BG" + std::to_string(palette)
                                   : "SPR" + std::to_string(palette - kBgPaletteCount);
}

std::optional<int> PaletteByName(std::string_view word) {
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    if (word == PaletteName(palette)) return palette;
  }
  return std::nullopt;
}

PaletteFileReading ParsePaletteFile(std::string_view text, std::string_view file_name) {
  Reading reading;
  std::vector<std::string> errors;
  ForEachLine(text, [&](int line, std::string_view content) {
    const std::vector<std::string> words = Words(content);
    if (words.empty()) return;
    if (const auto error = ReadPaletteLine(words, line, reading)) {
      errors.push_back(std::string(file_name) + ":" + std::to_string(line) + ": " + *error);
    }
  });
  if (!errors.empty()) return errors;
  return reading.table;
}

std::string FormatPaletteFile(const PaletteTable& table) {
  std::string text(kHeading);
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    std::string line = PaletteName(palette);
    line.resize(4, ' ');
    for (int color = 0; color < kColorsPerPalette; ++color) {
      const ColorValues values = table.GetColor(palette, color);
      const ColorWord word = EncodeColor(values.red, values.green, values.blue);
      line += " " + HexWord(ColorWordValue(static_cast<std::uint8_t>(word[0]),
                                           static_cast<std::uint8_t>(word[1])));
    }
    text += line + "\n";
  }
  return text;
}

}  // namespace chromaforger
