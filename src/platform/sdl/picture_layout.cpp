#include "platform/sdl/picture_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

constexpr PixelSize kDefaultWindow{960, 720};
// A driver unit is half a pixel column in mode 13h.
constexpr int kDriverWidth = 2 * kScreenWidth;

std::int16_t Scale(double offset, int length, int units) {
  const double position = std::floor(offset * units / length);
  return static_cast<std::int16_t>(std::clamp(position, 0.0, static_cast<double>(units - 1)));
}

}  // namespace

PixelSize DefaultWindowSize(PixelSize desktop) {
  if (desktop.width >= kDefaultWindow.width && desktop.height >= kDefaultWindow.height) {
    return kDefaultWindow;
  }
  const PixelRect fitted = FitPicture(desktop);
  return {fitted.width, fitted.height};
}

PixelRect FitPicture(PixelSize output) {
  // Width : height = 4 : 3, rounded down so the picture never spills over.
  const int width = std::min(output.width, output.height * 4 / 3);
  const int height = std::min(output.height, width * 3 / 4);
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

PixelSize PrescaleFactors(const PixelRect& picture) {
  const auto factor = [](int length, int pixels) {
    return std::max(1, (length + pixels - 1) / pixels);
  };
  return {factor(picture.width, kScreenWidth), factor(picture.height, kScreenHeight)};
}

DriverPosition PositionInPicture(const PixelRect& picture, double x, double y) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  return {Scale(x - picture.x, picture.width, kDriverWidth),
          Scale(y - picture.y, picture.height, kScreenHeight)};
}

}  // namespace chromaforger::platform
