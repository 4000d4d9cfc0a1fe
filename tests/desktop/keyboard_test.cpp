// Keys as a PC keyboard read gives them, from SDL's key and text events, and the
// keys that closing the window types.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/sdl/key_translation.h"
#include "platform/pc_keys.h"

namespace chromaforger::platform {
namespace {

struct KeyDownCase {
  const char* name;
  SDL_Keycode key;
  Uint16 modifiers;
  std::optional<std::string> expected;
};

class KeyDownTest : public ::testing::TestWithParam<KeyDownCase> {};

TEST_P(KeyDownTest, GivesThePcKey) {
  const KeyDownCase& c = GetParam();
  EXPECT_EQ(KeyFromKeyDown(c.key, c.modifiers), c.expected);
}

const std::string kEsc(1, 27);

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(
        KeyDownCase{"Enter", SDLK_RETURN, KMOD_NONE, "\r"},
        KeyDownCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NUM, "\r"},
        KeyDownCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, "\b"},
        KeyDownCase{"Tab", SDLK_TAB, KMOD_NONE, "\t"},
        KeyDownCase{"Esc", SDLK_ESCAPE, KMOD_NONE, kEsc},
        KeyDownCase{"CtrlA", SDLK_a, KMOD_LCTRL, "\x01"},
        KeyDownCase{"CtrlZ", SDLK_z, KMOD_RCTRL | KMOD_SHIFT, "\x1a"},
        KeyDownCase{"CtrlAltIsNoControlCode", SDLK_a, KMOD_LCTRL | KMOD_LALT, std::nullopt},
        KeyDownCase{"LetterComesAsText", SDLK_a, KMOD_NONE, std::nullopt},
        KeyDownCase{"ShiftedDigitComesAsText", SDLK_1, KMOD_LSHIFT, std::nullopt},
        KeyDownCase{"Up", SDLK_UP, KMOD_NONE, ExtendedKey(0x48)},
        KeyDownCase{"Down", SDLK_DOWN, KMOD_NONE, ExtendedKey(0x50)},
        KeyDownCase{"Left", SDLK_LEFT, KMOD_NONE, ExtendedKey(0x4B)},
        KeyDownCase{"Right", SDLK_RIGHT, KMOD_NONE, ExtendedKey(0x4D)},
        KeyDownCase{"Home", SDLK_HOME, KMOD_NONE, ExtendedKey(0x47)},
        KeyDownCase{"End", SDLK_END, KMOD_NONE, ExtendedKey(0x4F)},
        KeyDownCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, ExtendedKey(0x49)},
        KeyDownCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, ExtendedKey(0x51)},
        KeyDownCase{"Insert", SDLK_INSERT, KMOD_NONE, ExtendedKey(0x52)},
        KeyDownCase{"Delete", SDLK_DELETE, KMOD_NONE, ExtendedKey(0x53)},
        KeyDownCase{"F1", SDLK_F1, KMOD_NONE, ExtendedKey(0x3B)},
        KeyDownCase{"F10", SDLK_F10, KMOD_NONE, ExtendedKey(0x44)},
        KeyDownCase{"F11", SDLK_F11, KMOD_NONE, ExtendedKey(0x85)},
        KeyDownCase{"F12", SDLK_F12, KMOD_NONE, ExtendedKey(0x86)},
        KeyDownCase{"KeypadUpWithoutNumLock", SDLK_KP_8, KMOD_NONE, ExtendedKey(0x48)},
        KeyDownCase{"KeypadDeleteWithoutNumLock", SDLK_KP_PERIOD, KMOD_NONE, ExtendedKey(0x53)},
        KeyDownCase{"KeypadDigitWithNumLockComesAsText", SDLK_KP_8, KMOD_NUM, std::nullopt},
        KeyDownCase{"ShiftAloneGivesNothing", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(FullscreenToggleTest, IsAltWithEitherEnter) {
  EXPECT_TRUE(IsFullscreenToggle(SDLK_RETURN, KMOD_LALT));
  EXPECT_TRUE(IsFullscreenToggle(SDLK_KP_ENTER, KMOD_RALT | KMOD_NUM));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_RETURN, KMOD_NONE));
  EXPECT_FALSE(IsFullscreenToggle(SDLK_a, KMOD_LALT));
}

TEST(TextKeysTest, KeepsPrintableAsciiInOrderAndDropsTheRest) {
  using Keys = std::vector<std::string>;
  EXPECT_EQ(KeysFromText("a"), Keys{"a"});
  EXPECT_EQ(KeysFromText(" ~"), (Keys{" ", "~"}));
  EXPECT_EQ(KeysFromText("a\xC3\xA9"
                         "b"),
            (Keys{"a", "b"}));                      // é between them
  EXPECT_EQ(KeysFromText("\xE2\x82\xAC"), Keys{});  // €
  EXPECT_EQ(KeysFromText("\x7F\t"), Keys{});
}

}  // namespace
}  // namespace chromaforger::platform
