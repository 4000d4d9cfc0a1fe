// The Game Boy loader code that the ROM patch places in front of the game's
// entry: the first 74 bytes of opcode.dat in the current directory, or of the
// installed copy when the current directory has none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "platform/files.h"
#include "rom/failure_trap.h"
#include "rom_image/rom_image.h"

namespace chromaforger {

inline constexpr const char* kLoaderCodeFileName = "opcode.dat";

// The file that the loader code came from: its name as it was looked up, and its
// length in bytes.
struct LoaderCodeFile {
  std::string name;
  std::uint64_t length = 0;
};

// Fills `code` from opcode.dat in the current directory, found through `files`,
// else from the file at host path `installed`, and gives the file it came from,
// nothing when neither was found. A shorter file leaves the missing bytes at
// 0x00; bytes after the 74th are never read.
std::optional<LoaderCodeFile> LoadLoaderCode(
    platform::FileSystem& files, FailureTrap& trap, LoaderCode& code,
    const std::optional<std::filesystem::path>& installed = std::nullopt);

// As LoadLoaderCode for the file at host path `path` alone.
std::optional<LoaderCodeFile> LoadLoaderCodeAt(FailureTrap& trap, LoaderCode& code,
                                               const std::filesystem::path& path);

// Why the loader code `code`, read from `file`, cannot lead a patched game to its
// own entry, in a line that names the file and its size: the file is shorter
// than 74 bytes, or the 74th byte is not the jump opcode 0xC3. Nothing when it can.
std::optional<std::string> LoaderCodeFault(const LoaderCodeFile& file, const LoaderCode& code);

// As LoaderCodeFault, and a file longer than 74 bytes is no loader code either:
// for a loader named on purpose, whose every byte should count.
std::optional<std::string> LoaderFileFault(const LoaderCodeFile& file, const LoaderCode& code);

// Where the installed opcode.dat lies, when the running program can be found.
std::optional<std::filesystem::path> InstalledLoaderCode();

// The loader code in a file's bytes, as LoadLoaderCode takes it.
LoaderCode LoaderCodeFrom(std::span<const std::uint8_t> bytes);

}  // namespace chromaforger
