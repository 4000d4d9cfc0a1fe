// What chromaforger-patch says about one ROM: the notes and warnings on the
// ROM before its patch, why it is refused, and the dry run's list of the byte
// ranges the patch writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "patch_options.h"
#include "rom/rom_file.h"

namespace chromaforger {

// Lines for standard error on the ROM as it is before the patch (`rom`, its
// head or all of it), each naming `name`: the entry form when it is not the
// header's own, and the warnings `warnings` leaves on.
std::vector<std::string> PatchNotes(std::span<const std::uint8_t> rom, const std::string& name,
                                    const Warnings& warnings);

// Why the patch does not apply; `rom` (its head at least) tells the kinds of
// refused entries apart and gives the shades hook's room.
std::string ResultText(PatchResult result, std::span<const std::uint8_t> rom);

// One line a byte range that the patch writes, "0xSTART-0xEND what it holds",
// from the ROM before (`original`) and after (`patched`) the patch.
std::vector<std::string> PatchPlan(std::span<const std::uint8_t> original,
                                   std::span<const std::uint8_t> patched);

}  // namespace chromaforger
