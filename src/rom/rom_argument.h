// A ROM named on a command line: a host path, read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace chromaforger {

// The cartridge header ends here; a shorter file is no Game Boy ROM.
inline constexpr std::size_t kCartridgeHeaderEnd = 0x0150;

// The bytes of the file at `path`, or a message that names it: no such file, not
// a regular file, unreadable, or shorter than a cartridge header.
std::variant<std::vector<std::uint8_t>, std::string> ReadRomArgument(const std::string& path);

}  // namespace chromaforger
