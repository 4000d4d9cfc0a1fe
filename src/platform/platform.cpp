#include "platform/platform.h"

#include <string>

namespace chromaforger::platform {

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& character : upper) {
    if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
  }
  return upper;
}

void Platform::EnterGraphicsMode() {
  screen_.Reset();
  in_graphics_mode_ = true;
  OnEnterGraphicsMode();
}

void Platform::LeaveGraphicsMode() {
  // The screen model keeps its last picture for whoever looks at it afterwards.
  in_graphics_mode_ = false;
  OnLeaveGraphicsMode();
}

void Platform::Print(std::string_view text) {
  if (in_graphics_mode_) {
    screen_.Print(text);
  } else {
    WriteConsole(text);
  }
}

void Platform::PrintLine(std::string_view text) {
  if (in_graphics_mode_) {
    screen_.Print(text);
    screen_.EndLine();
  } else {
    WriteConsole(std::string(text) + "\n");
  }
}

}  // namespace chromaforger::platform
