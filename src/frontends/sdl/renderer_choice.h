// Which renderer draws the windows. SDL picks its OpenGL renderer even where the GL
// is Mesa's software one, which spends a dozen threads and many times the processor
// time of SDL's own software renderer on the same small pictures; there the windows
// take the software renderer, showing straight to the window system.
#pragma once

#include <SDL.h>

#include <string_view>

namespace chromaforger::platform {

// Whether the software renderer should replace the one SDL picked, `renderer_name`
// (SDL's name for it) whose GL reports `gl_renderer` (GL_RENDERER; empty for a
// renderer without GL): only when that GL is a software one and the user named no
// driver (`user_driver`, SDL_RENDER_DRIVER, null when unset).
bool WantsSoftwareRenderer(const char* user_driver, std::string_view renderer_name,
                           std::string_view gl_renderer);

// A renderer for `window` as above, from then on for every window; nullptr as
// SDL_CreateRenderer fails.
SDL_Renderer* CreateRenderer(SDL_Window* window, Uint32 flags);

}  // namespace chromaforger::platform
