// Where chromaforger-patch writes a patched copy: a file that is replaced whole,
// or a stream such as standard output.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace chromaforger {

// Writes `bytes` to a new file in the folder of `path`, flushes it and renames
// it over `path`, so that `path` holds either what it held or all of `bytes`,
// never a part. A file that was there keeps its permissions; a new one gets
// those the umask allows. Gives a message naming `path` when it cannot.
std::optional<std::string> ReplaceFile(const std::filesystem::path& path,
                                       std::span<const std::uint8_t> bytes);

// Writes all of `bytes` to the open descriptor `fd`; a message with `name` when
// it cannot.
std::optional<std::string> WriteStream(int fd, std::span<const std::uint8_t> bytes,
                                       const std::string& name);

}  // namespace chromaforger
