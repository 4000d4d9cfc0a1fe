// A ROM, or another file, named on a command line: a host path, read whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace chromaforger {

// The cartridge header ends here; a shorter file is no Game Boy ROM.
inline constexpr std::size_t kCartridgeHeaderEnd = 0x0150;

// The largest Game Boy ROM, 8 MiB; no more of a stream is read.
inline constexpr std::size_t kLargestRom = std::size_t{8} * 1024 * 1024;

// Which sizes a ROM argument may have: any from a cartridge header on, or only
// up to kLargestRom.
enum class RomSizes { kAny, kGameBoy };

// The bytes of a file, or a message that names it and says why they are not there.
using FileReading = std::variant<std::vector<std::uint8_t>, std::string>;

// The bytes of the file at `path`, or a message that names it: no such file, not
// a regular file, or unreadable.
FileReading ReadFileArgument(const std::string& path);

// As ReadFileArgument, and a file shorter than a cartridge header is refused too,
// as is one beyond the `sizes` taken.
FileReading ReadRomArgument(const std::string& path, RomSizes sizes = RomSizes::kAny);

// Why the file at `path` is no ROM, as ReadRomArgument would say, without
// reading it; nothing when it may be one.
std::optional<std::string> CheckRomArgument(const std::string& path,
                                            RomSizes sizes = RomSizes::kAny);

// The bytes that the open descriptor `fd` gives up to its end, such as a pipe on
// standard input; reading stops past kLargestRom. `name` names it in the
// messages.
FileReading ReadFileStream(int fd, const std::string& name);

// As ReadFileStream, checked as ReadRomArgument checks a file of
// RomSizes::kGameBoy.
FileReading ReadRomStream(int fd, const std::string& name);

}  // namespace chromaforger
