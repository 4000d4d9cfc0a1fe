#include "support/program_run.h"

#include <stdexcept>

#include "app/chromaforger.h"

namespace chromaforger::test_support {

ProgramRun::ProgramRun(platform::FileSystem& files, const std::string& script,
                       const Prepare& prepare) {
  std::istringstream input(script);
  auto parsed = platform::ParseScript(input);
  if (const auto* error = std::get_if<platform::ScriptError>(&parsed)) {
    throw std::invalid_argument("script line " + std::to_string(error->line) + ": " +
                                error->message);
  }
  platform_ =
      std::make_unique<platform::HeadlessPlatform>(files, std::get<0>(std::move(parsed)), console_);
  if (prepare) prepare(*platform_);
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

}  // namespace chromaforger::test_support
