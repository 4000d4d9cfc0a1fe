#include "frontends/web/canvas_view.h"

#include <algorithm>

#include "frontends/web/page_calls.h"
#include "frontends/web/rgba.h"
#include "platform/pointer_arrow.h"

namespace chromaforger::platform {
namespace {

// Browsers refuse pointer images larger than 128 x 128 pixels; past that the
// arrow keeps this size (8 x 16).
constexpr double kLargestArrowPixel = 8;

}  // namespace

void CanvasView::Open() {
  open_ = true;
  page::WatchStage(&CanvasView::OnStageResized, this);
  Resize();
}

void CanvasView::Close() {
  if (!open_) return;
  page::StopWatchingStage();
  page::ClearCanvas();
  open_ = false;
}

void CanvasView::OnStageResized(void* view) { static_cast<CanvasView*>(view)->Resize(); }

void CanvasView::Resize() {
  const page::StageSize stage = page::MeasureStage();
  pixel_ratio_ = stage.pixel_ratio;
  picture_ = FitPicture({stage.width, stage.height});
  const PixelSize factors = PrescaleFactors(picture_);
  const page::CssRect place{picture_.x / pixel_ratio_, picture_.y / pixel_ratio_,
                            picture_.width / pixel_ratio_, picture_.height / pixel_ratio_};
  page::SizeCanvas(kScreenWidth * factors.width, kScreenHeight * factors.height, place);
  page::ShowFrameAgain();
  // The pointer image is drawn in CSS pixels.
  const ArrowImage arrow =
      MakeArrowImage(std::min(place.width / kScreenWidth, kLargestArrowPixel),
                     std::min(place.height / kScreenHeight, kLargestArrowPixel));
  page::SetPointerImage(ArrowRgba(arrow).data(), arrow.width, arrow.height);
}

void CanvasView::ShowPointer(bool visible) { page::ShowPointer(visible); }

void CanvasView::Present(const Screen& screen) {
  ScreenToRgba(screen, rgba_);
  page::ShowFrame(rgba_.data());
}

ScreenPoint CanvasView::PointOf(double stage_x, double stage_y) const {
  // The middle of the CSS pixel, in device pixels.
  return PointInPicture(picture_, (stage_x + 0.5) * pixel_ratio_, (stage_y + 0.5) * pixel_ratio_);
}

}  // namespace chromaforger::platform
