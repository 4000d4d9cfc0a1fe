#include <zlib.h>

#include <algorithm>

#include "patch_file/crc32.h"

namespace chromaforger {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes a 32-bit length: long buffers go in pieces.
  constexpr std::size_t kPiece = 1U << 30;
  for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
    const std::size_t length = std::min(kPiece, bytes.size() - at);
    crc = crc32(crc, bytes.data() + at, static_cast<uInt>(length));
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace chromaforger
