// The CRC-32 that BPS patches carry (the reflected IEEE 802.3 one, as zlib's).
#pragma once

#include <cstdint>
#include <span>

namespace chromaforger {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace chromaforger
