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

#include "app/chromaforger.h"
#include "desktop/x_session.h"
#include "support/driver_run.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

using namespace std::chrono_literals;

constexpr const char* kProgram = CHROMAFORGER_DESKTOP_PROGRAM;
constexpr const char* kTitle = "Chromaforger";
std::string Farewell() {
  return std::string("Loading code...\n") + kFarewellTitle + "\n" + kFarewellLine + "\n";
}

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.ok()) << "Xvfb did not start";
    for (const std::filesystem::path& folder : {desktop_dir_.path(), headless_.Path("")}) {
      WriteFileBytes(folder / "opcode.dat", LoaderBytes());
      WriteFileBytes(folder / "test.gb", MakeRom(0x8000));
    }
  }

  void Start() {
    program_.emplace(kProgram, desktop_dir_.path(), display_.name());
    const auto window = display_.FindWindow(kTitle);
    ASSERT_TRUE(window.has_value()) << program_->Errors();
    window_ = *window;
    UpdateGeometry();
  }

  void UpdateGeometry() {
    geometry_ = display_.Geometry(window_);
    picture_ = PictureIn(geometry_.width, geometry_.height);
  }

  // What the headless driver shows after the script (the steps so far).
  RgbImage Expected(const std::string& script) {
    const DriverResult result = headless_.Run(script);
    EXPECT_EQ(result.exit_code, 0) << result.errors;
    return headless_.Picture();
  }

  int WaitForPicture(const RgbImage& expected) const {
    return test_support::WaitForPicture(display_, geometry_, expected);
  }

  void PointAt(int column, int row) { test_support::PointAt(display_, window_, column, row); }
  void Click() { display_.Xdotool("click 1"); }
  void Type(const std::string& text) { display_.Xdotool("type --delay 1 '" + text + "'"); }
  void Keys(const std::string& names) { display_.Xdotool("key " + names); }

  void ExpectFarewellAndExitCodeZero() {
    EXPECT_EQ(program_->WaitForExit(10s), 0) << program_->Errors();
    EXPECT_EQ(program_->Output(), Farewell());
  }

  VirtualDisplay display_;
  SharedTempDir desktop_dir_;
  DriverFolder headless_;
  std::optional<ProgramProcess> program_;
  Window window_ = 0;
  ScreenRect geometry_;
  ScreenRect picture_;
};

// Palette 2, colour 2 of the BG grid: the cell at pixel (25, 25).
constexpr int kCellColumn = 25;
constexpr int kCellRow = 25;

TEST_F(DesktopWindowTest, EditsAColourPatchesTheRomAndQuitsAsAUserWould) {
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
  Keys("BackSpace BackSpace BackSpace BackSpace");
  Type("test.gb");
  Keys("Return");
  script += "type p\nkey Backspace Backspace Backspace Backspace\ntype test.gb\nkey Enter\n";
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

TEST_F(DesktopWindowTest, CloseButtonAsksToQuitAndASecondCloseAnswersYes) {
  Start();
  EXPECT_EQ(WaitForPicture(Expected("")), 0);
  display_.RequestClose(window_);
  EXPECT_EQ(WaitForPicture(Expected(kQuitQuestion)), 0) << "the quit question";
  EXPECT_TRUE(program_->running());
  display_.RequestClose(window_);
  ExpectFarewellAndExitCodeZero();
}

TEST_F(DesktopWindowTest, CtrlCAsksToQuitNoKeepsEditingAndASecondCtrlCAnswers) {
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
  for (int attempt = 0; attempt < 5; ++attempt) {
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
TEST_F(DesktopWindowTest, ClickDuringAValueEntryOpensNoSecondEntry) {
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

TEST_F(DesktopWindowTest, ClickDuringTheQuitQuestionIsNotTakenAfterNo) {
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
  ProgramProcess program(kProgram, dir.path(), "");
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

TEST_F(DesktopWindowTest, TypedKeysArriveInOrderWhenTypedFast) {
  Start();
  Type("p");
  Keys("BackSpace BackSpace BackSpace BackSpace");
  display_.Xdotool("type --delay 0 'abcdefghijklmnopqrstuvwxyz0123456789'");
  const std::string script =
      "type p\nkey Backspace Backspace Backspace Backspace\n"
      "type abcdefghijklmnopqrstuvwxyz0123456789\n";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the ROM name field";
}

// Rows (or columns) of the window: every one whose middle lies half a pixel or more from a border
// between two screen pixels shows exactly the screen pixels it covers, and at
// most one next to each border is blended. Returns how many are blended.
int ExpectCrispLines(int offset, int length, int count,
                     const std::function<bool(int window_line, int screen_line)>& exact) {
  int blended_lines = 0;
  std::vector<int> blended(static_cast<std::size_t>(count + 1), 0);
  for (int line = 0; line < length; ++line) {
    const double centre = line + 0.5;
    const double position = centre * count / length;
    const int screen_line = static_cast<int>(position);
    const double to_border =
        std::min(position - screen_line, screen_line + 1 - position) * length / count;
    if (exact(offset + line, screen_line)) continue;
    ++blended_lines;
    EXPECT_LT(to_border, 0.5) << "a blurred or misplaced line inside screen line " << screen_line;
    const int border = static_cast<int>(std::lround(position));
    EXPECT_LE(++blended[static_cast<std::size_t>(border)], 1) << "border " << border;
  }
  return blended_lines;
}

TEST_F(DesktopWindowTest, ResizedWindowStaysCrispIn4By3BetweenBlackBars) {
  Start();
  display_.Xdotool("windowsize " + std::to_string(window_) + " 1000 700");
  std::this_thread::sleep_for(100ms);
  UpdateGeometry();
  ASSERT_EQ(geometry_.width, 1000);
  ASSERT_EQ(geometry_.height, 700);
  const RgbImage expected = Expected("");
  ASSERT_EQ(WaitForPicture(expected), 0);
  const Screenshot shot = display_.Capture(geometry_);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool in_picture = x >= picture_.x && x < picture_.x + picture_.width;
      if (!in_picture) {
        ASSERT_EQ(shot.At(x, y), 0u) << "bar pixel " << x << "," << y;
      }
    }
  }
  // At 933 x 700 neither factor is whole: plain nearest scaling would show rows and
  // columns of uneven size and blend none.
  const int blended_rows =
      ExpectCrispLines(picture_.y, picture_.height, kScreenHeight, [&](int window_y, int row) {
        for (int x = 0; x < kScreenWidth; ++x) {
          const int window_x = CentreOf(x, picture_.x, picture_.width, kScreenWidth);
          if (shot.At(window_x, window_y) != expected.At(x, row)) return false;
        }
        return true;
      });
  const int blended_columns =
      ExpectCrispLines(picture_.x, picture_.width, kScreenWidth, [&](int window_x, int column) {
        for (int y = 0; y < kScreenHeight; ++y) {
          const int window_y = CentreOf(y, picture_.y, picture_.height, kScreenHeight);
          if (shot.At(window_x, window_y) != expected.At(column, y)) return false;
        }
        return true;
      });
  EXPECT_GT(blended_rows, 0);
  EXPECT_GT(blended_columns, 0);
}

TEST(DesktopConsoleTest, MissingOpcodeDatEndsOnTheConsoleWithoutAWindow) {
  SharedTempDir dir;
  // No display: the window must never be needed, and no message box can hold the test up.
  ProgramProcess program(kProgram, dir.path(), "");
  EXPECT_EQ(program.WaitForExit(10s), 0) << program.Errors();
  EXPECT_EQ(
      program.Output(),
      "Loading code...\nopcode.dat not found\nChromaforger will not work without missing file\n");
}

}  // namespace
}  // namespace chromaforger::test_support
