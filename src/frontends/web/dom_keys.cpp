#include "frontends/web/dom_keys.h"

#include <array>
#include <utility>

#include "platform/pc_keys.h"

namespace chromaforger::platform {
namespace {

// The browser gives the keypad's keys the value they have under Num Lock, so the
// keypad needs no table of its own.
constexpr std::array<std::pair<std::string_view, PcKey>, 26> kKeys{{
    {"Enter", PcKey::kEnter},
    {"Escape", PcKey::kEsc},
    {"Backspace", PcKey::kBackspace},
    {"Tab", PcKey::kTab},
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowLeft", PcKey::kLeft},
    {"ArrowRight", PcKey::kRight},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"PageUp", PcKey::kPageUp},
    {"PageDown", PcKey::kPageDown},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
}};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The letter of a Ctrl+letter press; on a layout without Latin letters, the key's place.
std::optional<char> LetterOf(const DomKeyDown& down) {
  if (down.key.size() == 1 && IsLetter(down.key[0])) return down.key[0];
  if (down.code.size() == 4 && down.code.starts_with("Key") && IsLetter(down.code[3])) {
    return down.code[3];
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> KeyFromDomKeyDown(const DomKeyDown& down) {
  if (down.meta) return std::nullopt;
  // Ctrl with Alt is how some systems report AltGr, which types characters.
  const bool ctrl_only = down.ctrl && !down.alt;
  if (ctrl_only) {
    if (const auto letter = LetterOf(down)) return ControlKeyText(*letter);
  }
  for (const auto& [name, pc_key] : kKeys) {
    if (name == down.key) return PcKeyText(pc_key);
  }
  // A character is a single byte of UTF-8 only when it is ASCII.
  const bool printable = down.key.size() == 1 && down.key[0] >= ' ' && down.key[0] <= '~';
  if (!printable || ctrl_only || (down.alt && !down.ctrl)) return std::nullopt;
  return std::string(down.key);
}

bool IsFullscreenToggle(const DomKeyDown& down) { return down.key == "Enter" && down.alt; }

}  // namespace chromaforger::platform
