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

// One byte repeated this often is written once with its count, not each time.
constexpr std::size_t kRepeatMinimum = 16;

// The end of the run of bytes equal to target[at], up to `end`.
std::size_t SameEnd(std::span<const std::uint8_t> target, std::size_t at, std::size_t end) {
  std::size_t same = at + 1;
  while (same < end && target[same] == target[at]) ++same;
  return same;
}

// Splits target[start, end) into the runs of one byte repeated at least
// kRepeatMinimum times, given to `repeat`, and the bytes between, to `literal`.
template <typename Literal, typename Repeat>
void SplitRepeats(std::span<const std::uint8_t> target, std::size_t start, std::size_t end,
                  Literal literal, Repeat repeat) {
  std::size_t literal_start = start;
  for (std::size_t at = start; at < end;) {
    const std::size_t same_end = SameEnd(target, at, end);
    if (same_end - at >= kRepeatMinimum) {
      if (literal_start < at) literal(literal_start, at);
      repeat(at, same_end);
      literal_start = same_end;
    }
    at = same_end;
  }
  if (literal_start < end) literal(literal_start, end);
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

// Run records (length 0, then the count and the byte) for target[start, end),
// all one byte; one at the offset that reads as "EOF" goes as a plain record.
void PutIpsRepeat(Bytes& out, std::span<const std::uint8_t> target, std::size_t start,
                  std::size_t end) {
  while (start < end) {
    if (start == kIpsEofOffset) {
      PutIpsRecords(out, target, start, start + 1);
      ++start;
      continue;
    }
    const std::size_t count = std::min(end - start, kIpsRecordLimit);
    PutBigEndian(out, start, 3);
    PutBigEndian(out, 0, 2);
    PutBigEndian(out, count, 2);
    out.push_back(target[start]);
    start += count;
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

enum BpsAction : std::uint64_t { kSourceRead = 0, kTargetRead = 1, kTargetCopy = 3 };

void PutBpsAction(Bytes& out, BpsAction action, std::size_t length) {
  PutBpsNumber(out, ((static_cast<std::uint64_t>(length) - 1) << 2) | action);
}

// The actions for target[start, end), which differs from the source there.
class BpsTargetWriter {
 public:
  BpsTargetWriter(Bytes& out, std::span<const std::uint8_t> target) : out_(out), target_(target) {}

  void Literal(std::size_t start, std::size_t end) {
    PutBpsAction(out_, kTargetRead, end - start);
    out_.insert(out_.end(), target_.begin() + static_cast<std::ptrdiff_t>(start),
                target_.begin() + static_cast<std::ptrdiff_t>(end));
  }

  // The byte once, then a copy of the target from that byte on, which runs on
  // over the bytes it writes.
  void Repeat(std::size_t start, std::size_t end) {
    Literal(start, start + 1);
    PutBpsAction(out_, kTargetCopy, end - start - 1);
    const bool back = start < copied_from_;
    const std::size_t distance = back ? copied_from_ - start : start - copied_from_;
    PutBpsNumber(out_, (static_cast<std::uint64_t>(distance) << 1) | (back ? 1U : 0U));
    copied_from_ = end - 1;
  }

 private:
  Bytes& out_;
  std::span<const std::uint8_t> target_;
  std::size_t copied_from_ = 0;  // where the next target copy reads, as the applier counts
};

}  // namespace

std::optional<Bytes> WriteIps(std::span<const std::uint8_t> source,
                              std::span<const std::uint8_t> target) {
  if (target.size() > kIpsSizeLimit || target.size() < source.size()) return std::nullopt;
  Bytes out;
  PutText(out, "PATCH");
  for (std::size_t at = 0; at < target.size();) {
    const std::size_t end = RunEnd(source, target, at);
    if (Differs(source, target, at)) {
      SplitRepeats(
          target, at, end, [&](std::size_t a, std::size_t b) { PutIpsRecords(out, target, a, b); },
          [&](std::size_t a, std::size_t b) { PutIpsRepeat(out, target, a, b); });
    }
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
  BpsTargetWriter differing(out, target);
  for (std::size_t at = 0; at < target.size();) {
    const std::size_t end = RunEnd(source, target, at);
    if (Differs(source, target, at)) {
      SplitRepeats(
          target, at, end, [&](std::size_t a, std::size_t b) { differing.Literal(a, b); },
          [&](std::size_t a, std::size_t b) { differing.Repeat(a, b); });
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
