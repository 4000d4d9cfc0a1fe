// The L and S commands: palettes loaded from a file in any form the palette
// layer reads (or from a ROM patched before), and saved in the form the name's
// extension asks for. The name is typed in the ROM name field's way, with its
// own prompt, and taken as typed.
#pragma once

#include <optional>
#include <string>

#include "palette/palette_table.h"
#include "platform/platform.h"

namespace chromaforger {

inline constexpr const char* kLoadPrompt = "Load palettes: ";
inline constexpr const char* kSavePrompt = "Save palettes: ";

// Asks for a file name, starting from `file_name`, which keeps the name typed,
// and gives the palettes the file holds. Nothing when no name was typed, or when
// the file could not be used: its error was shown as P shows its errors.
std::optional<PaletteTable> LoadPalettes(platform::Platform& platform, std::string& file_name);

// Asks for a file name as LoadPalettes does and writes `table` to it whole or
// not at all. What is there under the name is replaced only when it is a file of
// palettes.
void SavePalettes(platform::Platform& platform, std::string& file_name, const PaletteTable& table);

}  // namespace chromaforger
