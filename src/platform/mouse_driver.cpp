#include "platform/mouse_driver.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

// In mode 13h the driver counts two horizontal units per pixel.
constexpr int kUnitsPerPixel = 2;

std::int16_t Units(double pixels, int scale, int count) {
  const double units = std::floor(pixels * scale);
  return static_cast<std::int16_t>(std::clamp(units, 0.0, static_cast<double>(count - 1)));
}

}  // namespace

void MouseDriver::MovedTo(ScreenPoint point) {
  SetPosition(Units(point.x, kUnitsPerPixel, kUnitsPerPixel * kScreenWidth),
              Units(point.y, 1, kScreenHeight));
}

void MouseDriver::SetPosition(std::int16_t horizontal, std::int16_t vertical) {
  horizontal_ = horizontal;
  vertical_ = vertical;
}

void MouseDriver::LeftPressed() {
  if (left_down_) return;
  left_down_ = true;
  press_reported_ = false;
  press_key_read_ = key_reads_;
  press_horizontal_ = horizontal_;
  press_vertical_ = vertical_;
}

void MouseDriver::LeftReleased() {
  if (left_down_ && !press_reported_) click_unread_ = true;
  left_down_ = false;
}

MouseReading MouseDriver::Read() {
  MouseReading reading{0, horizontal_, vertical_};
  if (left_down_) {
    press_reported_ = press_reported_ || PressedDuringLastKeyRead();
    reading.buttons = press_reported_ ? 1 : 0;
  } else if (click_unread_ && PressedDuringLastKeyRead()) {
    reading = {1, press_horizontal_, press_vertical_};
  }
  click_unread_ = false;
  return reading;
}

}  // namespace chromaforger::platform
