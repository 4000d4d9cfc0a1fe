#include "platform/sdl/pointer_tracker.h"

namespace chromaforger::platform {

void PointerTracker::PressLeft(DriverPosition position) {
  position_ = position;
  press_position_ = position;
  left_down_ = true;
  ++presses_unread_;
}

void PointerTracker::ReleaseLeft(DriverPosition position) {
  position_ = position;
  left_down_ = false;
}

PointerReading PointerTracker::Read() {
  const bool missed_click = !left_down_ && presses_unread_ > 0;
  const PointerReading reading{static_cast<std::int16_t>(left_down_ || missed_click ? 1 : 0),
                               missed_click ? press_position_ : position_};
  presses_unread_ = 0;
  return reading;
}

}  // namespace chromaforger::platform
