#include "rom/patch_rom.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "rom/rom_patch.h"
#include "ui/editor_screen.h"
#include "ui/read_field.h"

namespace chromaforger {
namespace {

// What an error shows: a heading on the status row, the reason on the prompt
// row, and, after a key, the status line back and the prompt row blanked.
struct PatchError {
  const char* heading;
  const char* detail;
  const char* status;
  std::size_t blanks;
};

constexpr PatchError kRomMissing = {
    "Error:                                ", "Rom doesn't exist  (Press any key)",
    "Click a color to edit it ", 35};
constexpr PatchError kNoJump = {
    "Error:                                     ", "No jump at $0101  (Press any key)",
    "Click a color to edit it    ", 33};
constexpr const char* kFailureHeading = "Error:                                  ";
constexpr const char* kFailureStatus = "Click a color to edit it                ";
constexpr std::size_t kFailureBlanks = 40;
constexpr PatchError kRomUnreadable = {kFailureHeading, "Rom can't be read  (Press any key)",
                                       kFailureStatus, kFailureBlanks};
constexpr PatchError kRomReadOnly = {kFailureHeading, "Rom is read-only  (Press any key)",
                                     kFailureStatus, kFailureBlanks};
constexpr PatchError kRomUnwritable = {kFailureHeading, "Rom can't be written  (Press any key)",
                                       kFailureStatus, kFailureBlanks};

void PrintLineAt(platform::Platform& platform, int row, std::uint8_t color, std::string_view text) {
  platform.PlaceCursor(row, 1);
  platform.SetTextColor(color);
  platform.PrintLine(text);
}

void WaitForKey(platform::Platform& platform) {
  while (platform.ReadKey().empty()) {
  }
}

void ShowError(platform::Platform& platform, const PatchError& error) {
  PrintLineAt(platform, kStatusRow, kColorRed, error.heading);
  PrintLineAt(platform, kPromptRow, kColorWhite, error.detail);
  WaitForKey(platform);
  PrintLineAt(platform, kStatusRow, kColorGrey, error.status);
  PrintLineAt(platform, kPromptRow, kColorWhite, std::string(error.blanks, ' '));
}

std::string AskRomName(platform::Platform& platform, const std::string& rom_name) {
  std::string prompt = "GB Rom: ";
  std::string cursor_mark = "_";
  std::int16_t max_length = kFieldMaxLength;
  std::int16_t row = kPromptRow;
  std::int16_t column = 1;
  const std::int16_t auto_enter = 0;
  return ReadField(platform, rom_name, prompt, std::string(FileNameChars), cursor_mark, max_length,
                   row, column, auto_enter);
}

bool ReadWholeFile(platform::File& file, FailureTrap& trap, std::vector<std::uint8_t>& bytes) {
  const auto size = file.Size();
  // Where sizes are 32 bits (the browser edition) a larger file cannot be held.
  if (!trap.Step(size.has_value() && *size <= bytes.max_size())) return false;
  bytes.resize(static_cast<std::size_t>(*size));
  return trap.Step(file.SetPosition(0)) && trap.Step(file.Read(bytes));
}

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

bool WritePatch(platform::File& file, FailureTrap& trap, const std::vector<std::uint8_t>& original,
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

const PatchError* WritePatchedRom(platform::File& file, FailureTrap& trap,
                                  const std::vector<std::uint8_t>& original,
                                  const PaletteTable& table, const LoaderCode& loader_code) {
  if (!file.writable()) return &kRomReadOnly;
  std::vector<std::uint8_t> patched = original;
  ApplyPatch(patched, loader_code, GameEntryTarget(original), BuildPaletteBlock(table));
  return WritePatch(file, trap, original, patched) ? nullptr : &kRomUnwritable;
}

// A long name makes the progress line run on below the status row, where the
// messages that follow it do not reach: those rows are blanked.
void BlankProgressOverflow(platform::Platform& platform, std::size_t length) {
  const auto rows =
      static_cast<int>((length + platform::kTextColumns - 1) / platform::kTextColumns);
  for (int row = kStatusRow + 1; row < kStatusRow + rows; ++row) {
    PrintLineAt(platform, row, kColorWhite, std::string(platform::kTextColumns, ' '));
  }
}

// Patches the open ROM; returns the error to show, or nullptr when it applied.
const PatchError* PatchOpenRom(platform::Platform& platform, platform::File& file,
                               FailureTrap& trap, const std::string& rom_name,
                               const PaletteTable& table, const LoaderCode& loader_code) {
  std::vector<std::uint8_t> original;
  if (!ReadWholeFile(file, trap, original)) return &kRomUnreadable;
  if (!HasEntryJump(original)) return &kNoJump;
  const std::string progress = "Patching " + rom_name + "...";
  PrintLineAt(platform, kStatusRow, kColorGrey, progress);
  const PatchError* error = WritePatchedRom(file, trap, original, table, loader_code);
  BlankProgressOverflow(platform, progress.size());
  return error;
}

}  // namespace

std::string NormaliseRomName(std::string_view typed) {
  std::string name = platform::UpperCase(typed);
  if (name.find('.') == std::string::npos) name += ".GB";
  return name;
}

void PatchRom(platform::Platform& platform, FailureTrap& trap, std::string& rom_name,
              const PaletteTable& table, const LoaderCode& loader_code) {
  rom_name = NormaliseRomName(AskRomName(platform, rom_name));
  if (ProbeFile(platform.files(), trap, rom_name) != 0) return ShowError(platform, kRomMissing);
  // The ROM may have gone between the probe and this open.
  std::unique_ptr<platform::File> file = platform.files().OpenForUpdate(rom_name);
  if (!trap.Step(file != nullptr)) return ShowError(platform, kRomMissing);
  if (const PatchError* error = PatchOpenRom(platform, *file, trap, rom_name, table, loader_code)) {
    return ShowError(platform, *error);
  }
  PrintLineAt(platform, kStatusRow, kColorGrey, "Click a color to edit it           ");
  platform.SetTextColor(kColorWhite);
}

}  // namespace chromaforger
