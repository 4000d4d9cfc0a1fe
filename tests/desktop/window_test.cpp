// The real chromaforger program in a window on a private X display, used with
// xdotool as a user would; what the window shows must be what the headless
// driver draws for the same input.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/editor_window_fixture.h"
#include "support/driver_run.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

using namespace std::chrono_literals;

// The editor started without a ROM, and with one, whose live preview opens beside it
// and must change nothing in the editor's window.
struct StartCase {
  const char* name;
  std::vector<std::string> arguments;
};

class EditorWindowTest : public DesktopWindowTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  void SetUp() override {
    DesktopWindowTest::SetUp();
    arguments_ = GetParam().arguments;
  }
};

INSTANTIATE_TEST_SUITE_P(Starts, EditorWindowTest,
                         ::testing::Values(StartCase{"WithoutARom", {}},
                                           StartCase{"WithARomAndItsPreview", {"test.gb"}}),
                         [](const auto& test) { return std::string(test.param.name); });

// Palette 2, colour 2 of the BG grid: the cell at pixel (25, 25).
constexpr int kCellColumn = 25;
constexpr int kCellRow = 25;

TEST_P(EditorWindowTest, EditsAColourPatchesTheRomAndQuitsAsAUserWould) {
  Start();
  EXPECT_EQ(geometry_.width, 960);
  EXPECT_EQ(geometry_.height, 720);
  std::string script;
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the editor at start";

  PointAt(kCellColumn, kCellRow);
  script += "point 50 25\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the readout of the cell pointed at";

  Click();
  Keys("BackSpace BackSpace");
  Type("10");
  Keys("Return BackSpace BackSpace");
  Type("20");
  Keys("Return BackSpace BackSpace");
  Type("31");
  Keys("Return");
  // The entry reads keys only; the release is seen by the next pointer reading.
  script +=
      "press\nkey Backspace Backspace\ntype 10\nkey Enter Backspace Backspace\n"
      "type 20\nkey Enter Backspace Backspace\ntype 31\nkey Enter\nrelease\n";
  const RgbImage edited = Expected(script);
  EXPECT_EQ(edited.At(kCellColumn, kCellRow), 0x51A2FBu) << "the headless cell took (10, 20, 31)";
  EXPECT_EQ(WaitForPicture(edited), 0) << "the cell in its new colour";

  Type("p");
  script += "type p\n";
  ClearNameField(script);
  Type("test.gb");
  Keys("Return");
  script += "type test.gb\nkey Enter\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the editor after the patch";

  Keys("Escape");
  Type("y");
  ExpectFarewellAndExitCodeZero();
  const std::vector<std::uint8_t> rom = ReadFileBytes(desktop_dir_.path() / "test.gb");
  ASSERT_EQ(rom.size(), 0x8000u);
  EXPECT_EQ(rom[0x102], 0x80);
  EXPECT_EQ(rom[0x103], 0x7F);
  EXPECT_EQ(rom[0x143], 0x80);
  EXPECT_EQ(rom, headless_.Read("test.gb")) << "same patch as headless";
}

// The headless driver ends at the first read after the script's last line. After
// Esc that is the pointer reading before the question is shown; an extended key,
// which the question ignores, lets the driver go on to show it.
const std::string kQuitQuestion = "key Esc\nkey F1\n";

TEST_P(EditorWindowTest, CloseButtonAsksToQuitAndASecondCloseAnswersYes) {
  Start();
  EXPECT_EQ(WaitForPicture(Expected("")), 0);
  display_.RequestClose(window_);
  EXPECT_EQ(WaitForPicture(Expected(kQuitQuestion)), 0) << "the quit question";
  EXPECT_TRUE(program_->running());
  display_.RequestClose(window_);
  ExpectFarewellAndExitCodeZero();
}

TEST_P(EditorWindowTest, CtrlCAsksToQuitNoKeepsEditingAndASecondCtrlCAnswers) {
  Start();
  EXPECT_EQ(WaitForPicture(Expected("")), 0);
  program_->Signal(SIGINT);
  EXPECT_EQ(WaitForPicture(Expected(kQuitQuestion)), 0) << "the quit question";
  Type("n");
  EXPECT_EQ(WaitForPicture(Expected(kQuitQuestion + "type n\n")), 0) << "back in the editor";
  program_->Signal(SIGINT);
  EXPECT_EQ(WaitForPicture(Expected(kQuitQuestion + "type n\n" + kQuitQuestion)), 0)
      << "asked again";
  program_->Signal(SIGINT);
  ExpectFarewellAndExitCodeZero();
}

// The system's requests to end end the program at once, whatever waits for keys.
struct EndSignalCase {
  const char* name;
  int signal_number;
  bool in_value_entry;
};

class EndSignalTest : public DesktopWindowTest,
                      public ::testing::WithParamInterface<EndSignalCase> {};

TEST_P(EndSignalTest, EndsAtOnceAsAfterYes) {
  const EndSignalCase& c = GetParam();
  Start();
  std::string script;
  if (c.in_value_entry) {
    PointAt(kCellColumn, kCellRow);
    Click();
    Type("7");
    script = "point 50 25\npress\ntype 7\n";
  }
  EXPECT_EQ(WaitForPicture(Expected(script)), 0);
  program_->Signal(c.signal_number);
  ExpectFarewellAndExitCodeZero();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest,
                         ::testing::Values(EndSignalCase{"Sigterm", SIGTERM, false},
                                           EndSignalCase{"SigtermInAValueEntry", SIGTERM, true},
                                           EndSignalCase{"Sighup", SIGHUP, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// Two presses of the close button in quick succession always end the program,
// however the second meets the first's question.
class DoubleCloseTest : public DesktopWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(DoubleCloseTest, AlwaysEndsTheProgram) {
  const auto gap = std::chrono::milliseconds(GetParam());
  const int attempts = StressRuns(2, 5);
  for (int attempt = 0; attempt < attempts; ++attempt) {
    Start();
    ASSERT_EQ(WaitForPicture(Expected("")), 0);
    display_.RequestClose(window_);
    const auto second = std::chrono::steady_clock::now() + gap;
    while (std::chrono::steady_clock::now() < second) std::this_thread::yield();
    display_.RequestClose(window_);
    ExpectFarewellAndExitCodeZero();
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleCloseTest, ::testing::Values(0, 50, 400),
                         [](const auto& test) { return std::to_string(test.param) + "ms"; });

// A click made while the program waits for keys is never taken for a click in the editor.
TEST_P(EditorWindowTest, ClickDuringAValueEntryOpensNoSecondEntry) {
  Start();
  PointAt(kCellColumn, kCellRow);
  Click();
  std::string script = "point 50 25\npress\n";
  ASSERT_EQ(WaitForPicture(Expected(script)), 0) << "the entry";
  PointAt(65, 5);  // an SPR cell
  Click();
  Keys("Return Return Return");
  // The readout follows the pointer to the SPR cell; its click opened nothing.
  script += "key Enter Enter Enter\nrelease\npoint 130 5\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "back in the editor, no second entry";
}

TEST_P(EditorWindowTest, ClickDuringTheQuitQuestionIsNotTakenAfterNo) {
  Start();
  PointAt(kCellColumn, kCellRow);
  std::string script = "point 50 25\n";
  ASSERT_EQ(WaitForPicture(Expected(script)), 0);
  Keys("Escape");
  script += kQuitQuestion;
  ASSERT_EQ(WaitForPicture(Expected(script)), 0) << "the quit question";
  Click();
  Type("n");
  script += "type n\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "back in the editor, no entry";
}

// Between events the program sleeps: no timer wakes it.
TEST_F(DesktopWindowTest, IdleProgramMakesNoWakeUps) {
  Start();
  ASSERT_EQ(WaitForPicture(Expected("")), 0);
  const long before = program_->VoluntarySwitches();
  // Longer than any timed wait the program could make between two events.
  const auto end = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_until(end);
  EXPECT_EQ(program_->VoluntarySwitches(), before);
  EXPECT_TRUE(program_->running());
}

TEST(DesktopConsoleTest, WithoutADisplayItSaysSoInsteadOfRunningUnseen) {
  SharedTempDir dir;
  WriteFileBytes(dir.path() / "opcode.dat", LoaderBytes());
  // A copy outside the build tree, whose programs would find the run folder's opcode.dat.
  ProgramProcess program(ProgramForAnyone(kProgram), dir.path(), "");
  EXPECT_EQ(program.WaitForExit(10s), 1);
  EXPECT_NE(program.Errors().find("no display"), std::string::npos) << program.Errors();
  EXPECT_EQ(program.Output(), "Loading code...\n");
}

TEST(DesktopConsoleTest, AnOffscreenDriverAskedForRunsWithoutADisplay) {
  SharedTempDir dir;
  WriteFileBytes(dir.path() / "opcode.dat", LoaderBytes());
  ProgramProcess program(kProgram, dir.path(), "", {{"SDL_VIDEODRIVER", "offscreen"}});
  // Once the window is open a second thread waits for the signals; the farewell
  // after SIGTERM shows the program got as far as the editor.
  const auto end = std::chrono::steady_clock::now() + 10s;
  while (program.running() && program.ThreadCount() < 2 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(program.running()) << program.Errors();
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(10s), 0) << program.Errors();
  EXPECT_EQ(program.Output(), Farewell());
}

TEST_P(EditorWindowTest, TypedKeysArriveInOrderWhenTypedFast) {
  Start();
  Type("p");
  std::string script = "type p\n";
  ClearNameField(script);
  display_.Xdotool("type --delay 0 'abcdefghijklmnopqrstuvwxyz0123456789'");
  script += "type abcdefghijklmnopqrstuvwxyz0123456789\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the ROM name field";
}

TEST_F(DesktopWindowTest, LoadsCopiesPastesUndoesAndSavesPalettesWithItsKeys) {
  const std::string greens = "GIMP Palette\n15 56 15\n48 98 48\n139 172 15\n";
  for (const std::filesystem::path& folder : {desktop_dir_.path(), headless_.Path("")}) {
    WriteFileBytes(folder / "greens.gpl", Bytes(greens.begin(), greens.end()));
  }
  Start();
  Type("l");
  Type("greens.gpl");
  Keys("Return");
  std::string script = "type l\ntype greens.gpl\nkey Enter\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the palettes loaded";

  // BG 0 copied onto SPR 1; each key comes once the pass has read the pointer.
  PointAt(15, 5);
  script += "point 30 5\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0);
  Keys("ctrl+c");
  PointAt(59, 15);
  script += "key Ctrl+C\npoint 118 15\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0);
  Keys("ctrl+v");
  // The pointer reading after each key lets the driver show the readout of the
  // changed colour, as the window does.
  const std::string here = "point 118 15\n";
  script += "key Ctrl+V\n" + here;
  const RgbImage pasted = Expected(script);
  EXPECT_EQ(pasted.At(50, 15), pasted.At(5, 5)) << "the headless SPR 1 took BG 0's colour 0";
  EXPECT_EQ(WaitForPicture(pasted), 0) << "the palette pasted";

  Keys("ctrl+z");
  script += "key Ctrl+Z\n" + here;
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the paste taken back";
  Keys("ctrl+y");
  script += "key Ctrl+Y\n" + here;
  EXPECT_EQ(WaitForPicture(pasted), 0) << "the paste done again";

  Type("s");
  Keys(
      "BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
      "BackSpace BackSpace");
  Type("out.hex");
  Keys("Return");
  script += "type s\n";
  for (int i = 0; i < 10; ++i) script += "key Backspace\n";
  script += "type out.hex\nkey Enter\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the editor after the save";
  Keys("Escape");
  Type("y");
  ExpectFarewellAndExitCodeZero();
  EXPECT_EQ(ReadFileBytes(desktop_dir_.path() / "out.hex"), headless_.Read("out.hex"));
}

TEST_F(DesktopWindowTest, ResizedWindowStaysCrispIn4By3BetweenBlackBars) {
  Start();
  // --sync waits for the server to report the new size.
  display_.Xdotool("windowsize --sync " + std::to_string(window_) + " 1000 700");
  UpdateGeometry();
  ASSERT_EQ(geometry_.width, 1000);
  ASSERT_EQ(geometry_.height, 700);
  const RgbImage expected = Expected("");
  ASSERT_EQ(WaitForPicture(expected), 0);
  // At 933 x 700 neither factor is whole.
  ExpectCrispPicture(display_.Capture(geometry_), picture_, kScreenWidth, kScreenHeight,
                     [&](int x, int y) { return expected.At(x, y); });
}

TEST(DesktopConsoleTest, MissingOpcodeDatEndsOnTheConsoleWithoutAWindow) {
  SharedTempDir dir;
  // No display: the window must never be needed, and no message box can hold the test up.
  // A copy outside the build tree, whose programs would find the run folder's opcode.dat.
  ProgramProcess program(ProgramForAnyone(kProgram), dir.path(), "");
  EXPECT_EQ(program.WaitForExit(10s), 0) << program.Errors();
  EXPECT_EQ(
      program.Output(),
      "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n");
}

}  // namespace
}  // namespace chromaforger::test_support
