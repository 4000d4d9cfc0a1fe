// The one-line text entry: a prompt, the text typed so far and a cursor mark at
// a fixed place of the text grid, ended by Enter.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace chromaforger {

inline constexpr std::int16_t kFieldMaxLength = 80;

// Takes keys from `allowed` up to `max_length` characters, Backspace takes back
// the last one, Enter ends the entry (and, with `auto_enter` exactly 1, so does
// reaching the maximum length). Blanks what it showed and returns the text.
// The prompt, mark, maximum length, row and column are normalised in place.
std::string ReadField(platform::Platform& platform, const std::string& initial_text,
                      std::string& prompt, const std::string& allowed, std::string& cursor_mark,
                      std::int16_t& max_length, std::int16_t& row, std::int16_t& column,
                      const std::int16_t& auto_enter);

}  // namespace chromaforger
