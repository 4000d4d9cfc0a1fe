// The browser edition's CRC-32 from a table gives what Debian's zlib gives.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string_view>
#include <vector>

#include "patch_file/crc32.h"

namespace chromaforger {
namespace {

// The sum 0xCBF43926 is the well-known CRC-32 check value for the digits 1 to 9, so a wrong
// polynomial or bit order shows before any comparison with zlib.
TEST(Crc32TableTest, GivesZlibsSums) {
  constexpr std::string_view kCheck = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const std::uint8_t*>(kCheck.data()), kCheck.size()}),
            0xCBF43926U);
  std::vector<std::uint8_t> bytes(100000);
  // i * 7 alone would repeat every 256 bytes; adding i / 300 shifts the pattern as it goes on.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 300);
  for (const std::size_t length : {std::size_t{0}, std::size_t{1}, bytes.size()}) {
    EXPECT_EQ(Crc32(std::span(bytes).first(length)),
              crc32(0L, bytes.data(), static_cast<uInt>(length)))
        << length;
  }
}

}  // namespace
}  // namespace chromaforger
