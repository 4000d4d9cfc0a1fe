// The PC mouse driver that the program calls: functions 1 (show the pointer),
// 2 (hide it) and 3 (buttons and position), kept once for every backend. A
// backend only tells it what the host saw.
#pragma once

#include <cstdint>

namespace chromaforger::platform {

// A position on the 320 x 200 screen in pixels; fractions are parts of a pixel.
struct ScreenPoint {
  double x = 0;
  double y = 0;
};

// Function 3's answer: bit 0 of the buttons is the left button; horizontal is
// twice the pixel column (0-639), vertical the pixel row (0-199).
struct MouseReading {
  std::int16_t buttons = 0;
  std::int16_t horizontal = 0;
  std::int16_t vertical = 0;
  friend bool operator==(const MouseReading&, const MouseReading&) = default;
};

class MouseDriver {
 public:
  // What the host saw. A point off the screen reads as the nearest edge.
  void MovedTo(ScreenPoint point);
  void LeftPressed();
  void LeftReleased();
  // A script of readings states the registers itself, as a driver could report them.
  void SetPosition(std::int16_t horizontal, std::int16_t vertical);

  // The program reads keys between mouse readings: in its main loop one key per
  // pass, in the entry fields, the quit question and the waits many. A press
  // made during any key read but the last before a reading belongs to one of
  // those and is never reported.
  void KeyReadStarted() { ++key_reads_; }

  // Function 3: the button as it is now, except that a click pressed and
  // released since the last reading, while the main loop ran, reads once as
  // down where it was pressed.
  MouseReading Read();

  void SetVisible(bool visible) { visible_ = visible; }
  bool visible() const { return visible_; }

 private:
  bool PressedDuringLastKeyRead() const { return press_key_read_ == key_reads_; }

  // A DOS driver starts with the pointer in the middle of the screen.
  std::int16_t horizontal_ = 320;
  std::int16_t vertical_ = 100;
  std::int16_t press_horizontal_ = 320;
  std::int16_t press_vertical_ = 100;
  bool left_down_ = false;
  // Whether a reading has reported the press that holds the button down: a held
  // button then reads as down on every reading.
  bool press_reported_ = false;
  bool click_unread_ = false;
  std::uint64_t key_reads_ = 0;
  std::uint64_t press_key_read_ = 0;
  bool visible_ = false;
};

}  // namespace chromaforger::platform
