#include "patch_file/patch_file.h"

#include <algorithm>
#include <string_view>

#include "patch_file/crc32.h"

namespace chromaforger {
namespace {

using Bytes = std::vector<std::uint8_t>;

void PutText(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

void PutBigEndian(Bytes& out, std::size_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

void PutLittleEndian32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

bool Differs(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
             std::size_t at) {
  return at >= source.size() || source[at] != target[at];
}

// The end of the run that starts at `at` and differs, or agrees, as the byte at `at` does.
std::size_t RunEnd(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target,
                   std::size_t at) {
  const bool differs = Differs(source, target, at);
  std::size_t end = at + 1;
  while (end < target.size() && Differs(source, target, end) == differs) ++end;
  return end;
}

// Records for target[start, end), none longer than the limit, none at the
// offset that reads as "EOF": such a record starts one byte earlier instead.
void PutIpsRecords(Bytes& out, std::span<const std::uint8_t> target, std::size_t start,
                   std::size_t end) {
  while (start < end) {
    if (start == kIpsEofOffset) --start;
    const std::size_t length = std::min(end - start, kIpsRecordLimit);
    PutBigEndian(out, start, 3);
    PutBigEndian(out, length, 2);
    out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(start),
               target.begin() + static_cast<std::ptrdiff_t>(start + length));
    start += length;
  }
}

// beat's number: 7 bits a byte, low first, the last byte marked by its top bit,
// each further byte counting one less so that every number has one encoding.
void PutBpsNumber(Bytes& out, std::uint64_t value) {
  while (true) {
    const auto low = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if (value == 0) {
      out.push_back(static_cast<std::uint8_t>(0x80 | low));
      return;
    }
    out.push_back(low);
    --value;
  }
}

enum BpsAction : std::uint64_t { kSourceRead = 0, kTargetRead = 1 };

void PutBpsAction(Bytes& out, BpsAction action, std::size_t length) {
  PutBpsNumber(out, ((static_cast<std::uint64_t>(length) - 1) << 2) | action);
}

}  // namespace

std::optional<Bytes> WriteIps(std::span<const std::uint8_t> source,
                              std::span<const std::uint8_t> target) {
  if (target.size() > kIpsSizeLimit || target.size() < source.size()) return std::nullopt;
  Bytes out;
  PutText(out, "PATCH");
  for (std::size_t at = 0; at < target.size();) {
    const std::size_t end = RunEnd(source, target, at);
    if (Differs(source, target, at)) PutIpsRecords(out, target, at, end);
    at = end;
  }
  PutText(out, "EOF");
  return out;
}

Bytes WriteBps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> target) {
  Bytes out;
  PutText(out, "BPS1");
  PutBpsNumber(out, source.size());
  PutBpsNumber(out, target.size());
  PutBpsNumber(out, 0);  // no metadata
  for (std::size_t at = 0; at < target.size();) {
    const std::size_t end = RunEnd(source, target, at);
    if (Differs(source, target, at)) {
      PutBpsAction(out, kTargetRead, end - at);
      out.insert(out.end(), target.begin() + static_cast<std::ptrdiff_t>(at),
                 target.begin() + static_cast<std::ptrdiff_t>(end));
    } else {
      PutBpsAction(out, kSourceRead, end - at);
    }
    at = end;
  }
  PutLittleEndian32(out, Crc32(source));
  PutLittleEndian32(out, Crc32(target));
  PutLittleEndian32(out, Crc32(out));
  return out;
}

}  // namespace chromaforger
