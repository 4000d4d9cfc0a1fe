#include "support/shades_patch.h"

#include "rom_image/rom_image.h"
#include "support/expected_patch.h"

namespace chromaforger::test_support {

std::vector<std::uint8_t> ProgramPatched(std::vector<std::uint8_t> rom,
                                         const std::vector<std::uint8_t>& opcode_dat,
                                         const PaletteTable& table, bool shades) {
  RomHead head{std::move(rom)};
  ApplyPatch(head, LoaderFrom(opcode_dat), GameEntryTarget(head.bytes), BuildPaletteBlock(table),
             shades);
  return std::move(head.bytes);
}

}  // namespace chromaforger::test_support
