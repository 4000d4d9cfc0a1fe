#include "ui/color_entry.h"

#include <array>
#include <string>

#include "ui/display.h"
#include "ui/read_field.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

constexpr std::array<const char*, kChannelCount> kChannelPrompts = {
    "Red Value (0-31): ", "Green Value (0-31): ", "Blue Value (0-31): "};

void ShowStatus(platform::Platform& platform, const char* text) {
  PrintLineAt(platform, kStatusRow, kColorGrey, text);
  platform.SetTextColor(kColorWhite);
}

std::int16_t AskChannel(platform::Platform& platform, int channel, std::int16_t current) {
  std::string prompt = kChannelPrompts[channel];
  std::string cursor_mark = "#";
  std::int16_t max_length = 2;
  std::int16_t row = kPromptRow;
  std::int16_t column = 1;
  const std::int16_t auto_enter = 0;
  const std::string typed =
      ReadField(platform, std::to_string(current), prompt, std::string(DigitChars), cursor_mark,
                max_length, row, column, auto_enter);
  return ColorValueFromText(typed);
}

}  // namespace

std::int16_t ColorValueFromText(std::string_view digits) {
  int value = 0;
  for (char digit : digits) {
    value = value * 10 + (digit - '0');
    if (value > kMaxChannelValue) return kMaxChannelValue;
  }
  return static_cast<std::int16_t>(value);
}

void EditSelectedColor(platform::Platform& platform, const Selection& selection,
                       PaletteTable& table) {
  const int palette = selection.SelectedPalette;
  const int color = selection.SelectedColor;
  ShowStatus(platform, "Enter color values             ");
  std::array<std::int16_t, kChannelCount> values{};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    values[channel] = AskChannel(platform, channel, table.Get(palette, color, channel));
  }
  for (int channel = 0; channel < kChannelCount; ++channel) {
    table.Set(palette, color, channel, values[channel]);
  }
  SyncPalette(platform, table);
  ShowStatus(platform, "Click a color to edit it");
}

}  // namespace chromaforger
