#include "ui/error_message.h"

#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

constexpr std::string_view kHeading = "Error:                                  ";
constexpr std::string_view kStatus = "Click a color to edit it                ";
constexpr std::string_view kPressAnyKey = "  (Press any key)";
constexpr std::string_view kCut = "...";
// The rows the ROM name field reaches, 19 to 21: the row above the help line stays blank.
constexpr std::size_t kDetailCells = 3 * platform::kTextColumns;

std::string DetailLine(std::string_view detail) {
  const std::size_t room = kDetailCells - kPressAnyKey.size();
  std::string line(detail.substr(0, room));
  if (detail.size() > room) line.replace(room - kCut.size(), kCut.size(), kCut);
  return line + std::string(kPressAnyKey);
}

}  // namespace

std::string WaitForKey(platform::Platform& platform) {
  std::string key;
  while (key.empty()) key = platform.ReadKey();
  return key;
}

void ShowErrorUntilKey(platform::Platform& platform, std::string_view detail) {
  const std::string line = DetailLine(detail);
  PrintLineAt(platform, kStatusRow, kColorRed, kHeading);
  PrintLineAt(platform, kPromptRow, kColorWhite, line);
  WaitForKey(platform);
  PrintLineAt(platform, kStatusRow, kColorGrey, kStatus);
  const std::size_t rows = (line.size() + platform::kTextColumns - 1) / platform::kTextColumns;
  for (std::size_t row = 0; row < rows; ++row) {
    PrintLineAt(platform, kPromptRow + static_cast<int>(row), kColorWhite,
                std::string(platform::kTextColumns, ' '));
  }
}

}  // namespace chromaforger
