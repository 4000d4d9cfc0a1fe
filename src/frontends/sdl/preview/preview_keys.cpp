/*
 * Looks a key up in a fixed table of game buttons and gives nullopt for a key that is not in it.
 */
#include "frontends/sdl/preview/preview_keys.h"

#include <array>
#include <utility>

namespace chromaforger::platform {
namespace {

// These are key codes, not scancodes, so X and Z follow the keyboard layout. Two keys share
// kStart.
constexpr std::array<std::pair<SDL_Keycode, GameButton>, 9> kButtons{{
    {SDLK_RIGHT, GameButton::kRight},
    {SDLK_LEFT, GameButton::kLeft},
    {SDLK_UP, GameButton::kUp},
    {SDLK_DOWN, GameButton::kDown},
    {SDLK_x, GameButton::kA},
    {SDLK_z, GameButton::kB},
    {SDLK_RETURN, GameButton::kStart},
    {SDLK_KP_ENTER, GameButton::kStart},
    {SDLK_BACKSPACE, GameButton::kSelect},
}};

}  // namespace

std::optional<GameButton> GameButtonOfKey(SDL_Keycode key) {
  for (const auto& [code, button] : kButtons) {
    if (code == key) return button;
  }
  return std::nullopt;
}

}  // namespace chromaforger::platform
