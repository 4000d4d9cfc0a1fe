// A script of input for the headless program: keys, pointer readings and
// screenshots, one line each, taken in order.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace chromaforger::platform {

struct KeyEvent {
  std::string key;  // one character, or a zero byte and the scan code
};
struct PointerEvent {
  enum class Kind { kMove, kPress, kRelease };
  Kind kind = Kind::kMove;
  std::int16_t horizontal = 0;
  std::int16_t vertical = 0;
};
struct ShotEvent {
  std::string file;
};

struct ScriptEvent {
  int line = 0;  // the script line it came from, counted from 1
  std::variant<KeyEvent, PointerEvent, ShotEvent> action;
};

struct ScriptError {
  int line = 0;
  std::string message;
};

// Reads a whole script; a line that cannot be read gives a ScriptError.
std::variant<std::vector<ScriptEvent>, ScriptError> ParseScript(std::istream& input);

}  // namespace chromaforger::platform
