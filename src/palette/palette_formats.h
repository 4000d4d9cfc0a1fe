// Every palette file the program reads and writes: its own text form, GIMP and
// JASC palettes, hex lists, Adobe colour tables and the Game Boy Color's colour
// words. A file is read by what it holds, never by its name; it is written in
// the form its name's extension asks for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "palette/palette_colors.h"

namespace chromaforger {

enum class PaletteFormat { kOwn, kGimp, kJasc, kHex, kAdobe, kColorWords };

// The word that names a format on a command line: own, gpl, jasc, hex, act, bin.
std::optional<PaletteFormat> PaletteFormatByWord(std::string_view word);

// By the extension, without regard to case: .gpl GIMP, .pal JASC, .hex a hex
// list, .act Adobe, .bin colour words, any other or none the own form.
PaletteFormat PaletteFormatForName(std::string_view file_name);

// Tells the form from the bytes: the JASC or GIMP header, lines of RRGGBB or
// #RRGGBB, lines of palette names; bytes that are no text are Adobe's table
// (768 or 772 bytes) or colour words (8 to 128). `file_name` names it in the
// messages; on any message nothing of the file is used.
PaletteFileReading ReadPalettes(std::span<const std::uint8_t> bytes, std::string_view file_name);

std::vector<std::uint8_t> WritePalettes(const PaletteTable& table, PaletteFormat format);

}  // namespace chromaforger
