// Patch files that turn one ROM into another, the form ROM hacks are shared in:
// IPS and beat's BPS, written as pure functions on byte buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace chromaforger {

// IPS offsets are 3 bytes: no byte of a target longer than this can be placed.
inline constexpr std::size_t kIpsSizeLimit = std::size_t{1} << 24;
// A record at this offset would read as the "EOF" marker.
inline constexpr std::size_t kIpsEofOffset = 0x454F46;
inline constexpr std::size_t kIpsRecordLimit = 0xFFFF;

// The IPS patch from `source` to `target`: a record for every run of bytes that
// differ, and for every byte past the source's end, a run record where one byte
// repeats; nullopt when IPS cannot say
// it (a target longer than 16 MiB, or shorter than the source).
std::optional<std::vector<std::uint8_t>> WriteIps(std::span<const std::uint8_t> source,
                                                  std::span<const std::uint8_t> target);

// The BPS patch from `source` to `target`: source reads where the bytes agree,
// target reads where they differ, a target copy where one byte repeats, and the
// three CRC32s.
std::vector<std::uint8_t> WriteBps(std::span<const std::uint8_t> source,
                                   std::span<const std::uint8_t> target);

}  // namespace chromaforger
