// The PC mouse driver every backend shares: where the pointer reads, and which
// clicks the program sees.
#include "platform/mouse_driver.h"

#include <gtest/gtest.h>

namespace chromaforger::platform {
namespace {

// One pass of the main loop: its key read, then its pointer reading.
MouseReading Pass(MouseDriver& driver) {
  driver.KeyReadStarted();
  return driver.Read();
}

// A value entry, a name entry, the quit question or an error's wait: key reads
// with no pointer reading between them.
void KeyReads(MouseDriver& driver, int count) {
  for (int i = 0; i < count; ++i) driver.KeyReadStarted();
}

constexpr MouseReading kUpInTheMiddle{0, 320, 100};

TEST(MouseDriverTest, StartsInTheMiddleOfTheScreenWithTheButtonUp) {
  MouseDriver driver;
  EXPECT_EQ(Pass(driver), kUpInTheMiddle);
  EXPECT_FALSE(driver.visible());
}

TEST(MouseDriverTest, ReadsHalfColumnsAndClampsPointsOffTheScreenToItsEdge) {
  MouseDriver driver;
  driver.MovedTo({24.5, 199.99});
  EXPECT_EQ(Pass(driver), (MouseReading{0, 49, 199}));
  driver.MovedTo({-3, -0.5});
  EXPECT_EQ(Pass(driver), (MouseReading{0, 0, 0}));
  driver.MovedTo({320, 200});
  EXPECT_EQ(Pass(driver), (MouseReading{0, 639, 199}));
}

TEST(MouseDriverTest, HeldButtonReadsDownUntilReleasedAlsoAcrossAnEntry) {
  MouseDriver driver;
  driver.MovedTo({50, 20});
  driver.KeyReadStarted();
  driver.LeftPressed();
  EXPECT_EQ(driver.Read().buttons, 1);
  KeyReads(driver, 9);  // the entry the click opened
  driver.MovedTo({60, 30});
  EXPECT_EQ(Pass(driver), (MouseReading{1, 120, 30})) << "still held: a new entry";
  driver.LeftReleased();
  EXPECT_EQ(Pass(driver), (MouseReading{0, 120, 30}));
}

TEST(MouseDriverTest, QuickClickBetweenTwoPassesReadsOnceWhereItWasPressed) {
  MouseDriver driver;
  Pass(driver);
  driver.KeyReadStarted();
  driver.MovedTo({30, 12});
  driver.LeftPressed();
  driver.LeftReleased();
  driver.MovedTo({150, 150});
  EXPECT_EQ(driver.Read(), (MouseReading{1, 60, 12}));
  EXPECT_EQ(Pass(driver), (MouseReading{0, 300, 150}));
}

// Clicks made while the program reads only keys: in the table, how many key
// reads come after the one in which the button went down, up to the reading.
struct StaleClickCase {
  const char* name;
  bool released;
  int later_key_reads;
};

class StaleClickTest : public ::testing::TestWithParam<StaleClickCase> {};

TEST_P(StaleClickTest, IsNeverReported) {
  const StaleClickCase& c = GetParam();
  MouseDriver driver;
  Pass(driver);
  driver.KeyReadStarted();  // the entry's first key read
  driver.MovedTo({25, 25});
  driver.LeftPressed();
  if (c.released) driver.LeftReleased();
  KeyReads(driver, c.later_key_reads);
  driver.MovedTo({100, 150});
  EXPECT_EQ(driver.Read(), (MouseReading{0, 200, 150}));
  EXPECT_EQ(Pass(driver).buttons, 0) << "not later either";
  if (!c.released) {
    driver.LeftReleased();
    driver.KeyReadStarted();
    driver.LeftPressed();
    EXPECT_EQ(driver.Read().buttons, 1) << "a new press in the main loop counts";
  }
}

INSTANTIATE_TEST_SUITE_P(Clicks, StaleClickTest,
                         ::testing::Values(StaleClickCase{"ClickInAValueEntry", true, 8},
                                           StaleClickCase{"ClickAtTheQuitQuestionBeforeN", true, 1},
                                           StaleClickCase{"PressInAnEntryStillHeldAfterIt", false,
                                                          3}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace chromaforger::platform
