// When a game's frames are due: at its own speed, without drifting, and without a
// burst of frames to catch up after the program was held up.
#pragma once

#include <chrono>
#include <cstdint>

namespace chromaforger::platform {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // Frame 0 is due at `start`, frame n at start + GameTime(n).
  void Start(Clock::time_point start);
  Clock::time_point Deadline() const;
  // Takes the frame due at `now` (Deadline() <= now). The next deadline is the first
  // after `now`: frames whose time passed while the program was held up are skipped.
  void TakeFrame(Clock::time_point now);

 private:
  Clock::time_point start_;
  std::int64_t next_ = 0;
};

}  // namespace chromaforger::platform
