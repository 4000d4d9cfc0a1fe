// Where chromaforger-patch writes a patched copy: a file that is replaced whole,
// or a stream such as standard output, a FIFO or a device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace chromaforger {

// Writes `bytes` to what `path` names, and gives a message naming `path` when it
// cannot. Symlinks are followed. A regular file, or a name that does not exist
// yet, is written whole or not at all: the bytes go to a temporary file in the
// same folder, unnamed where the file system has such files, which is flushed
// and then takes the name, so the name holds what it held or all of `bytes`. A
// file that was there keeps its permissions; a new one gets those the umask
// allows. A run killed meanwhile leaves no temporary file behind, or one that
// the next run for the same name removes. A FIFO, a device, or one of the
// program's own open files (/dev/stdout, /dev/fd/N) is written as a stream; a
// directory is refused.
std::optional<std::string> WriteToPath(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes);

// Writes all of `bytes` to the open descriptor `fd`; a message with `name` when
// it cannot.
std::optional<std::string> WriteStream(int fd, std::span<const std::uint8_t> bytes,
                                       const std::string& name);

// Writes `text`, lines for a person, to the open descriptor `fd` in one call
// where it can, so that the lines of programs that share it never mix; a failure
// goes unsaid, as there is nowhere left to say it.
void PrintText(int fd, std::string_view text);

}  // namespace chromaforger
