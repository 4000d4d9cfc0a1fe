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

std::string Platform::ReadKey() {
  mouse_.KeyReadStarted();
  if (!end_requested_) TakeInput();
  if (end_requested_) throw EndRequested{};
  return keys_.Pop();
}

void Platform::CallMouseDriver(const std::string& routine, MouseDriverRegisters& registers) {
  mouse_routine_ = routine;
  switch (registers.ax) {
    case kShowPointer:
    case kHidePointer:
      mouse_.SetVisible(registers.ax == kShowPointer);
      ShowPointer(mouse_.visible());
      break;
    case kReadPointer: {
      TakePointerInput();
      const MouseReading reading = mouse_.Read();
      registers.bx = reading.buttons;
      registers.cx = reading.horizontal;
      registers.dx = reading.vertical;
      break;
    }
    default:
      break;
  }
}

void Platform::RequestClose() {
  if (quit_question_showing_ || close_unanswered_) {
    RequestEnd();
    return;
  }
  close_unanswered_ = true;
  TypeKey(std::string(kEscapeKey));
}

void Platform::SetQuitQuestionShowing(bool showing) {
  quit_question_showing_ = showing;
  if (!showing) close_unanswered_ = false;
}

}  // namespace chromaforger::platform
