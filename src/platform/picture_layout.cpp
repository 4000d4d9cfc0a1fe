#include "platform/picture_layout.h"

#include <algorithm>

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

PixelRect FitPicture(PixelSize output, PixelSize aspect) {
  // Rounded down so the picture never spills over.
  const int width = std::min(output.width, output.height * aspect.width / aspect.height);
  const int height = std::min(output.height, width * aspect.height / aspect.width);
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

PixelSize PrescaleFactors(const PixelRect& picture, PixelSize pixels) {
  const auto factor = [](int length, int count) {
    return std::max(1, (length + count - 1) / count);
  };
  return {factor(picture.width, pixels.width), factor(picture.height, pixels.height)};
}

PixelRect PlaceBeside(const PixelRect& editor, const PixelRect& desktop, PixelSize pixels,
                      int largest_factor) {
  const auto factor_in = [&](int room) {
    return std::min({largest_factor, room / pixels.width, desktop.height / pixels.height});
  };
  const int right = editor.x + editor.width;
  const int desktop_right = desktop.x + desktop.width;
  int factor = factor_in(desktop_right - right);
  int x = right;
  if (factor < 1) {
    factor = factor_in(editor.x - desktop.x);
    x = editor.x - factor * pixels.width;
  }
  if (factor < 1) {
    factor = 1;
    x = desktop_right - pixels.width;
  }
  const int height = pixels.height * factor;
  const int y = std::max(desktop.y, std::min(editor.y, desktop.y + desktop.height - height));
  return {x, y, pixels.width * factor, height};
}

ScreenPoint PointInPicture(const PixelRect& picture, double x, double y) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  return {(x - picture.x) * kScreenWidth / picture.width,
          (y - picture.y) * kScreenHeight / picture.height};
}

}  // namespace chromaforger::platform
