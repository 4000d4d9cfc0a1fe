// The Game Boy loader code that the ROM patch places in front of the game's
// entry: the first 74 bytes of opcode.dat in the current directory, or of the
// installed copy when the current directory has none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "platform/files.h"
#include "rom/failure_trap.h"
#include "rom_image/rom_image.h"

namespace chromaforger {

inline constexpr const char* kLoaderCodeFileName = "opcode.dat";

// Fills `code` from opcode.dat in the current directory, found through `files`,
// else from the file at host path `installed`, and reports whether either was
// found. A shorter file leaves the missing bytes at 0x00; bytes after the 74th
// are never read.
bool LoadLoaderCode(platform::FileSystem& files, FailureTrap& trap, LoaderCode& code,
                    const std::optional<std::filesystem::path>& installed = std::nullopt);

// Where the installed opcode.dat lies, when the running program can be found.
std::optional<std::filesystem::path> InstalledLoaderCode();

// The loader code in a file's bytes, as LoadLoaderCode takes it.
LoaderCode LoaderCodeFrom(std::span<const std::uint8_t> bytes);

}  // namespace chromaforger
