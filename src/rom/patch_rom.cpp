#include "rom/patch_rom.h"

#include <algorithm>
#include <cstdint>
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

constexpr PatchError kRomMissing = {"Error:                                ",
                                    "Rom doesn't exist  (Press any key)",
                                    "Click a color to edit it ", 35};
constexpr PatchError kNoJump = {"Error:                                     ",
                                "No jump at $0101  (Press any key)",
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
  return ReadField(platform, rom_name, prompt, std::string(FileNameChars), cursor_mark,
                   max_length, row, column, auto_enter);
}

bool ReadWholeFile(platform::File& file, FailureTrap& trap, std::vector<std::uint8_t>& bytes) {
  const auto size = file.Size();
  if (!trap.Step(size.has_value())) return false;
  bytes.resize(*size);
  return trap.Step(file.SetPosition(0)) && trap.Step(file.Read(bytes));
}

// One run of bytes that the patch writes, in the order it writes them.
struct Region {
  std::size_t offset;
  std::size_t length;
};

constexpr Region kPatchRegions[] = {
    {kEntryTargetOffset, 1},      {kColorFlagOffset, 1},     {kEntryTargetOffset + 1, 1},
    {kLoaderCodeOffset, kLoaderCodeSize}, {kSavedEntryOffset, 2},
    {kPaletteBlockOffset, std::tuple_size_v<PaletteBlock>}, {kHeaderChecksumOffset, 1},
    {kGlobalChecksumOffset, 2},
};

bool WriteRegion(platform::File& file, FailureTrap& trap, std::span<const std::uint8_t> image,
                 const Region& region) {
  const std::size_t end = std::min(region.offset + region.length, image.size());
  if (region.offset >= end) return true;
  return trap.Step(file.SetPosition(region.offset)) &&
         trap.Step(file.Write(image.subspan(region.offset, end - region.offset)));
}

// Puts back every byte the patch may have touched and the old length.
void RestoreOriginal(platform::File& file, FailureTrap& trap,
                     const std::vector<std::uint8_t>& original) {
  for (const Region& region : kPatchRegions) WriteRegion(file, trap, original, region);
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

// Patches the open ROM; returns the error to show, or nullptr when it applied.
const PatchError* PatchOpenRom(platform::Platform& platform, platform::File& file,
                               FailureTrap& trap, const std::string& rom_name,
                               const PaletteTable& table, const LoaderCode& loader_code) {
  std::vector<std::uint8_t> original;
  if (!ReadWholeFile(file, trap, original)) return &kRomUnreadable;
  if (!HasEntryJump(original)) return &kNoJump;
  PrintLineAt(platform, kStatusRow, kColorGrey, "Patching " + rom_name + "...");
  if (!file.writable()) return &kRomReadOnly;
  std::vector<std::uint8_t> patched = original;
  ApplyPatch(patched, loader_code, GameEntryTarget(original), BuildPaletteBlock(table));
  if (!WritePatch(file, trap, original, patched)) return &kRomUnwritable;
  return nullptr;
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
