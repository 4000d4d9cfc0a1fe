// Keys as a PC keyboard read gives them, from the browser's key-down events.
#include "frontends/web/dom_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/pc_keys.h"

namespace chromaforger::platform {
namespace {

struct DomKeyCase {
  const char* name;
  DomKeyDown down;
  std::optional<std::string> expected;
};

class DomKeyTest : public ::testing::TestWithParam<DomKeyCase> {};

TEST_P(DomKeyTest, GivesThePcKey) {
  const DomKeyCase& c = GetParam();
  EXPECT_EQ(KeyFromDomKeyDown(c.down), c.expected);
}

DomKeyDown Plain(std::string_view key, std::string_view code = "") { return {key, code}; }
DomKeyDown Ctrl(std::string_view key, std::string_view code) { return {key, code, true}; }
DomKeyDown Alt(std::string_view key, std::string_view code) { return {key, code, false, true}; }

INSTANTIATE_TEST_SUITE_P(
    Keys, DomKeyTest,
    ::testing::Values(
        DomKeyCase{"Letter", Plain("a", "KeyA"), "a"},
        DomKeyCase{"ShiftedLetter", Plain("P", "KeyP"), "P"},
        DomKeyCase{"Space", Plain(" ", "Space"), " "},
        DomKeyCase{"Tilde", Plain("~", "Backquote"), "~"},
        DomKeyCase{"Enter", Plain("Enter", "Enter"), "\r"},
        DomKeyCase{"KeypadEnter", Plain("Enter", "NumpadEnter"), "\r"},
        DomKeyCase{"Backspace", Plain("Backspace"), "\b"}, DomKeyCase{"Tab", Plain("Tab"), "\t"},
        DomKeyCase{"Esc", Plain("Escape"), "\x1b"},
        DomKeyCase{"Up", Plain("ArrowUp"), ExtendedKey(0x48)},
        DomKeyCase{"Right", Plain("ArrowRight"), ExtendedKey(0x4D)},
        DomKeyCase{"PageDown", Plain("PageDown"), ExtendedKey(0x51)},
        DomKeyCase{"Delete", Plain("Delete"), ExtendedKey(0x53)},
        DomKeyCase{"F1", Plain("F1"), ExtendedKey(0x3B)},
        DomKeyCase{"F12", Plain("F12"), ExtendedKey(0x86)},
        DomKeyCase{"KeypadUpWithoutNumLock", Plain("ArrowUp", "Numpad8"), ExtendedKey(0x48)},
        DomKeyCase{"KeypadDigitWithNumLock", Plain("8", "Numpad8"), "8"},
        DomKeyCase{"CtrlA", Ctrl("a", "KeyA"), "\x01"},
        DomKeyCase{"CtrlShiftZ", Ctrl("Z", "KeyZ"), "\x1a"},
        DomKeyCase{"CtrlLetterOfAnotherScript", Ctrl("\xD1\x84", "KeyA"), "\x01"},  // ф
        DomKeyCase{"CtrlDigitTypesNothing", Ctrl("1", "Digit1"), std::nullopt},
        DomKeyCase{"CtrlEnterIsEnter", Ctrl("Enter", "Enter"), "\r"},
        DomKeyCase{"AltLetterIsAShortcut", Alt("f", "KeyF"), std::nullopt},
        DomKeyCase{"AltGrAsCtrlAltTypes", DomKeyDown{"@", "KeyQ", true, true}, "@"},
        DomKeyCase{"MetaIsTheBrowsers", DomKeyDown{"c", "KeyC", false, false, true}, std::nullopt},
        DomKeyCase{"NonAsciiCharacter", Plain("\xC3\xA9", "Digit2"), std::nullopt},  // é
        DomKeyCase{"DeadKey", Plain("Dead", "BracketLeft"), std::nullopt},
        DomKeyCase{"ShiftAlone", Plain("Shift", "ShiftLeft"), std::nullopt},
        DomKeyCase{"KeypadFiveWithoutNumLock", Plain("Clear", "Numpad5"), std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DomFullscreenToggleTest, IsAltWithEnter) {
  EXPECT_TRUE(IsFullscreenToggle(Alt("Enter", "Enter")));
  EXPECT_TRUE(IsFullscreenToggle(Alt("Enter", "NumpadEnter")));
  EXPECT_FALSE(IsFullscreenToggle(Plain("Enter", "Enter")));
  EXPECT_FALSE(IsFullscreenToggle(Alt("a", "KeyA")));
}

}  // namespace
}  // namespace chromaforger::platform
