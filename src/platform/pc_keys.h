// The keys of a PC keyboard as a BIOS key read gives them to the program, in one
// table that every backend and the script reader map their own keys onto.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace chromaforger::platform {

// The keys that type no printable character.
enum class PcKey {
  kEnter,
  kEsc,
  kBackspace,
  kTab,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
};

struct PcKeyInfo {
  PcKey key;
  std::string_view name;  // as scripts and messages spell it
  // An extended key reads as a zero byte and its scan code; the others as one ASCII code.
  bool extended;
  std::uint8_t code;
};

std::span<const PcKeyInfo> PcKeys();

// The key text a read gives: one character, or a zero byte and the scan code.
std::string PcKeyText(PcKey key);

// An extended key's text: a zero byte, then the PC scan code.
inline std::string ExtendedKey(std::uint8_t scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// The key with this name, without regard to case.
std::optional<PcKey> PcKeyByName(std::string_view name);

// Ctrl+letter types its control code, 1 for A to 26 for Z.
std::string ControlKeyText(char letter);

// The key text of a key named as scripts name it: a name of the table, or
// "Ctrl+" and a letter; without regard to case.
std::optional<std::string> KeyTextByName(std::string_view name);

}  // namespace chromaforger::platform
