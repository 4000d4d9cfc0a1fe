#include "ui/read_field.h"

#include <gtest/gtest.h>

#include <sstream>

#include "frontends/headless/headless_platform.h"
#include "support/memory_files.h"
#include "support/screen_text.h"
#include "ui/color_entry.h"

namespace chromaforger {
namespace {

// Runs the entry field on its own against a script of keys.
class ReadFieldTest : public ::testing::Test {
 protected:
  std::string Run(const std::string& script, std::string initial = "", std::int16_t max_length = 2,
                  std::int16_t auto_enter = 0, std::string cursor_mark = "#") {
    std::istringstream input(script);
    platform_ = std::make_unique<platform::HeadlessPlatform>(
        files_, std::get<0>(platform::ParseScript(input)), console_);
    platform_->EnterGraphicsMode();
    platform_->on_shot = [this](const platform::Screen&, const std::string&) {
      snapshots_.push_back(Row(19));
    };
    std::string prompt = "Value: ";
    std::int16_t row = 19;
    std::int16_t column = 1;
    return ReadField(*platform_, initial, prompt, "0123456789", cursor_mark, max_length, row,
                     column, auto_enter);
  }

  // The row up to its last printed cell; unprinted cells inside read as '.'.
  std::string Row(int row) const {
    const std::string text = test_support::TextRow(platform_->screen(), row, '.');
    return text.substr(0, text.find_last_not_of('.') + 1);
  }

  test_support::MemoryFileSystem files_;
  std::ostringstream console_;
  std::unique_ptr<platform::HeadlessPlatform> platform_;
  std::vector<std::string> snapshots_;
};

TEST_F(ReadFieldTest, TypedDigitsAppearAndEnterReturnsThemAndBlanksTheLine) {
  EXPECT_EQ(Run("type 1\nshot a\ntype 7\nshot b\nkey Enter\n"), "17");
  EXPECT_EQ(snapshots_, (std::vector<std::string>{"Value: 1#", "Value: 17#"}));
  EXPECT_EQ(Row(19), "          ");  // prompt, text and mark blanked
}

TEST_F(ReadFieldTest, AFullFieldTakesNoMoreDigitsUntilBackspace) {
  EXPECT_EQ(Run("shot a\ntype 5\nshot b\nkey Backspace\nshot c\ntype 4\nkey Enter\n", "31"), "34");
  EXPECT_EQ(snapshots_, (std::vector<std::string>{"Value: 31#", "Value: 31#", "Value: 3# "}));
}

TEST_F(ReadFieldTest, RefusesKeysOutsideTheAllowedSet) {
  EXPECT_EQ(Run("type a-*\nkey Up F1 Esc Tab\ntype 2\nkey Enter\n"), "2");
}

TEST_F(ReadFieldTest, BackspaceOnAnEmptyTextDoesNothingAndEnterGivesAnEmptyText) {
  EXPECT_EQ(Run("key Backspace Backspace\nkey Enter\n"), "");
  EXPECT_EQ(Run("key Backspace Backspace Backspace\nkey Enter\n", "31"), "");
}

TEST_F(ReadFieldTest, AutoEnterEndsTheEntryWhenTheFieldIsFull) {
  EXPECT_EQ(Run("type 123\n", "", 2, 1), "12");
  EXPECT_EQ(Run("key Backspace\n", "45", 2, 1), "45");      // already full: any key ends it
  EXPECT_EQ(Run("type 12\nkey Enter\n", "", 2, -1), "12");  // only exactly 1 switches it on
}

TEST_F(ReadFieldTest, AnEmptyMarkLetsBackspaceBlankTheRemovedCharacter) {
  EXPECT_EQ(Run("type 12\nkey Backspace\nshot a\nkey Enter\n", "", 2, 0, ""), "1");
  EXPECT_EQ(snapshots_, (std::vector<std::string>{"Value: 1 "}));
}

TEST_F(ReadFieldTest, ATooLongInitialTextTakesNoKeyButShortensWithBackspace) {
  EXPECT_EQ(Run("type 9\nkey Backspace\ntype 9\nkey Enter\n", "1234"), "123");
}

struct NormaliseCase {
  std::string prompt;
  std::string mark;
  std::int16_t max_length, row, column;
  std::string prompt_after;
  std::string mark_after;
  std::int16_t max_length_after, row_after, column_after;
};

class NormaliseTest : public ::testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseTest, ArgumentsAreNormalisedInPlace) {
  NormaliseCase c = GetParam();
  test_support::MemoryFileSystem files;
  std::ostringstream console;
  std::istringstream input("key Enter\n");
  platform::HeadlessPlatform platform(files, std::get<0>(platform::ParseScript(input)), console);
  platform.EnterGraphicsMode();
  platform.PlaceCursor(7, 9);
  const std::int16_t auto_enter = 0;
  ReadField(platform, "", c.prompt, "0", c.mark, c.max_length, c.row, c.column, auto_enter);
  EXPECT_EQ(c.prompt, c.prompt_after);
  EXPECT_EQ(c.mark, c.mark_after);
  EXPECT_EQ(c.max_length, c.max_length_after);
  EXPECT_EQ(c.row, c.row_after);
  EXPECT_EQ(c.column, c.column_after);
}

const std::string k80(80, 'p');
const std::string k81(81, 'p');

INSTANTIATE_TEST_SUITE_P(Table, NormaliseTest,
                         ::testing::Values(NormaliseCase{"P: ", "#", 2, 19, 1, "P: ", "#", 2, 19,
                                                         1},
                                           NormaliseCase{k80, "abc", 0, 0, 0, k80, "a", 80, 7, 9},
                                           NormaliseCase{k81, "", -5, -3, -1, "", "", 80, 7, 9},
                                           NormaliseCase{"", "_", 81, 29, 81, "", "_", 80, 28, 1},
                                           NormaliseCase{"", "_", 1, 28, 80, "", "_", 1, 28, 80},
                                           NormaliseCase{"", "_", 80, 1, 1, "", "_", 80, 1, 1}));

struct ValueCase {
  std::string text;
  std::int16_t value;
};

TEST(ColorValueTest, DecimalDigitsUpToThirtyOne) {
  for (const ValueCase& c :
       {ValueCase{"", 0}, ValueCase{"0", 0}, ValueCase{"07", 7}, ValueCase{"31", 31},
        ValueCase{"32", 31}, ValueCase{"99", 31}, ValueCase{"5", 5}}) {
    EXPECT_EQ(ColorValueFromText(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace chromaforger
