// The preview window's parts that need no display: its keys for the joypad and the
// pacing of the game's frames.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/sdl/preview/frame_pacer.h"
#include "platform/sdl/preview/preview_keys.h"
#include "platform/sdl/preview/preview_window.h"
#include "preview/game_preview.h"

namespace chromaforger::platform {
namespace {

using namespace std::chrono_literals;

struct ButtonKeyCase {
  SDL_Keycode key;
  std::optional<GameButton> button;
};

TEST(PreviewKeysTest, PlayTheJoypadAndNothingElse) {
  const ButtonKeyCase cases[] = {
      {SDLK_RIGHT, GameButton::kRight},
      {SDLK_LEFT, GameButton::kLeft},
      {SDLK_UP, GameButton::kUp},
      {SDLK_DOWN, GameButton::kDown},
      {SDLK_x, GameButton::kA},
      {SDLK_z, GameButton::kB},
      {SDLK_RETURN, GameButton::kStart},
      {SDLK_KP_ENTER, GameButton::kStart},
      {SDLK_BACKSPACE, GameButton::kSelect},
      {SDLK_F5, std::nullopt},
      {SDLK_c, std::nullopt},
      {SDLK_a, std::nullopt},
      {SDLK_ESCAPE, std::nullopt},
  };
  for (const ButtonKeyCase& c : cases) {
    EXPECT_EQ(GameButtonOfKey(c.key), c.button) << SDL_GetKeyName(c.key);
  }
}

TEST(PreviewKeysTest, TheTitleNamesTheRomAndTheKeys) {
  EXPECT_EQ(PreviewTitle("DEMO.GB"),
            "DEMO.GB preview - arrows, X A, Z B, Enter Start, Backspace Select, F5 restart, "
            "C colours");
}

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
