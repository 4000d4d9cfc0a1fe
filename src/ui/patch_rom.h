// The P command: asks for a ROM file name, patches that ROM in place through the
// ROM file steps, and shows how it went on the status and prompt rows.
#pragma once

#include <string>
#include <string_view>

#include "palette/palette_table.h"
#include "platform/platform.h"
#include "rom/failure_trap.h"
#include "rom/rom_file.h"
#include "rom_image/rom_image.h"

namespace chromaforger {

// The characters allowed in a ROM name: letters, digits, / \ . ~ and _.
inline constexpr std::string_view FileNameChars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcedfghijklmnopqrstuvwxyz0123456789/\\.~_";
inline constexpr std::string_view kInitialRomName = "*.GB";

// The typed name in upper case, with ".GB" added when it holds no full stop.
std::string NormaliseRomName(std::string_view typed);

// Asks for the ROM name on the prompt row, starting from `rom_name`, keeps the
// normalised name in `rom_name`, and patches that ROM. The patch applies whole
// or leaves the file as it was; every failure is shown on rows 17 and 19. With
// `shades` it is the shades patch; `policy.any_entry` lets the other entry jump
// forms through (`force` is asked for).
void PatchRom(platform::Platform& platform, FailureTrap& trap, std::string& rom_name,
              const PaletteTable& table, const LoaderCode& loader_code, bool shades = false,
              const PatchPolicy& policy = {});

}  // namespace chromaforger
