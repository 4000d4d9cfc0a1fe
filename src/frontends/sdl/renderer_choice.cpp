#include "frontends/sdl/renderer_choice.h"

#include <stdlib.h>

#include <array>
#include <string>

namespace chromaforger::platform {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
// How Mesa names its software rasterizers in GL_RENDERER.
constexpr std::array<std::string_view, 3> kSoftwareGl = {"llvmpipe", "softpipe",
                                                         "Software Rasterizer"};

// GL_RENDERER of the context current on this thread, which a GL renderer has just made.
std::string CurrentGlRenderer() {
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

bool UsesGl(std::string_view renderer_name) { return renderer_name.starts_with("opengl"); }

}  // namespace

bool WantsSoftwareRenderer(const char* user_driver, std::string_view renderer_name,
                           std::string_view gl_renderer) {
  if ((user_driver != nullptr && *user_driver != '\0') || !UsesGl(renderer_name)) return false;
  for (const std::string_view software : kSoftwareGl) {
    if (gl_renderer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

SDL_Renderer* CreateRenderer(SDL_Window* window, Uint32 flags) {
  const char* user_driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  // Mesa's software GL starts a rasterizer thread for each core, which stay for the
  // rest of the run once it is gone; here it starts none, as such a GL is only tried
  // and then replaced. Other GLs never read the setting, nor does a GL the user
  // named, and neither does a setting of the user's own give way.
  if (user_driver == nullptr) setenv("LP_NUM_THREADS", "0", 0);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return renderer;
  const std::string gl_renderer = UsesGl(info.name) ? CurrentGlRenderer() : "";
  if (!WantsSoftwareRenderer(user_driver, info.name, gl_renderer)) {
    return renderer;
  }
  SDL_DestroyRenderer(renderer);
  // Without framebuffer acceleration the software renderer's window surface goes
  // straight to the window system instead of through the same GL.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, flags);
}

}  // namespace chromaforger::platform
