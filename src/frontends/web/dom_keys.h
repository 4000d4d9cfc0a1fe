// Keys as the PC BIOS gave them to the program, made from the browser's key-down
// events, mapped as the desktop edition maps its keys.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chromaforger::platform {

// What a KeyboardEvent says of a key press.
struct DomKeyDown {
  std::string_view key;   // the key's value: "a", "A", "Enter", "ArrowUp", "F5", ...
  std::string_view code;  // the physical key: "KeyA", "Numpad8", ...
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The key text a press gives the program: a printable ASCII character, Enter,
// Backspace, Tab, Esc, Ctrl+letter as its control code, or an extended key as a
// zero byte and the scan code. nullopt for a press a PC keyboard read does not
// give: other characters, Alt and Meta shortcuts, and keys of no text of their own.
std::optional<std::string> KeyFromDomKeyDown(const DomKeyDown& down);

// Alt+Enter switches the editor between its place in the page and the full screen.
bool IsFullscreenToggle(const DomKeyDown& down);

}  // namespace chromaforger::platform
