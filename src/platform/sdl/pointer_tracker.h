// The mouse driver's view of the pointer: where it is, and whether the left
// button is down or was pressed since the program last asked.
#pragma once

#include <cstdint>

#include "platform/sdl/picture_layout.h"

namespace chromaforger::platform {

struct PointerReading {
  std::int16_t buttons = 0;  // bit 0: the left button
  DriverPosition position;
};

class PointerTracker {
 public:
  void MoveTo(DriverPosition position) { position_ = position; }
  void PressLeft(DriverPosition position);
  void ReleaseLeft(DriverPosition position);

  // Function 3. A press and its release can both arrive between two readings
  // (a fast click): like the driver's press counter, the reading after them
  // still reports the button down, at the place it was pressed.
  PointerReading Read();

 private:
  // A DOS driver starts with the pointer in the middle of the screen.
  DriverPosition position_;
  DriverPosition press_position_;
  bool left_down_ = false;
  int presses_unread_ = 0;
};

}  // namespace chromaforger::platform
