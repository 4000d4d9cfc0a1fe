#include "ui/read_field.h"

#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr int kMaxRow = 28;
constexpr int kMaxColumn = 80;

void Normalise(const platform::Platform& platform, std::string& prompt, std::string& cursor_mark,
               std::int16_t& max_length, std::int16_t& row, std::int16_t& column) {
  if (prompt.size() > static_cast<std::size_t>(kFieldMaxLength)) prompt.clear();
  cursor_mark = cursor_mark.substr(0, 1);
  if (max_length < 1 || max_length > kFieldMaxLength) max_length = kFieldMaxLength;
  if (row < 1) row = static_cast<std::int16_t>(platform.CursorRow());
  if (row > kMaxRow) row = kMaxRow;
  if (column < 1) column = static_cast<std::int16_t>(platform.CursorColumn());
  if (column > kMaxColumn) column = 1;
}

}  // namespace

std::string ReadField(platform::Platform& platform, const std::string& initial_text,
                      std::string& prompt, const std::string& allowed, std::string& cursor_mark,
                      std::int16_t& max_length, std::int16_t& row, std::int16_t& column,
                      const std::int16_t& auto_enter) {
  std::string text = initial_text;
  Normalise(platform, prompt, cursor_mark, max_length, row, column);
  const auto max_size = static_cast<std::size_t>(max_length);
  PrintAt(platform, row, column, prompt + text + cursor_mark);
  std::string last_key;
  while (last_key != std::string(1, kEnter)) {
    last_key = platform.ReadKey();
    if (last_key.empty()) continue;
    if (allowed.find(last_key) != std::string::npos && text.size() < max_size) {
      text += last_key;
      PrintAt(platform, row, column, prompt + text + cursor_mark);
    }
    if (text.size() == max_size && auto_enter == 1) last_key = std::string(1, kEnter);
    if (last_key == std::string(1, kBackspace) && !text.empty()) {
      text.pop_back();
      PrintAt(platform, row, column, prompt + text + cursor_mark + " ");
    }
  }
  PrintAt(platform, row, column, std::string(prompt.size() + text.size() + 1, ' '));
  return text;
}

}  // namespace chromaforger
