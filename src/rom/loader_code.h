// The Game Boy loader code that the ROM patch places in front of the game's
// entry: the first 74 bytes of opcode.dat in the current directory.
#pragma once

#include "platform/files.h"
#include "rom/failure_trap.h"
#include "rom/rom_image.h"

namespace chromaforger {

inline constexpr const char* kLoaderCodeFileName = "opcode.dat";

// Fills `code` from opcode.dat and reports whether the file was found. A shorter
// file leaves the missing bytes at 0x00; bytes after the 74th are never read.
bool LoadLoaderCode(platform::FileSystem& files, FailureTrap& trap, LoaderCode& code);

}  // namespace chromaforger
