// The preview window's keys for the joypad.
#pragma once

#include <SDL.h>

#include <optional>

#include "preview/game_preview.h"

namespace chromaforger::platform {

// The button a key plays: the arrows the d-pad, X A, Z B, Enter Start (keypad Enter
// too), Backspace Select.
std::optional<GameButton> GameButtonOfKey(SDL_Keycode key);

// What the preview window's title tells of its keys.
inline constexpr const char* kPreviewKeys =
    "arrows, X A, Z B, Enter Start, Backspace Select, F5 restart, C colours";

}  // namespace chromaforger::platform
