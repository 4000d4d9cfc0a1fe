#include "ui/palette_files.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "palette/palette_formats.h"
#include "rom_image/rom_palettes.h"
#include "ui/error_message.h"
#include "ui/patch_rom.h"
#include "ui/read_field.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The largest ROM a Game Boy cartridge holds; no palette file comes near it.
constexpr std::uint64_t kMaxFileSize = 8 * 1024 * 1024;

std::string AskFileName(platform::Platform& platform, const char* prompt_text,
                        std::string& file_name) {
  std::string prompt = prompt_text;
  std::string cursor_mark = "_";
  std::int16_t max_length = kFieldMaxLength;
  std::int16_t row = kPromptRow;
  std::int16_t column = 1;
  const std::int16_t auto_enter = 0;
  file_name = ReadField(platform, file_name, prompt, std::string(FileNameChars), cursor_mark,
                        max_length, row, column, auto_enter);
  return file_name;
}

// The whole file, or the detail of why it cannot be read.
std::variant<Bytes, std::string> ReadWholeFile(platform::FileSystem& files,
                                               const std::string& name) {
  const std::unique_ptr<platform::File> file = files.OpenForInput(name);
  if (!file) return std::string("File doesn't exist");
  const auto size = file->Size();
  if (!size) return std::string("File can't be read");
  if (*size > kMaxFileSize) return std::string("File is too big for palettes");
  Bytes bytes(static_cast<std::size_t>(*size));
  if (!file->Read(bytes)) return std::string("File can't be read");
  return bytes;
}

// The palettes of a palette file, or of a ROM patched before.
PaletteFileReading PalettesOf(const Bytes& bytes, const std::string& name) {
  if (auto palettes = PatchedPalettes(bytes)) return *palettes;
  return ReadPalettes(bytes, name);
}

// Whether writing `name` would lose what is there: anything but a palette file
// that can be read.
bool HoldsOtherThanPalettes(platform::FileSystem& files, const std::string& name) {
  if (!files.HasEntry(name)) return false;
  const auto bytes = ReadWholeFile(files, name);
  return !std::holds_alternative<Bytes>(bytes) ||
         !std::holds_alternative<PaletteTable>(ReadPalettes(std::get<Bytes>(bytes), name));
}

}  // namespace

std::optional<PaletteTable> LoadPalettes(platform::Platform& platform, std::string& file_name) {
  const std::string name = AskFileName(platform, kLoadPrompt, file_name);
  if (name.empty()) return std::nullopt;
  const auto bytes = ReadWholeFile(platform.files(), name);
  if (const auto* detail = std::get_if<std::string>(&bytes)) {
    ShowErrorUntilKey(platform, *detail);
    return std::nullopt;
  }
  const PaletteFileReading palettes = PalettesOf(std::get<Bytes>(bytes), name);
  if (const auto* errors = std::get_if<std::vector<std::string>>(&palettes)) {
    ShowErrorUntilKey(platform, errors->front());
    return std::nullopt;
  }
  return std::get<PaletteTable>(palettes);
}

void SavePalettes(platform::Platform& platform, std::string& file_name, const PaletteTable& table) {
  const std::string name = AskFileName(platform, kSavePrompt, file_name);
  if (name.empty()) return;
  if (HoldsOtherThanPalettes(platform.files(), name)) {
    return ShowErrorUntilKey(platform, "File isn't palettes: kept as it is");
  }
  const Bytes bytes = WritePalettes(table, PaletteFormatForName(name));
  if (!platform.files().ReplaceWhole(name, bytes)) {
    ShowErrorUntilKey(platform, "File can't be written");
  }
}

}  // namespace chromaforger
