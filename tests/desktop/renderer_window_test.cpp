// The renderer each window gets on a private X display, where the only GL is Mesa's
// software one: SDL's software renderer, drawing straight to the window system,
// unless the user named a driver. SDL's settings last for a process, so each case
// runs in a process of its own.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "desktop/x_session.h"
#include "frontends/sdl/renderer_choice.h"

namespace chromaforger::test_support {
namespace {

// Threads of this process that Mesa's software GL started.
int GlThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    count += name.starts_with("llvmpipe") ? 1 : 0;
  }
  return count;
}

// Opens two windows as the editor and its preview do and says on standard error
// which renderer each got, the framebuffer setting and the GL's threads; ends the
// process.
[[noreturn]] void ReportRenderers(const std::string& display, const char* user_driver) {
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
  if (user_driver != nullptr) {
    setenv("SDL_RENDER_DRIVER", user_driver, 1);
  } else {
    unsetenv("SDL_RENDER_DRIVER");
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(2);
  std::string report;
  for (int window = 0; window < 2; ++window) {
    SDL_Window* shown = SDL_CreateWindow("renderer", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        shown != nullptr ? platform::CreateRenderer(shown, SDL_RENDERER_TARGETTEXTURE) : nullptr;
    SDL_RendererInfo info{};
    if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) _exit(3);
    report += std::string(info.name) + " ";
  }
  const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  std::cerr << report << "acceleration " << (acceleration != nullptr ? acceleration : "unset")
            << (GlThreads() > 0 ? " with" : " without") << " GL threads" << std::endl;
  _exit(0);
}

TEST(RendererWindowTest, OnASoftwareGlBothWindowsTakeTheSoftwareRendererUnlessTheUserNamesOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  VirtualDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  EXPECT_EXIT(ReportRenderers(display.name(), nullptr), ::testing::ExitedWithCode(0),
              "^software software acceleration 0 without GL threads\n$");
  EXPECT_EXIT(ReportRenderers(display.name(), "opengl"), ::testing::ExitedWithCode(0),
              "^opengl opengl acceleration unset with GL threads\n$");
  EXPECT_EXIT(ReportRenderers(display.name(), "software"), ::testing::ExitedWithCode(0),
              "^software software acceleration unset ");
}

}  // namespace
}  // namespace chromaforger::test_support
