// The canvas that shows the screen: the 320 x 200 picture in 4:3, as large as
// the page's black stage allows, sharp at any size (enlarged by whole factors in
// the canvas, smoothed once by the browser to its place), with the driver's
// arrow as the pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mouse_driver.h"
#include "platform/picture_layout.h"
#include "platform/screen.h"

namespace chromaforger::platform {

class CanvasView {
 public:
  CanvasView() = default;
  ~CanvasView() { Close(); }
  CanvasView(const CanvasView&) = delete;
  CanvasView& operator=(const CanvasView&) = delete;

  // Lays the canvas out in the stage and follows the stage's size from then on.
  void Open();
  // Clears the canvas and gives the stage its usual pointer back.
  void Close();
  bool is_open() const { return open_; }

  void ShowPointer(bool visible);
  // Draws the screen into the canvas.
  void Present(const Screen& screen);

  // The screen point under a point of the stage, in CSS pixels from its top left.
  ScreenPoint PointOf(double stage_x, double stage_y) const;

 private:
  static void OnStageResized(void* view);
  void Resize();

  bool open_ = false;
  double pixel_ratio_ = 1;
  PixelRect picture_;
  std::vector<std::uint8_t> rgba_;
};

}  // namespace chromaforger::platform
