#include "ui/patch_rom.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "rom/rom_file.h"
#include "rom_image/shades.h"
#include "ui/error_message.h"
#include "ui/read_field.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

// What a refused or failed patch shows: a heading on the status row, the reason
// (or a question) on the prompt row, and, after a key, the status line back and
// the prompt row blanked.
struct PatchMessage {
  PatchResult result;
  const char* heading;  // a copy may point at a heading made for the occasion
  const char* detail;
  const char* status;
  std::size_t blanks;
};

constexpr const char* kFailureHeading = "Error:                                  ";
constexpr const char* kFailureStatus = "Click a color to edit it                ";
constexpr std::size_t kFailureBlanks = 40;

constexpr PatchMessage kPatchMessages[] = {
    {PatchResult::kRomMissing, "Error:                                ",
     "Rom doesn't exist  (Press any key)", "Click a color to edit it ", 35},
    {PatchResult::kNoJump, "Error:                                     ",
     "No jump at $0101  (Press any key)", "Click a color to edit it    ", 33},
    {PatchResult::kAreaInUse, "Error: game data at $7F00-$7FCB         ", "Patch anyway? (Y/N)",
     kFailureStatus, kFailureBlanks},
    {PatchResult::kUnreadable, kFailureHeading, "Rom can't be read  (Press any key)",
     kFailureStatus, kFailureBlanks},
    {PatchResult::kReadOnly, kFailureHeading, "Rom is read-only  (Press any key)", kFailureStatus,
     kFailureBlanks},
    {PatchResult::kCannotOpenForWriting, kFailureHeading, "Rom can't be written  (Press any key)",
     kFailureStatus, kFailureBlanks},
    {PatchResult::kUnwritable, kFailureHeading, "Rom can't be written  (Press any key)",
     kFailureStatus, kFailureBlanks},
    {PatchResult::kColorGame, "Error: a Color game has its own colors  ",
     "No shades for it  (Press any key)", kFailureStatus, kFailureBlanks},
    {PatchResult::kVectorCode, "Error: code at $0040 can't be moved     ",
     "No shades for it  (Press any key)", kFailureStatus, kFailureBlanks},
    {PatchResult::kNoRoom, kFailureHeading, "No room for shades  (Press any key)", kFailureStatus,
     kFailureBlanks},
    {PatchResult::kInUse, kFailureHeading, "Rom is in use  (Press any key)", kFailureStatus,
     kFailureBlanks},
};

// The heading of a ROM without room for the hook: the bytes needed and free.
std::string NoRoomHeading(std::span<const std::uint8_t> rom) {
  const ShadesRoom room = RoomForShades(rom);
  std::string heading = "Error: shades need " + std::to_string(room.needed) + " bytes, " +
                        std::to_string(room.run.length) + " free";
  heading.resize(std::max(heading.size(), std::string(kFailureHeading).size()), ' ');
  return heading;
}

const PatchMessage& MessageFor(PatchResult result) {
  for (const PatchMessage& message : kPatchMessages) {
    if (message.result == result) return message;
  }
  return kPatchMessages[0];
}

void ShowMessage(platform::Platform& platform, const PatchMessage& message) {
  PrintLineAt(platform, kStatusRow, kColorRed, message.heading);
  PrintLineAt(platform, kPromptRow, kColorWhite, message.detail);
}

void RestoreRows(platform::Platform& platform, const PatchMessage& message) {
  PrintLineAt(platform, kStatusRow, kColorGrey, message.status);
  PrintLineAt(platform, kPromptRow, kColorWhite, std::string(message.blanks, ' '));
}

void ShowFailure(platform::Platform& platform, PatchResult result, const std::string& heading) {
  PatchMessage message = MessageFor(result);
  if (!heading.empty()) message.heading = heading.c_str();
  ShowMessage(platform, message);
  WaitForKey(platform);
  RestoreRows(platform, message);
}

// Asks whether to patch over what the area holds. Y (or y) clears both rows for
// the progress line; any other key brings them back as after an error.
bool AskToPatchAnyway(platform::Platform& platform) {
  const PatchMessage& question = MessageFor(PatchResult::kAreaInUse);
  ShowMessage(platform, question);
  if (platform::UpperCase(WaitForKey(platform)) == "Y") {
    PrintLineAt(platform, kStatusRow, kColorGrey, std::string(platform::kTextColumns, ' '));
    PrintLineAt(platform, kPromptRow, kColorWhite, std::string(question.blanks, ' '));
    return true;
  }
  RestoreRows(platform, question);
  return false;
}

// What a patch came to, and for a ROM without room the heading that gives the figures.
struct Outcome {
  PatchResult result;
  std::string heading = {};
};

void ShowOutcome(platform::Platform& platform, const Outcome& outcome) {
  if (outcome.result != PatchResult::kApplied) {
    return ShowFailure(platform, outcome.result, outcome.heading);
  }
  PrintLineAt(platform, kStatusRow, kColorGrey, "Click a color to edit it           ");
  platform.SetTextColor(kColorWhite);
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

// A long name makes the progress line run on below the status row, where the
// messages that follow it do not reach: those rows are blanked.
void BlankProgressOverflow(platform::Platform& platform, std::size_t length) {
  const auto rows =
      static_cast<int>((length + platform::kTextColumns - 1) / platform::kTextColumns);
  for (int row = kStatusRow + 1; row < kStatusRow + rows; ++row) {
    PrintLineAt(platform, row, kColorWhite, std::string(platform::kTextColumns, ' '));
  }
}

// Patches the named ROM; gives the result to show, or nothing when the user chose
// not to patch over the game's data.
std::optional<Outcome> PatchNamedRom(platform::Platform& platform, FailureTrap& trap,
                                     const std::string& rom_name, const PatchContent& content,
                                     const PatchPolicy& policy) {
  if (ProbeFile(platform.files(), trap, rom_name) != 0) return Outcome{PatchResult::kRomMissing};
  // The ROM may have gone between the probe and this open.
  std::unique_ptr<platform::File> file;
  if (const auto refused = OpenRom(platform.files(), trap, rom_name, file)) {
    return Outcome{*refused};
  }
  RomContents rom;
  if (const auto refused = ReadRom(*file, trap, rom)) return Outcome{*refused};
  if (const auto refused = CheckRom(rom.head.bytes, content, policy)) {
    if (*refused == PatchResult::kNoRoom) return Outcome{*refused, NoRoomHeading(rom.head.bytes)};
    if (*refused != PatchResult::kAreaInUse) return Outcome{*refused};
    if (!AskToPatchAnyway(platform)) return std::nullopt;
  }
  const std::string progress = "Patching " + rom_name + "...";
  PrintLineAt(platform, kStatusRow, kColorGrey, progress);
  const PatchResult result = WritePatch(*file, trap, rom, content);
  BlankProgressOverflow(platform, progress.size());
  return Outcome{result};
}

}  // namespace

std::string NormaliseRomName(std::string_view typed) {
  std::string name = platform::UpperCase(typed);
  if (name.find('.') == std::string::npos) name += ".GB";
  return name;
}

void PatchRom(platform::Platform& platform, FailureTrap& trap, std::string& rom_name,
              const PaletteTable& table, const LoaderCode& loader_code, bool shades,
              const PatchPolicy& policy) {
  rom_name = NormaliseRomName(AskRomName(platform, rom_name));
  const PatchContent content{BuildPaletteBlock(table), loader_code, shades};
  if (const auto result = PatchNamedRom(platform, trap, rom_name, content, policy)) {
    ShowOutcome(platform, *result);
  }
}

}  // namespace chromaforger
