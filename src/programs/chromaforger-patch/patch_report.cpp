#include "patch_report.h"

#include <cstdio>
#include <variant>

#include "rom_image/rom_image.h"
#include "rom_image/shades.h"

namespace chromaforger {
namespace {

std::string Hex(unsigned value, int digits) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

unsigned Address(const EntryTarget& target) { return target[0] | (target[1] << 8U); }

std::string FormName(EntryForm form) {
  switch (form) {
    case EntryForm::kJumpAt0101:
      return "nop; jp nn";
    case EntryForm::kJumpAt0100:
      return "jp nn at 0x0100";
    case EntryForm::kRelativeAt0100:
      return "jr e at 0x0100";
    case EntryForm::kRelativeAt0101:
      return "jr e at 0x0101";
  }
  return "";
}

std::string Range(std::size_t start, std::size_t length) {
  return Hex(static_cast<unsigned>(start), 4) + "-" +
         Hex(static_cast<unsigned>(start + length - 1), 4);
}

std::string Prefixed(const std::string& kind, const std::string& name, const std::string& text) {
  return std::string(kPatchProgram) + ": " + kind + name + ": " + text;
}

std::string RefusedEntryText(std::span<const std::uint8_t> rom) {
  const auto found = FindEntryJump(rom, true);
  const auto* refusal = std::get_if<EntryRefusal>(&found);
  if (refusal != nullptr && *refusal == EntryRefusal::kShortRelative) {
    const std::size_t at =
        ByteAt(rom, kEntryOffset) == kRelativeJumpOpcode ? kEntryOffset : kEntryOpcodeOffset;
    return "the entry's jr at " + Hex(static_cast<unsigned>(at), 4) +
           " does not jump forward past " + Hex(static_cast<unsigned>(at + 2), 4) +
           ", the byte the jump to the loader takes; nothing written";
  }
  if (refusal != nullptr && *refusal == EntryRefusal::kCall) {
    return "the entry calls the game instead of jumping to it: the game is entered with a "
           "return address on its stack, which the loader does not give; nothing written";
  }
  return "no jump at $0101 (the cartridge entry); nothing written";
}

std::string NoRoomText(std::span<const std::uint8_t> rom) {
  const ShadesRoom room = RoomForShades(rom);
  return "no room for the shades hook: it needs " + std::to_string(room.needed) +
         " bytes of one filler (0x00 or 0xFF) in a row in bank 0, and the longest such run "
         "has " +
         std::to_string(room.run.length) + "; nothing written";
}

}  // namespace

std::vector<std::string> PatchNotes(std::span<const std::uint8_t> rom, const std::string& name,
                                    const Warnings& warnings) {
  std::vector<std::string> lines;
  // A ROM patched before was flagged and redirected by that patch.
  if (JumpsToLoader(rom)) return lines;
  const auto found = FindEntryJump(rom, true);
  if (const auto* jump = std::get_if<EntryJump>(&found);
      jump && jump->form != EntryForm::kJumpAt0101) {
    lines.push_back(Prefixed("note: ", name,
                             "the entry is " + FormName(jump->form) + " to " +
                                 Hex(Address(jump->target), 4) + "; the jump to the loader takes " +
                                 Range(jump->offset, kLoaderJumpSize)));
  }
  const std::uint8_t flag = ByteAt(rom, kColorFlagOffset);
  if ((flag & kColorFlag) != 0 && warnings.color_game) {
    lines.push_back(Prefixed("warning: ", name,
                             "flagged for the Game Boy Color already (0x0143 holds " +
                                 Hex(flag, 2) +
                                 "): such a game sets its own palettes, so these colours may "
                                 "never show [-Wcolor-game]"));
  } else if (flag != 0x00 && (flag & kColorFlag) == 0 && warnings.overwrite) {
    lines.push_back(Prefixed("warning: ", name,
                             "the colour flag overwrites a non-zero byte in the title (0x0143, "
                             "its 16th character, holds " +
                                 Hex(flag, 2) + ") [-Woverwrite]"));
  }
  return lines;
}

std::string ResultText(PatchResult result, std::span<const std::uint8_t> rom) {
  switch (result) {
    case PatchResult::kApplied:
      return "patched";
    case PatchResult::kRomMissing:
      return "cannot be opened";
    case PatchResult::kUnreadable:
      return "cannot be read";
    case PatchResult::kNoJump:
      return RefusedEntryText(rom);
    case PatchResult::kAreaInUse:
      return "game code or data at 0x7F00-0x7FCB, where the patch writes; nothing written "
             "(--force patches over it)";
    case PatchResult::kReadOnly:
      return "read-only; nothing written";
    case PatchResult::kCannotOpenForWriting:
      return "cannot be opened for writing; nothing written";
    case PatchResult::kUnwritable:
      return "a write failed; the ROM is put back as it was";
    case PatchResult::kColorGame:
      return "already flagged for the Game Boy Color (0x0143 bit 7): it sets colours of its "
             "own, which the shades hook would overwrite; nothing written";
    case PatchResult::kVectorCode:
      return "the code at 0x0040 (the VBlank interrupt) cannot be moved into the shades hook "
             "whole: it begins with a relative jump or no instruction; nothing written";
    case PatchResult::kNoRoom:
      return NoRoomText(rom);
    case PatchResult::kInUse:
      return "in use by another patch; nothing written";
  }
  return "";
}

std::vector<std::string> PatchPlan(std::span<const std::uint8_t> original,
                                   std::span<const std::uint8_t> patched) {
  const auto found = FindEntryJump(original, true);
  const EntryJump& jump = std::get<EntryJump>(found);
  const unsigned global =
      (ByteAt(patched, kGlobalChecksumOffset) << 8U) | ByteAt(patched, kGlobalChecksumOffset + 1);
  return {
      Range(jump.offset, kLoaderJumpSize) + " entry jump: jp 0x7F80, the loader (was " +
          FormName(jump.form) + ")",
      Range(kColorFlagOffset, 1) + " header flag: " + Hex(ByteAt(patched, kColorFlagOffset), 2) +
          ", Game Boy Color",
      Range(kHeaderChecksumOffset, 1) +
          " header checksum: " + Hex(ByteAt(patched, kHeaderChecksumOffset), 2),
      Range(kGlobalChecksumOffset, 2) + " global checksum: " + Hex(global, 4),
      Range(kPaletteBlockOffset, kLoaderCodeOffset - kPaletteBlockOffset) +
          " palette block: 16 palettes of 4 colours",
      Range(kLoaderCodeOffset, kLoaderCodeSize) + " loader: " + std::to_string(kLoaderCodeSize) +
          " bytes of code",
      Range(kSavedEntryOffset, 2) + " saved entry: " + Hex(Address(jump.target), 4),
  };
}

}  // namespace chromaforger
