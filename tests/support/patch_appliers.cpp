#include "support/patch_appliers.h"

#include <cstddef>
#include <string>

namespace chromaforger::test_support {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The reflected CRC-32 of IEEE 802.3, a bit at a time.
std::uint32_t Crc32Of(const Bytes& bytes, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

// Reads the patch from the front; every read past the end marks it broken.
class Reader {
 public:
  explicit Reader(const Bytes& patch, std::size_t end) : patch_(patch), end_(end) {}

  bool broken() const { return broken_; }
  std::size_t at() const { return at_; }
  bool AtEnd() const { return at_ >= end_; }

  std::uint8_t Byte() {
    if (at_ >= end_) {
      broken_ = true;
      return 0;
    }
    return patch_[at_++];
  }
  std::uint64_t BigEndian(int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | Byte();
    return value;
  }
  std::uint32_t LittleEndian32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return value;
  }
  // beat's variable-length number.
  std::uint64_t Number() {
    std::uint64_t value = 0;
    std::uint64_t shift = 1;
    while (!broken_) {
      const std::uint8_t byte = Byte();
      value += (byte & 0x7FU) * shift;
      if ((byte & 0x80U) != 0) break;
      shift <<= 7;
      value += shift;
    }
    return value;
  }
  bool Text(const std::string& text) {
    for (const char c : text) {
      if (Byte() != static_cast<std::uint8_t>(c)) return false;
    }
    return !broken_;
  }

 private:
  const Bytes& patch_;
  std::size_t end_;
  std::size_t at_ = 0;
  bool broken_ = false;
};

}  // namespace

std::optional<Bytes> ApplyIps(Bytes source, const Bytes& patch) {
  Reader reader(patch, patch.size());
  if (!reader.Text("PATCH")) return std::nullopt;
  while (!reader.broken()) {
    const std::size_t offset = reader.BigEndian(3);
    if (offset == 0x454F46) return reader.AtEnd() ? std::optional(source) : std::nullopt;
    std::size_t length = reader.BigEndian(2);
    bool run = length == 0;  // a run: a count and one byte repeated
    if (run) length = reader.BigEndian(2);
    if (source.size() < offset + length) source.resize(offset + length, 0x00);
    const std::uint8_t fill = run ? reader.Byte() : 0;
    for (std::size_t i = 0; i < length; ++i) source[offset + i] = run ? fill : reader.Byte();
  }
  return std::nullopt;
}

std::optional<Bytes> ApplyBps(const Bytes& source, const Bytes& patch) {
  if (patch.size() < 4 + 12) return std::nullopt;
  const std::size_t actions_end = patch.size() - 12;
  Reader reader(patch, actions_end);
  if (!reader.Text("BPS1")) return std::nullopt;
  if (reader.Number() != source.size()) return std::nullopt;
  Bytes target(reader.Number());
  for (std::uint64_t skip = reader.Number(); skip > 0; --skip) reader.Byte();  // metadata
  std::size_t out = 0;
  std::int64_t source_relative = 0;
  std::int64_t target_relative = 0;
  while (!reader.broken() && !reader.AtEnd()) {
    const std::uint64_t word = reader.Number();
    const std::size_t length = (word >> 2) + 1;
    if (out + length > target.size()) return std::nullopt;
    const std::uint64_t action = word & 3;
    if (action == 2 || action == 3) {
      const std::uint64_t step = reader.Number();
      const auto delta = static_cast<std::int64_t>(step >> 1) * ((step & 1) != 0 ? -1 : 1);
      (action == 2 ? source_relative : target_relative) += delta;
    }
    for (std::size_t i = 0; i < length; ++i, ++out) {
      switch (action) {
        case 0:
          if (out >= source.size()) return std::nullopt;
          target[out] = source[out];
          break;
        case 1:
          target[out] = reader.Byte();
          break;
        case 2:
          if (source_relative < 0 || static_cast<std::size_t>(source_relative) >= source.size()) {
            return std::nullopt;
          }
          target[out] = source[static_cast<std::size_t>(source_relative++)];
          break;
        default:
          if (target_relative < 0 || static_cast<std::size_t>(target_relative) >= out) {
            return std::nullopt;
          }
          target[out] = target[static_cast<std::size_t>(target_relative++)];
      }
    }
  }
  if (reader.broken() || out != target.size()) return std::nullopt;
  Reader crcs(patch, patch.size());
  for (std::size_t i = 0; i < actions_end; ++i) crcs.Byte();
  const bool crcs_match = crcs.LittleEndian32() == Crc32Of(source, source.size()) &&
                          crcs.LittleEndian32() == Crc32Of(target, target.size()) &&
                          crcs.LittleEndian32() == Crc32Of(patch, patch.size() - 4);
  return crcs_match ? std::optional(target) : std::nullopt;
}

}  // namespace chromaforger::test_support
