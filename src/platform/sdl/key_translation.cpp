#include "platform/sdl/key_translation.h"

#include <array>
#include <utility>

#include "platform/platform.h"

namespace chromaforger::platform {
namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEsc = 27;

constexpr std::array<std::pair<SDL_Keycode, std::uint8_t>, 22> kExtendedKeys{{
    {SDLK_UP, 0x48},     {SDLK_DOWN, 0x50},   {SDLK_LEFT, 0x4B},   {SDLK_RIGHT, 0x4D},
    {SDLK_HOME, 0x47},   {SDLK_END, 0x4F},    {SDLK_PAGEUP, 0x49}, {SDLK_PAGEDOWN, 0x51},
    {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53}, {SDLK_F1, 0x3B},     {SDLK_F2, 0x3C},
    {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},     {SDLK_F5, 0x3F},     {SDLK_F6, 0x40},
    {SDLK_F7, 0x41},     {SDLK_F8, 0x42},     {SDLK_F9, 0x43},     {SDLK_F10, 0x44},
    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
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

std::optional<char> ControlKey(SDL_Keycode key, Uint16 modifiers) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return kEnter;
    case SDLK_BACKSPACE:
      return kBackspace;
    case SDLK_TAB:
      return kTab;
    case SDLK_ESCAPE:
      return kEsc;
    default:
      break;
  }
  const bool ctrl_only = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
  if (ctrl_only && key >= SDLK_a && key <= SDLK_z) return static_cast<char>(key - SDLK_a + 1);
  return std::nullopt;
}

SDL_Keycode CursorKeyOf(SDL_Keycode key, Uint16 modifiers) {
  if ((modifiers & KMOD_NUM) != 0) return key;
  for (const auto& [keypad, cursor] : kKeypadCursorKeys) {
    if (keypad == key) return cursor;
  }
  return key;
}

}  // namespace

std::optional<std::string> KeyFromKeyDown(SDL_Keycode key, Uint16 modifiers) {
  if (const auto control = ControlKey(key, modifiers)) return std::string(1, *control);
  const SDL_Keycode cursor = CursorKeyOf(key, modifiers);
  for (const auto& [code, scan_code] : kExtendedKeys) {
    if (code == cursor) return ExtendedKey(scan_code);
  }
  return std::nullopt;
}

bool IsFullscreenToggle(SDL_Keycode key, Uint16 modifiers) {
  return (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
}

std::vector<std::string> KeysFromText(const char* utf8) {
  std::vector<std::string> keys;
  for (const char* c = utf8; *c != '\0'; ++c) {
    // Bytes of multi-byte UTF-8 characters all have the top bit set.
    if (*c >= ' ' && *c <= '~') keys.emplace_back(1, *c);
  }
  return keys;
}

}  // namespace chromaforger::platform
