// Keys as the PC BIOS gave them to the program, made from SDL's key and text events.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace chromaforger::platform {

// The key text of a key press that types no text of its own: Enter (keypad Enter
// too), Backspace, Tab, Esc, Ctrl+letter, and the extended keys as a zero byte
// and the scan code. nullopt for keys whose character arrives as text input and
// for keys a PC keyboard read does not give.
std::optional<std::string> KeyFromKeyDown(SDL_Keycode key, Uint16 modifiers);

// Alt+Enter switches between a window and the full screen; the program never sees it.
bool IsFullscreenToggle(SDL_Keycode key, Uint16 modifiers);

// The printable ASCII characters of a text input, one key each; every other
// character is dropped, as a PC keyboard could not type it.
std::vector<std::string> KeysFromText(const char* utf8);

}  // namespace chromaforger::platform
