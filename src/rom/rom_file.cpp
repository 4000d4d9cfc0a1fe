#include "rom/rom_file.h"

#include <algorithm>
#include <iterator>
#include <span>

namespace chromaforger {
namespace {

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
    {kEntryTargetOffset, kGlobalChecksumOffset + 2 - kEntryTargetOffset},
};

bool WriteRegion(platform::File& file, FailureTrap& trap, std::span<const std::uint8_t> image,
                 const Region& region) {
  const std::size_t end = std::min(region.offset + region.length, image.size());
  if (region.offset >= end) return true;
  return trap.Step(file.SetPosition(region.offset)) &&
         trap.Step(file.Write(image.subspan(region.offset, end - region.offset)));
}

// Puts back every byte the patch may have touched, the header first, and the old length.
void RestoreOriginal(platform::File& file, FailureTrap& trap,
                     const std::vector<std::uint8_t>& original) {
  for (auto region = std::rbegin(kPatchRegions); region != std::rend(kPatchRegions); ++region) {
    WriteRegion(file, trap, original, *region);
  }
  trap.Step(file.Resize(original.size()));
  trap.Step(file.Flush());
}

bool WriteAllOrNothing(platform::File& file, FailureTrap& trap,
                       const std::vector<std::uint8_t>& original,
                       const std::vector<std::uint8_t>& patched) {
  // Lengthening first finds a full disk or a size limit before any byte changes.
  bool written = patched.size() == original.size() || trap.Step(file.Resize(patched.size()));
  for (const Region& region : kPatchRegions) {
    written = written && WriteRegion(file, trap, patched, region);
  }
  written = written && trap.Step(file.Flush());
  if (!written) RestoreOriginal(file, trap, original);
  return written;
}

}  // namespace

std::optional<PatchResult> OpenRom(platform::FileSystem& files, FailureTrap& trap,
                                   std::string_view name, std::unique_ptr<platform::File>& file) {
  file = files.OpenForUpdate(name);
  if (!trap.Step(file != nullptr)) return PatchResult::kRomMissing;
  return std::nullopt;
}

std::optional<PatchResult> ReadRom(platform::File& file, FailureTrap& trap, RomContents& rom) {
  const auto size = file.Size();
  // Where sizes are 32 bits (the browser edition) a larger file cannot be held.
  if (!trap.Step(size.has_value() && *size <= rom.bytes.max_size())) {
    return PatchResult::kUnreadable;
  }
  rom.bytes.resize(static_cast<std::size_t>(*size));
  if (!trap.Step(file.SetPosition(0)) || !trap.Step(file.Read(rom.bytes))) {
    return PatchResult::kUnreadable;
  }
  if (!HasEntryJump(rom.bytes)) return PatchResult::kNoJump;
  return std::nullopt;
}

PatchResult WritePatch(platform::File& file, FailureTrap& trap, const RomContents& rom,
                       const PatchContent& content) {
  if (!file.writable()) return PatchResult::kReadOnly;
  std::vector<std::uint8_t> patched = rom.bytes;
  ApplyPatch(patched, content.loader_code, GameEntryTarget(rom.bytes), content.palette_block);
  return WriteAllOrNothing(file, trap, rom.bytes, patched) ? PatchResult::kApplied
                                                           : PatchResult::kUnwritable;
}

PatchResult PatchRomFile(platform::File& file, FailureTrap& trap, const PatchContent& content) {
  RomContents rom;
  if (const auto refused = ReadRom(file, trap, rom)) return *refused;
  return WritePatch(file, trap, rom, content);
}

}  // namespace chromaforger
