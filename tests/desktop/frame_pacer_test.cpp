// The preview window's pacing of the game's frames, which needs no display.
#include "frontends/sdl/preview/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "preview/game_preview.h"

namespace chromaforger::platform {
namespace {

using namespace std::chrono_literals;

using Clock = FramePacer::Clock;
const Clock::time_point kStart = Clock::time_point() + 1000s;

TEST(FramePacerTest, FrameNIsDueAtTheGameTimeOfNFramesWithoutDrift) {
  FramePacer pacer;
  pacer.Start(kStart);
  EXPECT_EQ(pacer.Deadline(), kStart);
  for (int frame = 1; frame <= 3600; ++frame) {
    pacer.TakeFrame(pacer.Deadline());
    ASSERT_EQ(pacer.Deadline(), kStart + GameTime(frame)) << "frame " << frame;
  }
}

TEST(FramePacerTest, AFrameTakenLateKeepsTheScheduleAndAHoldUpSkipsInsteadOfABurst) {
  FramePacer pacer;
  pacer.Start(kStart);
  pacer.TakeFrame(kStart + 5ms);  // late, but within its frame
  EXPECT_EQ(pacer.Deadline(), kStart + GameTime(1));
  // Held up for 100 ms: frames 1 to 5 passed; 5 runs now, the next is 6.
  pacer.TakeFrame(kStart + 100ms);
  EXPECT_EQ(pacer.Deadline(), kStart + GameTime(6));
  // Exactly at a deadline that frame is the one taken.
  pacer.TakeFrame(kStart + GameTime(9));
  EXPECT_EQ(pacer.Deadline(), kStart + GameTime(10));
}

}  // namespace
}  // namespace chromaforger::platform
