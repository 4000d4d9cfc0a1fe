#include "frontends/sdl/preview/frame_pacer.h"

#include <algorithm>

#include "preview/game_preview.h"

namespace chromaforger::platform {

void FramePacer::Start(Clock::time_point start) {
  start_ = start;
  next_ = 0;
}

FramePacer::Clock::time_point FramePacer::Deadline() const {
  return start_ + std::chrono::duration_cast<Clock::duration>(GameTime(next_));
}

void FramePacer::TakeFrame(Clock::time_point now) {
  const auto elapsed = now - start_;
  // The last frame due by now: the estimate from the rounded period, then exact.
  std::int64_t frame = elapsed / kFramePeriod;
  while (GameTime(frame + 1) <= elapsed) ++frame;
  while (frame > 0 && GameTime(frame) > elapsed) --frame;
  next_ = std::max(next_, frame) + 1;
}

}  // namespace chromaforger::platform
