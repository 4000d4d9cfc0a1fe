#include "platform/picture_layout.h"

#include <algorithm>

#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

constexpr PixelSize kDefaultWindow{960, 720};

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

ScreenPoint PointInPicture(const PixelRect& picture, double x, double y) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  return {(x - picture.x) * kScreenWidth / picture.width,
          (y - picture.y) * kScreenHeight / picture.height};
}

}  // namespace chromaforger::platform
