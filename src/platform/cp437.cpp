#include "platform/cp437.h"

#include <array>

namespace chromaforger::platform {
namespace {

// 0x00-0x1F: a blank, then the symbols the PC draws for the control codes.
constexpr std::array<char32_t, 0x20> kLowSymbols = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼',
};

constexpr char32_t kHouse = U'⌂';  // 0x7F

// 0x80-0xFF: accented letters, box drawing, Greek and mathematical signs.
constexpr std::array<char32_t, 0x80> kHighCharacters = {
    U'Ç',      U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä',
    U'Å',      U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥',
    U'₧',      U'ƒ', U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼',
    U'¡',      U'«', U'»', U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗',
    U'╝',      U'╜', U'╛', U'┐', U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩',
    U'╦',      U'╠', U'═', U'╬', U'╧', U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘',
    U'┌',      U'█', U'▄', U'▌', U'▐', U'▀', U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ',
    U'Θ',      U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩', U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°',      U'∙', U'·', U'√', U'ⁿ', U'²', U'■',
    U'\u00A0',  // no-break space
};

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < kLowSymbols.size()) return kLowSymbols[code];
  if (code == 0x7F) return kHouse;
  if (code < 0x80) return code;
  return kHighCharacters[code - 0x80];
}

}  // namespace chromaforger::platform
