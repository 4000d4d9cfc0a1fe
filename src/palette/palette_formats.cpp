#include "palette/palette_formats.h"

#include <array>
#include <string>

#include "palette/binary_palettes.h"
#include "palette/gimp_palette.h"
#include "palette/hex_palette.h"
#include "palette/jasc_palette.h"
#include "palette/palette_file.h"

namespace chromaforger {
namespace {

struct FormatName {
  PaletteFormat format;
  std::string_view word;
  std::string_view extension;
};

constexpr std::array<FormatName, 6> kFormatNames = {{
    {PaletteFormat::kOwn, "own", ""},
    {PaletteFormat::kGimp, "gpl", ".gpl"},
    {PaletteFormat::kJasc, "jasc", ".pal"},
    {PaletteFormat::kHex, "hex", ".hex"},
    {PaletteFormat::kAdobe, "act", ".act"},
    {PaletteFormat::kColorWords, "bin", ".bin"},
}};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The length of the UTF-8 sequence that starts with `lead`, 0 when none does.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsTextControl(unsigned char c) {
  return (c < 0x20 &&
          std::string_view("\t\n\r\v\f").find(static_cast<char>(c)) == std::string_view::npos) ||
         c == 0x7F;
}

// Text is UTF-8 without control codes other than blanks and line ends, as the
// names and comments of text palettes may hold any letters.
bool IsText(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || IsTextControl(lead) || i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

// The first line that holds more than blanks and a ";" comment, and its number.
std::pair<int, std::string_view> FirstContent(std::string_view text) {
  std::pair<int, std::string_view> first{0, {}};
  ForEachLine(text, [&](int number, std::string_view line) {
    const std::string_view content = Trimmed(line.substr(0, line.find(';')));
    if (first.first == 0 && !content.empty()) first = {number, content};
  });
  return first;
}

bool StartsWithPaletteName(std::string_view line) {
  const std::vector<std::string_view> words = BlankSeparated(line);
  return PaletteByName(words.front()).has_value();
}

// The header's form, read from the first line whatever else the file holds: a
// GIMP palette's name may be in any encoding.
std::optional<PaletteFormat> HeaderFormat(std::string_view text) {
  const std::string_view first_line = Trimmed(text.substr(0, text.find('\n')));
  if (first_line == kJascHeader) return PaletteFormat::kJasc;
  if (first_line == kGimpHeader) return PaletteFormat::kGimp;
  return std::nullopt;
}

PaletteFileReading ReadOwnOrHexList(std::string_view text, std::string_view file_name) {
  const auto [number, content] = FirstContent(text);
  if (number == 0 || StartsWithPaletteName(content)) return ParsePaletteFile(text, file_name);
  if (HexListColor(content)) return ReadHexPalette(text, file_name);
  return std::vector<std::string>{
      std::string(file_name) + ":" + std::to_string(number) + ": " + Quoted(content) +
      " begins no palette file: expected \"JASC-PAL\", \"GIMP Palette\", a palette name "
      "(BG0-BG7, SPR0-SPR7) or a colour RRGGBB or #RRGGBB"};
}

std::vector<std::uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::optional<PaletteFormat> PaletteFormatByWord(std::string_view word) {
  for (const FormatName& name : kFormatNames) {
    if (name.word == word) return name.format;
  }
  return std::nullopt;
}

PaletteFormat PaletteFormatForName(std::string_view file_name) {
  for (const FormatName& name : kFormatNames) {
    const std::size_t size = name.extension.size();
    if (size == 0 || file_name.size() <= size) continue;
    const std::string_view end = file_name.substr(file_name.size() - size);
    bool same = true;
    for (std::size_t i = 0; i < size; ++i) same = same && Lower(end[i]) == name.extension[i];
    if (same) return name.format;
  }
  return PaletteFormat::kOwn;
}

PaletteFileReading ReadPalettes(std::span<const std::uint8_t> bytes, std::string_view file_name) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A byte-order mark, as some editors write at the start of UTF-8 text, is no content.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  if (const auto header = HeaderFormat(text)) {
    return *header == PaletteFormat::kJasc ? ReadJascPalette(text, file_name)
                                           : ReadGimpPalette(text, file_name);
  }
  if (IsText(text)) return ReadOwnOrHexList(text, file_name);
  return ReadBinaryPalette(bytes, file_name);
}

std::vector<std::uint8_t> WritePalettes(const PaletteTable& table, PaletteFormat format) {
  switch (format) {
    case PaletteFormat::kGimp:
      return BytesOf(WriteGimpPalette(table));
    case PaletteFormat::kJasc:
      return BytesOf(WriteJascPalette(table));
    case PaletteFormat::kHex:
      return BytesOf(WriteHexPalette(table));
    case PaletteFormat::kAdobe:
      return WriteAdobePalette(table);
    case PaletteFormat::kColorWords:
      return WriteColorWordPalette(table);
    case PaletteFormat::kOwn:
      break;
  }
  return BytesOf(FormatPaletteFile(table));
}

}  // namespace chromaforger
