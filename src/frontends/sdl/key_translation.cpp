/*
 * Turns SDL keyboard input into key texts by two routes. KeyFromKeyDown works from the key code:
 * Ctrl with a letter first, then the keypad's cursor meaning, then a table, with nullopt for the
 * rest. KeysFromText takes the printable characters from text input instead.
 */
#include "frontends/sdl/key_translation.h"

#include <array>
#include <utility>

#include "platform/pc_keys.h"

namespace chromaforger::platform {
namespace {

constexpr std::array<std::pair<SDL_Keycode, PcKey>, 27> kKeys{{
    {SDLK_RETURN, PcKey::kEnter},
    {SDLK_KP_ENTER, PcKey::kEnter},
    {SDLK_BACKSPACE, PcKey::kBackspace},
    {SDLK_TAB, PcKey::kTab},
    {SDLK_ESCAPE, PcKey::kEsc},
    {SDLK_UP, PcKey::kUp},
    {SDLK_DOWN, PcKey::kDown},
    {SDLK_LEFT, PcKey::kLeft},
    {SDLK_RIGHT, PcKey::kRight},
    {SDLK_HOME, PcKey::kHome},
    {SDLK_END, PcKey::kEnd},
    {SDLK_PAGEUP, PcKey::kPageUp},
    {SDLK_PAGEDOWN, PcKey::kPageDown},
    {SDLK_INSERT, PcKey::kInsert},
    {SDLK_DELETE, PcKey::kDelete},
    {SDLK_F1, PcKey::kF1},
    {SDLK_F2, PcKey::kF2},
    {SDLK_F3, PcKey::kF3},
    {SDLK_F4, PcKey::kF4},
    {SDLK_F5, PcKey::kF5},
    {SDLK_F6, PcKey::kF6},
    {SDLK_F7, PcKey::kF7},
    {SDLK_F8, PcKey::kF8},
    {SDLK_F9, PcKey::kF9},
    {SDLK_F10, PcKey::kF10},
    {SDLK_F11, PcKey::kF11},
    {SDLK_F12, PcKey::kF12},
}};

// With Num Lock off the keypad is a second set of cursor keys.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypadCursorKeys{{
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// Either Alt key rules Ctrl out, so Ctrl+Alt+letter falls through to the table, which holds no
// letters, and gives nullopt.
bool CtrlOnly(Uint16 modifiers) {
  return (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
}

// With Num Lock off, keypad 8 becomes SDLK_UP and so finds kUp in kKeys. With it on, the code
// stays as it is and kKeys has no entry for it.
SDL_Keycode CursorKeyOf(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_NUM) != 0) return key;
  for (const auto& [keypad, cursor] : kKeypadCursorKeys) {
    if (keypad == key) return cursor;
  }
  return key;
}

}  // namespace

std::optional<std::string> KeyFromKeyDown(SDL_Keycode key, Uint16 modifiers) {
  if (CtrlOnly(modifiers) && key >= SDLK_a && key <= SDLK_z) {
    // SDL's codes for the letter keys are their lower-case ASCII values, so the range test holds
    // and the cast loses nothing.
    return ControlKeyText(static_cast<char>(key));
  }
  const SDL_Keycode cursor = CursorKeyOf(key, modifiers);
  for (const auto& [code, pc_key] : kKeys) {
    if (code == cursor) return PcKeyText(pc_key);
  }
  return std::nullopt;
}

// KeyFromKeyDown ignores Alt for table keys and would give Enter for this press too, so a caller
// has to ask here first to keep it from the program.
bool IsFullscreenToggle(SDL_Keycode key, Uint16 modifiers) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

std::vector<std::string> KeysFromText(const char* utf8) {
  std::vector<std::string> keys;
  // The range test drops bytes above 0x7F whether char is signed or not: they compare either below
  // the blank or above the tilde.
  for (const char* c = utf8; *c != '\0'; ++c) {
    // Bytes of multi-byte UTF-8 characters all have the top bit set.
    if (*c >= ' ' && *c <= '~') keys.emplace_back(1, *c);
  }
  return keys;
}

}  // namespace chromaforger::platform
