#include "support/program_run.h"

#include <stdexcept>

#include "app/chromaforger.h"

namespace chromaforger::test_support {

ProgramRun::ProgramRun(platform::FileSystem& files, const std::string& script) {
  std::istringstream input(script);
  auto parsed = platform::ParseScript(input);
  if (const auto* error = std::get_if<platform::ScriptError>(&parsed)) {
    throw std::invalid_argument("script line " + std::to_string(error->line) + ": " + error->message);
  }
  platform_ = std::make_unique<platform::HeadlessPlatform>(
      files, std::get<0>(std::move(parsed)), console_);
  try {
    exit_code_ = RunChromaforger(*platform_);
  } catch (const platform::ScriptFinished&) {
    ending_ = Ending::kScriptFinished;
  } catch (const platform::ScriptStalled& stalled) {
    ending_ = Ending::kStalled;
    stalled_line_ = stalled.line;
  }
}

std::string ProgramRun::Row(int row) const {
  std::string text;
  for (int column = 1; column <= platform::kTextColumns; ++column) {
    const int code = screen().CellCharacter(row, column);
    text += code == platform::Screen::kNoCharacter ? ' ' : static_cast<char>(code);
  }
  return text;
}

std::vector<int> ProgramRun::RowColors(int row) const {
  std::vector<int> colors;
  for (int column = 1; column <= platform::kTextColumns; ++column) {
    int color = -1;
    for (int y = 0; y < platform::kCellSize && color < 0; ++y) {
      for (int x = 0; x < platform::kCellSize && color < 0; ++x) {
        const std::uint8_t pixel = screen().Pixel((column - 1) * platform::kCellSize + x,
                                                  (row - 1) * platform::kCellSize + y);
        if (pixel != 0) color = pixel;
      }
    }
    colors.push_back(color);
  }
  return colors;
}

std::vector<std::uint8_t> MakeRom(std::size_t size, std::uint16_t entry) {
  std::vector<std::uint8_t> rom(size, 0x00);
  const std::uint8_t header[] = {0x00, 0xC3, static_cast<std::uint8_t>(entry & 0xFF),
                                 static_cast<std::uint8_t>(entry >> 8)};
  for (std::size_t i = 0; i < sizeof header && 0x100 + i < size; ++i) rom[0x100 + i] = header[i];
  return rom;
}

std::string EditColorScript(int palette, int color, int red, int green, int blue) {
  const int left = (palette < 8 ? 0 : 44) + 10 * color + 5;
  const int top = 10 * (palette % 8) + 5;
  std::string script = "point " + std::to_string(2 * left) + " " + std::to_string(top) + "\npress\n";
  for (int value : {red, green, blue}) {
    script += "key Backspace Backspace\ntype " + std::to_string(value) + "\nkey Enter\n";
  }
  // The button is still down when the entry ends; the next reading lets it go.
  return script + "release\n";
}

std::string PatchScript(const std::string& typed_name, int characters_to_erase) {
  std::string script = "type P\n";
  for (int i = 0; i < characters_to_erase; ++i) script += "key Backspace\n";
  return script + "type " + typed_name + "\nkey Enter\n";
}

}  // namespace chromaforger::test_support
