// The IPS and BPS writers against appliers written apart from them: each patch
// must turn the source into the target byte for byte.
#include "patch_file/patch_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/patch_appliers.h"

namespace chromaforger::test_support {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct PairCase {
  std::string name;
  Bytes source;
  Bytes target;
};

Bytes Changed(Bytes bytes, std::size_t from, std::size_t to, std::uint8_t value) {
  for (std::size_t at = from; at < to; ++at) bytes[at] = value;
  return bytes;
}

Bytes Longer(Bytes bytes, std::size_t size, std::uint8_t value) {
  bytes.resize(size, value);
  return bytes;
}

// Every byte different from the one before it, from `from` to `to`.
Bytes Varied(Bytes bytes, std::size_t from, std::size_t to) {
  for (std::size_t at = from; at < to; ++at) bytes[at] = static_cast<std::uint8_t>(at * 7 + 1);
  return bytes;
}

std::vector<PairCase> Pairs() {
  const Bytes plain(0x28000, 0x11);
  const Bytes big(0x460000, 0x22);
  return {
      {"no change", plain, plain},
      {"one byte", plain, Changed(plain, 0x143, 0x144, 0x80)},
      {"first and last byte", plain, Changed(Changed(plain, 0, 1, 0), 0x7FFF, 0x8000, 0)},
      {"one byte repeated longer than a record", plain, Changed(plain, 0x10, 0x10 + 0x1FFFF, 0x33)},
      {"varied bytes longer than a record", plain, Varied(plain, 0x10, 0x10 + 0x1FFFF)},
      {"repeats among varied bytes", plain,
       Changed(Changed(Varied(plain, 0x100, 0x400), 0x180, 0x1A0, 0x00), 0x3F0, 0x400, 0x77)},
      {"a repeat just too short to count", plain, Changed(plain, 0x100, 0x10F, 0x99)},
      {"lengthened with the byte the source would give past its end", Bytes(0x150, 0x00),
       Longer(Bytes(0x150, 0x00), 0x7FCC, 0x00)},
      {"from nothing", {}, plain},
      {"a change at the offset that reads as EOF", big,
       Changed(big, kIpsEofOffset, kIpsEofOffset + 3, 0x44)},
      {"a long run across the offset that reads as EOF", big,
       Changed(big, kIpsEofOffset - 0xFFFF, kIpsEofOffset + 10, 0x55)},
      {"a repeat from the offset that reads as EOF", big,
       Changed(big, kIpsEofOffset, kIpsEofOffset + 40, 0x66)},
      {"varied bytes across the offset that reads as EOF", big,
       Varied(big, kIpsEofOffset - 0xFFFF, kIpsEofOffset + 10)},
  };
}

TEST(PatchFileTest, IpsAndBpsTurnTheSourceIntoTheTarget) {
  for (const PairCase& c : Pairs()) {
    const auto ips = WriteIps(c.source, c.target);
    ASSERT_TRUE(ips.has_value()) << c.name;
    EXPECT_EQ(ApplyIps(c.source, *ips), c.target) << c.name;
    EXPECT_EQ(ApplyBps(c.source, WriteBps(c.source, c.target)), c.target) << c.name;
  }
}

// Walks the records: none is longer than 0xFFFF bytes and none starts at the
// offset an applier reads as the end.
std::vector<std::size_t> RecordOffsets(const Bytes& ips) {
  std::vector<std::size_t> offsets;
  std::size_t at = 5;
  while (at + 3 <= ips.size()) {
    const std::size_t offset = (std::size_t{ips[at]} << 16) | (ips[at + 1] << 8) | ips[at + 2];
    if (offset == kIpsEofOffset && at + 3 == ips.size()) break;
    const std::size_t length = (ips[at + 3] << 8) | ips[at + 4];
    offsets.push_back(offset);
    at += length > 0 ? 5 + length : 8;  // a run record: its count and its byte
  }
  EXPECT_EQ(at + 3, ips.size()) << "the patch ends with EOF";
  return offsets;
}

TEST(PatchFileTest, NoIpsRecordStartsAtTheOffsetThatReadsAsEof) {
  const Bytes source(0x460000, 0x22);
  for (const PairCase& c : Pairs()) {
    const auto ips = WriteIps(c.source, c.target);
    for (const std::size_t offset : RecordOffsets(*ips)) EXPECT_NE(offset, kIpsEofOffset) << c.name;
  }
  // The record that would start there starts a byte earlier, taking the
  // unchanged byte in front along.
  const auto ips = WriteIps(source, Changed(source, kIpsEofOffset, kIpsEofOffset + 1, 0x44));
  EXPECT_EQ(RecordOffsets(*ips), std::vector<std::size_t>{kIpsEofOffset - 1});
}

TEST(PatchFileTest, OneByteRepeatedIsWrittenOnceWithItsCount) {
  // A short ROM lengthened to the end of the patched area with zeros.
  const Bytes source(0x150, 0x11);
  const Bytes target = Changed(Longer(source, 0x7FCC, 0x00), 0x7F80, 0x7FCC, 0x42);
  EXPECT_LT(WriteIps(source, target)->size(), 64U);
  EXPECT_LT(WriteBps(source, target).size(), 64U);
}

TEST(PatchFileTest, IpsRefusesWhatItsOffsetsCannotReach) {
  const Bytes source(0x100, 0x00);
  EXPECT_TRUE(WriteIps(source, Bytes(kIpsSizeLimit, 0x01)).has_value());
  EXPECT_FALSE(WriteIps(source, Bytes(kIpsSizeLimit + 1, 0x01)).has_value());
  EXPECT_FALSE(WriteIps(source, Bytes(0x80, 0x00)).has_value()) << "a shorter target";
}

TEST(PatchFileTest, BpsAppliersCheckEveryCrc) {
  const Bytes source(0x200, 0x10);
  const Bytes target = Changed(source, 0x100, 0x104, 0x20);
  const Bytes patch = WriteBps(source, target);
  EXPECT_FALSE(ApplyBps(Changed(source, 0, 1, 0x11), patch).has_value()) << "another source";
  for (const std::size_t crc : {patch.size() - 12, patch.size() - 8, patch.size() - 4}) {
    Bytes broken = patch;
    broken[crc] ^= 0x01;
    EXPECT_FALSE(ApplyBps(source, broken).has_value()) << crc;
  }
}

}  // namespace
}  // namespace chromaforger::test_support
