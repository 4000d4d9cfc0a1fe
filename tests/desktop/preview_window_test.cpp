// The live preview window of the real program, beside the editor on a private X
// display: what it shows, its keys, its colour view, its size, and closing either
// window.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "desktop/editor_window_fixture.h"
#include "palette/palette_table.h"
#include "preview/game_preview.h"
#include "preview/lcd_colors.h"
#include "support/rom_fixtures.h"
#include "support/shades_patch.h"

namespace chromaforger::test_support {
namespace {

using namespace std::chrono_literals;

constexpr int kGameWidth = PreviewFrame::kWidth;
constexpr int kGameHeight = PreviewFrame::kHeight;
constexpr const char* kTitleKeys =
    "arrows, X A, Z B, Enter Start, Backspace Select, F5 restart, C colours";

std::string PreviewTitle(const std::string& rom_name, bool shades = false) {
  return rom_name + (shades ? " preview, shades - " : " preview - ") + kTitleKeys;
}

// The build tree's own ROMs, never the run folder's working copy of DEMO.GB.
constexpr const char* kBuiltDemo = CHROMAFORGER_BUILT_DEMO;
constexpr const char* kJoypadRom = CHROMAFORGER_JOYPAD_ROM;

std::vector<std::uint8_t> BuiltRom(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A channel 0-31 as the direct view shows it.
std::uint32_t Widen(int channel) { return static_cast<std::uint32_t>(channel << 3 | channel >> 2); }
std::uint32_t DirectColour(int red, int green, int blue) {
  return Widen(red) << 16 | Widen(green) << 8 | Widen(blue);
}

// The default palettes' colours 0-3, a grey ramp.
constexpr int kDefaultLevels[] = {0, 15, 23, 31};
std::uint32_t DefaultColour(int color) {
  const int level = kDefaultLevels[color];
  return DirectColour(level, level, level);
}
std::uint16_t DefaultWord(int color) {
  const int level = kDefaultLevels[color];
  return static_cast<std::uint16_t>(level | level << 5 | level << 10);
}

struct GamePoint {
  int x;
  int y;
};

// The middle of the demo's band of BG shade `shade`.
GamePoint Band(int shade) { return {40 * shade + 20, 136}; }

// The joypad test game's slots: lit in SPR 0 colour 3 while their button is down,
// dark in BG 0 colour 1 otherwise; the seen slot lights once any button was down.
struct ButtonKey {
  const char* key;  // xdotool's name
  GamePoint slot;
};
constexpr ButtonKey kButtonKeys[] = {
    {"x", {24, 48}},     {"z", {64, 48}},    {"BackSpace", {104, 48}}, {"Return", {144, 48}},
    {"Right", {24, 96}}, {"Left", {64, 96}}, {"Up", {104, 96}},        {"Down", {144, 96}},
};
constexpr GamePoint kSeenSlot = {80, 128};
const std::uint32_t kLit = DefaultColour(3);
const std::uint32_t kDark = DefaultColour(1);

// The editor's BG 0 colour 1 cell, at pixel (15, 5); the driver's pointer reads
// twice the column.
constexpr int kCellColumn = 15;
constexpr int kCellRow = 5;
const std::string kPointAtCell = "point 30 5\n";

// The colour under the middle of game pixel `point` in a screenshot of the preview.
std::uint32_t GamePixel(const Screenshot& shot, GamePoint point) {
  const ScreenRect picture = PictureIn(shot.width, shot.height, kGameWidth, kGameHeight);
  return shot.At(CentreOf(point.x, picture.x, picture.width, kGameWidth),
                 CentreOf(point.y, picture.y, picture.height, kGameHeight));
}

class PreviewWindowTest : public DesktopWindowTest {
 protected:
  // Starts the program with a copy of the ROM at `built` named `name`, in the run
  // folder and the driver's, and finds both windows.
  void StartWith(const std::vector<std::uint8_t>& rom, const std::string& name,
                 bool shades = false) {
    rom_ = rom;
    rom_name_ = name;
    WriteFileBytes(desktop_dir_.path() / name, rom);
    headless_.Write(name, rom);
    arguments_ = {name};
    Start();
    if (HasFatalFailure()) return;
    const auto preview = display_.FindWindow(PreviewTitle(name, shades));
    ASSERT_TRUE(preview.has_value()) << program_->Errors();
    preview_ = *preview;
  }

  Screenshot PreviewShot() const { return display_.Capture(display_.Geometry(preview_)); }

  // Starts the program with arguments_ and quits at once: it must end as ever, with
  // `note` on standard error.
  void ExpectCleanRunWithNote(const std::string& note) {
    Start();
    if (HasFatalFailure()) return;
    Keys("Escape");
    Type("y");
    ExpectFarewellAndExitCodeZero();
    EXPECT_NE(program_->Errors().find(note), std::string::npos) << program_->Errors();
  }

  // Polls the preview every 20 ms until `shows` holds, up to 10 s.
  bool WaitForPreview(const std::function<bool(const Screenshot&)>& shows) const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < end) {
      if (shows(PreviewShot())) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }
  bool WaitForGamePixel(GamePoint point, std::uint32_t colour) const {
    return WaitForPreview([&](const Screenshot& shot) { return GamePixel(shot, point) == colour; });
  }
  bool WaitForBands(const std::function<std::uint32_t(int shade)>& colour) const {
    return WaitForPreview([&](const Screenshot& shot) {
      for (int shade = 0; shade < 4; ++shade) {
        if (GamePixel(shot, Band(shade)) != colour(shade)) return false;
      }
      return true;
    });
  }

  void Focus(Window window) { display_.Xdotool("windowfocus --sync " + std::to_string(window)); }

  // Holds a key in the preview until the game shows it down, then lets it go: the
  // game reads its buttons once a frame and would miss a shorter press.
  bool PressInPreview(const char* key, GamePoint slot) {
    display_.Xdotool(std::string("keydown ") + key);
    const bool shown = WaitForGamePixel(slot, kLit);
    display_.Xdotool(std::string("keyup ") + key);
    return shown;
  }

  // Types red, green and blue into the colour entry of the editor's BG 0 colour 1,
  // and the same into the driver's script.
  void EditColour(int red, int green, int blue, std::string& script) {
    Focus(window_);
    PointAt(kCellColumn, kCellRow);
    Click();
    script += kPointAtCell + "press\n";
    for (const int value : {red, green, blue}) {
      Keys("BackSpace BackSpace");
      Type(std::to_string(value));
      Keys("Return");
      script += "key Backspace Backspace\ntype " + std::to_string(value) + "\nkey Enter\n";
    }
    script += "release\n";
  }

  void ExpectRunFolderUntouched() {
    EXPECT_EQ(ReadFileBytes(desktop_dir_.path() / rom_name_), rom_) << "the ROM was written";
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(desktop_dir_.path())) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::set<std::string>{"opcode.dat", "test.gb", rom_name_, "stdout.txt",
                                            "stderr.txt"}))
        << "no save file or anything else beside the ROM";
  }

  std::vector<std::uint8_t> rom_;
  std::string rom_name_;
  Window preview_ = 0;
};

PaletteTable DefaultTable() {
  PaletteTable table;
  SetPaletteDefaults(table);
  return table;
}

// A ROM as the preview core runs it with the default palettes, once it stands still.
PreviewFrame StillFrame(const std::vector<std::uint8_t>& rom, bool shades) {
  GamePreview game;
  EXPECT_EQ(game.Load(rom, DefaultTable(), shades), std::nullopt);
  for (int frame = 0; frame < 10; ++frame) game.RunFrame();
  return game.Frame();
}

PreviewFrame DemoFrame() { return StillFrame(BuiltRom(kBuiltDemo), false); }

// The demo with its BGP the other way round (0x1B: tile colour n shows shade 3 - n),
// shades-patched: only the hook makes its bands show the other way round.
std::vector<std::uint8_t> InvertedDemoWithShades() {
  std::vector<std::uint8_t> rom = BuiltRom(kBuiltDemo);
  const std::vector<std::uint8_t> set_bgp = {0x3E, 0xE4, 0xE0, 0x47};  // ld a,0xE4; ldh (BGP),a
  const auto at = std::search(rom.begin(), rom.end(), set_bgp.begin(), set_bgp.end());
  EXPECT_NE(at, rom.end());
  if (at != rom.end()) at[1] = 0x1B;
  return ProgramPatched(std::move(rom), LoaderBytes(), DefaultTable());
}

PreviewFrame InvertedDemoFrame() { return StillFrame(InvertedDemoWithShades(), true); }

::testing::AssertionResult ShowsFrame(const Screenshot& shot, const PreviewFrame& frame) {
  int differing = 0;
  for (int y = 0; y < kGameHeight; ++y) {
    for (int x = 0; x < kGameWidth; ++x) {
      if (GamePixel(shot, {x, y}) != frame.At(x, y)) ++differing;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " game pixels differ";
}

// A copy of the demo whose entry the patch refuses: the jump sits at 0x0100 instead of
// 0x0101, and the game starts just the same.
std::vector<std::uint8_t> DemoWithoutAnEntryJump() {
  std::vector<std::uint8_t> rom = BuiltRom(kBuiltDemo);
  rom[0x100] = 0xC3;
  rom[0x101] = 0x50;
  rom[0x102] = 0x01;
  rom[0x103] = 0x00;
  return rom;
}

struct ShownRomCase {
  const char* name;
  std::vector<std::uint8_t> (*rom)();
  PreviewFrame (*expected)();
  bool shades = false;  // the ROM was patched with shades, so the editor starts with them
};

class ShownRomTest : public PreviewWindowTest,
                     public ::testing::WithParamInterface<ShownRomCase> {};

TEST_P(ShownRomTest, ShowsTheGameFrameForFrameAsTheCoreRunsIt) {
  StartWith(GetParam().rom(), "GAME.GB", GetParam().shades);
  if (HasFatalFailure()) return;
  const PreviewFrame expected = GetParam().expected();
  EXPECT_TRUE(WaitForPreview([&](const Screenshot& shot) { return ShowsFrame(shot, expected); }));
  EXPECT_TRUE(ShowsFrame(PreviewShot(), expected));
  EXPECT_EQ(WaitForPicture(Expected("")), 0) << "the editor beside it as without a preview";
}

INSTANTIATE_TEST_SUITE_P(
    Roms, ShownRomTest,
    ::testing::Values(ShownRomCase{"Demo", [] { return BuiltRom(kBuiltDemo); }, DemoFrame},
                      ShownRomCase{"DemoThePatchRefuses", DemoWithoutAnEntryJump, DemoFrame},
                      ShownRomCase{"InvertedDemoWithShades", InvertedDemoWithShades,
                                   InvertedDemoFrame, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreviewWindowTest, AColourEditShowsInTheDemosBandOfThatShade) {
  StartWith(BuiltRom(kBuiltDemo), "DEMO.GB");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForBands(DefaultColour)) << "the four bands in BG 0's colours";
  std::string script;
  EditColour(31, 0, 0, script);
  EXPECT_TRUE(WaitForBands([](int shade) {
    return shade == 1 ? DirectColour(31, 0, 0) : DefaultColour(shade);
  })) << "band 1 red, the others as they were";
  EXPECT_EQ(WaitForPicture(Expected(script)), 0) << "the editor as without a preview";
}

TEST_F(PreviewWindowTest, AColourEditShowsWhileTheGameRunsOnWithoutARestart) {
  StartWith(BuiltRom(kJoypadRom), "JOYPAD.GB");
  if (HasFatalFailure()) return;
  Focus(preview_);
  ASSERT_TRUE(PressInPreview("Right", kSeenSlot)) << "a button was down";
  std::string script;
  EditColour(0, 31, 0, script);
  EXPECT_TRUE(WaitForGamePixel(kButtonKeys[0].slot, DirectColour(0, 31, 0)))
      << "the dark slots in the new BG 0 colour 1";
  EXPECT_EQ(GamePixel(PreviewShot(), kSeenSlot), kLit) << "the game did not start again";
}

TEST_F(PreviewWindowTest, ItsKeysPlayTheGameAndNeverReachTheEditor) {
  StartWith(BuiltRom(kJoypadRom), "JOYPAD.GB");
  if (HasFatalFailure()) return;
  Focus(preview_);
  for (const ButtonKey& button : kButtonKeys) {
    SCOPED_TRACE(button.key);
    display_.Xdotool(std::string("keydown ") + button.key);
    EXPECT_TRUE(WaitForGamePixel(button.slot, kLit)) << "held";
    display_.Xdotool(std::string("keyup ") + button.key);
    EXPECT_TRUE(WaitForGamePixel(button.slot, kDark)) << "released";
  }
  // Keys that mean something to the editor mean nothing here.
  Type("p");
  Keys("Escape");
  Focus(window_);
  Keys("Escape");
  EXPECT_EQ(WaitForPicture(Expected("key Esc\nkey F1\n")), 0)
      << "only the editor's own Esc: the quit question, no ROM name field";
}

TEST_F(PreviewWindowTest, TheEditorsKeysNeverReachTheGame) {
  StartWith(BuiltRom(kJoypadRom), "JOYPAD.GB");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForGamePixel(kSeenSlot, kDark));
  Focus(window_);
  std::string held;
  for (const ButtonKey& button : kButtonKeys) held += std::string(" ") + button.key;
  display_.Xdotool("keydown" + held);
  // The game reads its buttons once a frame: a dozen frames with every key held.
  PresentedFrames frames(display_.name(), preview_);
  ASSERT_TRUE(frames.ok());
  ASSERT_TRUE(frames.WaitFor(12, 10s)) << "the game runs";
  EXPECT_EQ(GamePixel(PreviewShot(), kSeenSlot), kDark) << "no button reached the game";
  display_.Xdotool("keyup" + held);
  Keys("Escape");
  // Enter and Backspace alone do nothing in the editor, the letters neither.
  EXPECT_EQ(WaitForPicture(Expected("key Esc\nkey F1\n")), 0) << "the editor had the keys";
}

TEST_F(PreviewWindowTest, F5StartsTheGameAgain) {
  StartWith(BuiltRom(kJoypadRom), "JOYPAD.GB");
  if (HasFatalFailure()) return;
  Focus(preview_);
  ASSERT_TRUE(PressInPreview("Right", kSeenSlot));
  Keys("F5");
  EXPECT_TRUE(WaitForGamePixel(kSeenSlot, kDark)) << "the game's memory is new";
  EXPECT_TRUE(PressInPreview("Left", kSeenSlot)) << "and it runs on";
}

TEST_F(PreviewWindowTest, CShowsTheColoursAsTheColorsScreenDoesAndChangesNothingElse) {
  StartWith(BuiltRom(kBuiltDemo), "DEMO.GB");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitForBands(DefaultColour));
  Focus(preview_);
  Keys("c");
  EXPECT_TRUE(WaitForBands([](int shade) { return CorrectedRgb(DefaultWord(shade)); }));
  EXPECT_NE(CorrectedRgb(DefaultWord(3)), DefaultColour(3)) << "white shows as a light grey";
  EXPECT_EQ(WaitForPicture(Expected("")), 0) << "the editor and its palettes unchanged";
  Keys("c");
  EXPECT_TRUE(WaitForBands(DefaultColour)) << "back to the colours as they are";
}

TEST_F(PreviewWindowTest, ResizedItStaysCrispBetweenBlackBars) {
  StartWith(BuiltRom(kBuiltDemo), "DEMO.GB");
  if (HasFatalFailure()) return;
  const PreviewFrame expected = DemoFrame();
  ASSERT_TRUE(WaitForPreview([&](const Screenshot& shot) { return ShowsFrame(shot, expected); }));
  // Over the editor, so that all of it lies on the screen.
  const std::string preview = std::to_string(preview_);
  display_.Xdotool("windowmove " + preview + " 0 0 windowsize " + preview +
                   " 600 400 windowraise " + preview);
  // At 444 x 399 between bars neither factor is whole.
  ASSERT_TRUE(WaitForPreview([&](const Screenshot& shot) {
    return shot.width == 600 && shot.height == 400 && ShowsFrame(shot, expected);
  }));
  const Screenshot shot = PreviewShot();
  ExpectCrispPicture(shot, PictureIn(shot.width, shot.height, kGameWidth, kGameHeight), kGameWidth,
                     kGameHeight, [&](int x, int y) { return expected.At(x, y); });
}

TEST_F(PreviewWindowTest, AGameTheEmulatorCannotRunLeavesTheEditorWithoutAPreview) {
  // Larger than any cartridge the core takes.
  const std::vector<std::uint8_t> rom = MakeRom(9 << 20);
  WriteFileBytes(desktop_dir_.path() / "HUGE.GB", rom);
  arguments_ = {"HUGE.GB"};
  ExpectCleanRunWithNote("chromaforger: no live preview of HUGE.GB: too large");
}

TEST_F(PreviewWindowTest, AGameWhoseFrameNeverEndsStopsThePreviewAndTheEditorGoesOn) {
  const std::vector<std::uint8_t> rom = FlickeringScreenRom();
  WriteFileBytes(desktop_dir_.path() / "FLICKER.GB", rom);
  headless_.Write("FLICKER.GB", rom);
  arguments_ = {"FLICKER.GB"};
  Start();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(display_.FindWindow("FLICKER.GB preview - stopped").has_value())
      << program_->Errors();
  Focus(window_);
  Keys("Escape");
  EXPECT_EQ(WaitForPicture(Expected("key Esc\nkey F1\n")), 0) << "the editor takes its keys";
  program_->Signal(SIGTERM);
  ExpectFarewellAndExitCodeZero();
  EXPECT_NE(program_->Errors().find("chromaforger: the live preview of FLICKER.GB stopped: a "
                                    "frame of the game did not end within 10 frames of game time"),
            std::string::npos)
      << program_->Errors();
}

bool OnScreen(const ScreenRect& rect, int width, int height) {
  return rect.x >= 0 && rect.y >= 0 && rect.x + rect.width <= width &&
         rect.y + rect.height <= height;
}

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(SmallScreenTest, OnA1280By800ScreenThePreviewOpensLargerBesideTheEditorBothOnTheScreen) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 800;
  const VirtualDisplay display(kWidth, kHeight);
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  const SharedTempDir folder;
  WriteFileBytes(folder.path() / "opcode.dat", LoaderBytes());
  WriteFileBytes(folder.path() / "DEMO.GB", BuiltRom(kBuiltDemo));
  ProgramProcess program(kProgram, folder.path(), display.name(), {}, {"DEMO.GB"});
  const auto editor = display.FindWindow(kTitle);
  const auto preview = display.FindWindow(PreviewTitle("DEMO.GB"));
  ASSERT_TRUE(editor.has_value() && preview.has_value()) << program.Errors();
  // The editor is moved aside after the preview opens: wait for the two to settle.
  const auto end = std::chrono::steady_clock::now() + 10s;
  ScreenRect editor_place = display.Geometry(*editor);
  ScreenRect preview_place = display.Geometry(*preview);
  while (!OnScreen(editor_place, kWidth, kHeight) || Overlap(editor_place, preview_place)) {
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(20ms);
    editor_place = display.Geometry(*editor);
    preview_place = display.Geometry(*preview);
  }
  EXPECT_EQ(preview_place.width, 2 * kGameWidth) << "the largest whole size beside the editor";
  EXPECT_EQ(preview_place.height, 2 * kGameHeight);
  EXPECT_TRUE(OnScreen(editor_place, kWidth, kHeight));
  EXPECT_TRUE(OnScreen(preview_place, kWidth, kHeight));
  EXPECT_FALSE(Overlap(editor_place, preview_place));
  EXPECT_EQ(editor_place.width, 960) << "the editor keeps its size";
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(10s), 0) << program.Errors();
}

// The editor copied away from the build tree's module, with none where its module
// belongs or with a file there that is no module: it starts and ends as ever,
// without a preview, saying why.
class UnloadableModuleTest : public PreviewWindowTest,
                             public ::testing::WithParamInterface<const char*> {};

TEST_P(UnloadableModuleTest, LeavesTheEditorWithoutAPreview) {
  const std::filesystem::path program = desktop_dir_.path() / "bin" / "chromaforger";
  std::filesystem::create_directories(program.parent_path());
  std::filesystem::copy_file(kProgram, program);
  const std::filesystem::path from_program =
      std::filesystem::path(CHROMAFORGER_PREVIEW_MODULE)
          .lexically_relative(std::filesystem::path(kProgram).parent_path());
  const std::filesystem::path module = (program.parent_path() / from_program).lexically_normal();
  const std::string contents = GetParam();
  if (!contents.empty()) {
    std::filesystem::create_directories(module.parent_path());
    WriteFileBytes(module, std::vector<std::uint8_t>(contents.begin(), contents.end()));
  }
  program_file_ = program.string();
  arguments_ = {"test.gb"};
  ExpectCleanRunWithNote("chromaforger: no live preview of test.gb: " + module.string());
}

INSTANTIATE_TEST_SUITE_P(MissingOrBroken, UnloadableModuleTest,
                         ::testing::Values("", "not a shared object\n"));

// Closing either window many times over, each run must end with exit code 0: the
// windows are destroyed only after the signal thread, the only other thread that
// wakes SDL, has stopped.
enum class Closing { kPreviewThenEditor, kEditorWithThePreviewOpen, kSigtermWithThePreviewOpen };

struct ClosingCase {
  const char* name;
  Closing closing;
};

class ClosingTest : public PreviewWindowTest, public ::testing::WithParamInterface<ClosingCase> {
 protected:
  bool WaitUntilPreviewHidden() const {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (display_.Viewable(preview_)) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
};

TEST_P(ClosingTest, EndsCleanlyEveryTime) {
  const int runs = StressRuns(3, 20);
  for (int run = 0; run < runs; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    StartWith(BuiltRom(kJoypadRom), "JOYPAD.GB");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitForGamePixel(kSeenSlot, kDark)) << "the game runs";
    switch (GetParam().closing) {
      case Closing::kPreviewThenEditor:
        display_.RequestClose(preview_);
        ASSERT_TRUE(WaitUntilPreviewHidden()) << "the preview closed";
        EXPECT_TRUE(program_->running()) << "the editor goes on";
        display_.RequestClose(window_);
        EXPECT_EQ(WaitForPicture(Expected("key Esc\nkey F1\n")), 0) << "it asks to quit";
        display_.RequestClose(window_);
        break;
      case Closing::kEditorWithThePreviewOpen:
        display_.RequestClose(window_);
        display_.RequestClose(window_);
        break;
      case Closing::kSigtermWithThePreviewOpen:
        program_->Signal(SIGTERM);
        break;
    }
    ExpectFarewellAndExitCodeZero();
    ExpectRunFolderUntouched();
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ClosingTest,
    ::testing::Values(ClosingCase{"PreviewThenEditor", Closing::kPreviewThenEditor},
                      ClosingCase{"EditorWithThePreviewOpen", Closing::kEditorWithThePreviewOpen},
                      ClosingCase{"SigtermWithThePreviewOpen",
                                  Closing::kSigtermWithThePreviewOpen}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace chromaforger::test_support
