// The renderer choice: SDL's software renderer in place of a GL renderer on a
// software GL, unless the user named a driver.
#include "frontends/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace chromaforger::platform {
namespace {

struct ChoiceCase {
  const char* user_driver;
  const char* renderer_name;
  const char* gl_renderer;
  bool software;
};

TEST(RendererChoiceTest, OnlyAGlRendererOnASoftwareGlGivesWayAndOnlyWhenTheUserNamedNone) {
  const ChoiceCase cases[] = {
      {nullptr, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {nullptr, "opengles2", "softpipe", true},
      {nullptr, "opengl", "Software Rasterizer", true},
      {"", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"opengl", "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false},
      {"opengles2", "opengles2", "softpipe", false},
      {nullptr, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {nullptr, "opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)",
       false},
      {nullptr, "opengl", "", false},  // no answer from glGetString
      {nullptr, "software", "", false},
  };
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(WantsSoftwareRenderer(c.user_driver, c.renderer_name, c.gl_renderer), c.software)
        << (c.user_driver != nullptr ? c.user_driver : "(unset)") << ", " << c.renderer_name << ", "
        << c.gl_renderer;
  }
}

}  // namespace
}  // namespace chromaforger::platform
