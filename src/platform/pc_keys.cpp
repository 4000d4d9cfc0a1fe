#include "platform/pc_keys.h"

#include <array>

namespace chromaforger::platform {
namespace {

constexpr std::array<PcKeyInfo, 26> kPcKeys = {{
    {PcKey::kEnter, "Enter", false, 13},
    {PcKey::kEsc, "Esc", false, 27},
    {PcKey::kBackspace, "Backspace", false, 8},
    {PcKey::kTab, "Tab", false, 9},
    {PcKey::kUp, "Up", true, 0x48},
    {PcKey::kDown, "Down", true, 0x50},
    {PcKey::kLeft, "Left", true, 0x4B},
    {PcKey::kRight, "Right", true, 0x4D},
    {PcKey::kHome, "Home", true, 0x47},
    {PcKey::kEnd, "End", true, 0x4F},
    {PcKey::kPageUp, "PgUp", true, 0x49},
    {PcKey::kPageDown, "PgDn", true, 0x51},
    {PcKey::kInsert, "Ins", true, 0x52},
    {PcKey::kDelete, "Del", true, 0x53},
    {PcKey::kF1, "F1", true, 0x3B},
    {PcKey::kF2, "F2", true, 0x3C},
    {PcKey::kF3, "F3", true, 0x3D},
    {PcKey::kF4, "F4", true, 0x3E},
    {PcKey::kF5, "F5", true, 0x3F},
    {PcKey::kF6, "F6", true, 0x40},
    {PcKey::kF7, "F7", true, 0x41},
    {PcKey::kF8, "F8", true, 0x42},
    {PcKey::kF9, "F9", true, 0x43},
    {PcKey::kF10, "F10", true, 0x44},
    {PcKey::kF11, "F11", true, 0x85},
    {PcKey::kF12, "F12", true, 0x86},
}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameWithoutCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const PcKeyInfo> PcKeys() { return kPcKeys; }

std::string PcKeyText(PcKey key) {
  const PcKeyInfo& info = kPcKeys[static_cast<std::size_t>(key)];
  if (info.extended) return ExtendedKey(info.code);
  return std::string(1, static_cast<char>(info.code));
}

std::optional<PcKey> PcKeyByName(std::string_view name) {
  for (const PcKeyInfo& info : kPcKeys) {
    if (SameWithoutCase(info.name, name)) return info.key;
  }
  return std::nullopt;
}

std::string ControlKeyText(char letter) {
  return std::string(1, static_cast<char>(Lower(letter) - 'a' + 1));
}

std::optional<std::string> KeyTextByName(std::string_view name) {
  constexpr std::string_view kCtrl = "Ctrl+";
  if (name.size() == kCtrl.size() + 1 && SameWithoutCase(name.substr(0, kCtrl.size()), kCtrl)) {
    const char letter = Lower(name.back());
    if (letter >= 'a' && letter <= 'z') return ControlKeyText(letter);
    return std::nullopt;
  }
  if (const auto key = PcKeyByName(name)) return PcKeyText(*key);
  return std::nullopt;
}

}  // namespace chromaforger::platform
