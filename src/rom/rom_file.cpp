#include "rom/rom_file.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <vector>

#include "rom_image/shades.h"

namespace chromaforger {
namespace {

// The bytes behind the patched area are summed this many at a time.
constexpr std::size_t kChunkSize = 64 * 1024;

// One run of bytes that the patch writes.
struct Region {
  std::size_t offset;
  std::size_t length;
};

// The area behind the game goes first and the header, from the entry jump to
// the checksums, last in one write: should writing stop anywhere, the entry
// still jumps where it did and the game starts as before.
constexpr Region kPatchRegions[] = {
    {kPaletteBlockOffset, kPatchedAreaEnd - kPaletteBlockOffset},
    {kEntryOffset, kGlobalChecksumOffset + 2 - kEntryOffset},
};
// The shades hook can lie anywhere between the vectors and 0x8000, and 0x0040 must
// never jump to a hook that is not all there: one write for all of it.
constexpr Region kShadesRegions[] = {{kVBlankVector, kKeptHeadEnd - kVBlankVector}};

std::span<const Region> RegionsOf(bool shades) {
  if (shades) return kShadesRegions;
  return kPatchRegions;
}

bool WriteRegion(platform::File& file, FailureTrap& trap, std::span<const std::uint8_t> head,
                 const Region& region) {
  const std::size_t end = std::min(region.offset + region.length, head.size());
  if (region.offset >= end) return true;
  return trap.Step(file.SetPosition(region.offset)) &&
         trap.Step(file.Write(head.subspan(region.offset, end - region.offset)));
}

// Puts back every byte the patch may have touched, the header first, and the old length.
void RestoreOriginal(platform::File& file, FailureTrap& trap, const RomContents& original,
                     std::span<const Region> regions) {
  for (auto region = regions.rbegin(); region != regions.rend(); ++region) {
    WriteRegion(file, trap, original.head.bytes, *region);
  }
  trap.Step(file.Resize(original.length));
  trap.Step(file.Flush());
}

bool WriteAllOrNothing(platform::File& file, FailureTrap& trap, const RomContents& original,
                       const std::vector<std::uint8_t>& patched_head,
                       std::span<const Region> regions) {
  // Lengthening first finds a full disk or a size limit before any byte changes.
  bool written =
      patched_head.size() <= original.length || trap.Step(file.Resize(patched_head.size()));
  for (const Region& region : regions) {
    written = written && WriteRegion(file, trap, patched_head, region);
  }
  written = written && trap.Step(file.Flush());
  if (!written) RestoreOriginal(file, trap, original, regions);
  return written;
}

PatchResult ResultOf(ShadesRefusal refusal) {
  switch (refusal) {
    case ShadesRefusal::kColorGame:
      return PatchResult::kColorGame;
    case ShadesRefusal::kVectorCode:
      return PatchResult::kVectorCode;
    case ShadesRefusal::kNoRoom:
      break;
  }
  return PatchResult::kNoRoom;
}

}  // namespace

std::optional<PatchResult> OpenRom(platform::FileSystem& files, FailureTrap& trap,
                                   std::string_view name, std::unique_ptr<platform::File>& file) {
  file = files.OpenForUpdate(name);
  if (trap.Step(file != nullptr)) {
    if (trap.Step(file->LockExclusive(kRomLockPatience))) return std::nullopt;
    file.reset();
    return PatchResult::kInUse;
  }
  // The file layer opens a file for reading alone where its permissions deny
  // writing; one that can be read all the same is refused writing for another reason.
  if (files.OpenForInput(name) != nullptr) return PatchResult::kCannotOpenForWriting;
  return PatchResult::kRomMissing;
}

std::optional<PatchResult> ReadRom(platform::File& file, FailureTrap& trap, RomContents& rom) {
  const auto size = file.Size();
  if (!trap.Step(size.has_value())) return PatchResult::kUnreadable;
  rom.length = *size;
  std::vector<std::uint8_t>& head = rom.head.bytes;
  head.resize(static_cast<std::size_t>(std::min<std::uint64_t>(rom.length, kKeptHeadEnd)));
  if (!trap.Step(file.SetPosition(0)) || !trap.Step(file.Read(head))) {
    return PatchResult::kUnreadable;
  }
  // No more buffer than there is left to read behind the head.
  std::vector<std::uint8_t> chunk(
      static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, rom.length - head.size())));
  rom.head.sum_behind = 0;
  for (std::uint64_t at = head.size(); at < rom.length; at += chunk.size()) {
    const auto part = std::span(chunk).first(
        static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), rom.length - at)));
    if (!trap.Step(file.Read(part))) return PatchResult::kUnreadable;
    rom.head.sum_behind += ByteSum(part);
  }
  return std::nullopt;
}

std::optional<PatchResult> CheckRom(std::span<const std::uint8_t> rom, const PatchContent& content,
                                    const PatchPolicy& policy) {
  if (std::holds_alternative<EntryRefusal>(FindEntryJump(rom, policy.any_entry))) {
    return PatchResult::kNoJump;
  }
  if (content.shades) {
    if (const auto refusal = CheckShades(rom)) return ResultOf(*refusal);
  }
  if (!policy.force && PatchAreaInUse(rom, content.loader_code)) return PatchResult::kAreaInUse;
  return std::nullopt;
}

RomHead PatchedHead(RomHead rom, const PatchContent& content) {
  // Any form: the header's own comes first, so a ROM checked for it alone gets it.
  const auto found = FindEntryJump(rom.bytes, true);
  const auto* jump = std::get_if<EntryJump>(&found);
  const EntryJump entry = jump != nullptr ? *jump
                                          : EntryJump{EntryForm::kJumpAt0101, kEntryOpcodeOffset,
                                                      GameEntryTarget(rom.bytes)};
  ApplyPatch(rom, content.loader_code, entry.target, content.palette_block, content.shades,
             entry.offset);
  return rom;
}

PatchResult WritePatch(platform::File& file, FailureTrap& trap, const RomContents& rom,
                       const PatchContent& content) {
  if (!file.writable()) return PatchResult::kReadOnly;
  const RomHead patched = PatchedHead(rom.head, content);
  const auto regions = RegionsOf(content.shades || HasShades(rom.head.bytes));
  return WriteAllOrNothing(file, trap, rom, patched.bytes, regions) ? PatchResult::kApplied
                                                                    : PatchResult::kUnwritable;
}

PatchResult PatchRomFile(platform::File& file, FailureTrap& trap, const PatchContent& content,
                         const PatchPolicy& policy) {
  RomContents rom;
  if (const auto refused = ReadRom(file, trap, rom)) return *refused;
  if (const auto refused = CheckRom(rom.head.bytes, content, policy)) return *refused;
  return WritePatch(file, trap, rom, content);
}

}  // namespace chromaforger
