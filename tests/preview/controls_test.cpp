// The preview's controls: buttons, restart, loading and its refusals, the ROM file
// left alone, and the game's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "preview/preview_fixture.h"
#include "support/unprivileged.h"

namespace chromaforger {
namespace {

// A button pressed before a frame shows in that frame or the next.
constexpr int kButtonFrames = 2;

GameButtons Pressed(std::initializer_list<GameButton> buttons) {
  GameButtons state;
  for (GameButton button : buttons) state.Set(button, true);
  return state;
}

class ButtonTest : public ::testing::TestWithParam<GameButton> {};

TEST_P(ButtonTest, LightsItsOwnSlotWhileDown) {
  const PaletteTable table = WarmTable();
  GamePreview preview;
  Start(preview, JoypadRom(), table);
  RunFrames(preview, 2);
  ASSERT_FALSE(Lit(preview, table, kSeenSlot));

  preview.SetButtons(Pressed({GetParam()}));
  RunFrames(preview, kButtonFrames);
  for (GameButton button : kAllButtons) {
    EXPECT_EQ(Lit(preview, table, SlotOf(button)), button == GetParam()) << ButtonName(button);
  }
  preview.SetButtons({});
  RunFrames(preview, kButtonFrames);
  EXPECT_FALSE(Lit(preview, table, SlotOf(GetParam())));
  EXPECT_TRUE(Lit(preview, table, kSeenSlot));
}

INSTANTIATE_TEST_SUITE_P(EachButton, ButtonTest, ::testing::ValuesIn(kAllButtons),
                         [](const auto& param_info) { return ButtonName(param_info.param); });

// Which slots a state of the buttons lights, after the given frames.
void ExpectLit(GamePreview& preview, const PaletteTable& table,
               std::initializer_list<GameButton> lit) {
  for (GameButton button : kAllButtons) {
    const bool want = std::find(lit.begin(), lit.end(), button) != lit.end();
    EXPECT_EQ(Lit(preview, table, SlotOf(button)), want) << ButtonName(button);
  }
}

TEST(ButtonsTest, SeveralAtOnceAndAStateSetBeforeLoading) {
  const PaletteTable table = WarmTable();
  GamePreview preview;
  preview.SetButtons(Pressed({GameButton::kStart, GameButton::kLeft, GameButton::kB}));
  Start(preview, JoypadRom(), table);
  RunFrames(preview, kButtonFrames + 1);
  ExpectLit(preview, table, {GameButton::kStart, GameButton::kLeft, GameButton::kB});

  const auto six = {GameButton::kA,     GameButton::kB,  GameButton::kSelect,
                    GameButton::kStart, GameButton::kUp, GameButton::kRight};
  preview.SetButtons(Pressed(six));
  RunFrames(preview, kButtonFrames);
  ExpectLit(preview, table, six);
}

TEST(ButtonsTest, OppositeDirectionsTogetherReachTheGameAsNeither) {
  // A d-pad cannot press both; libmgba passes neither on, and so the preview does.
  const PaletteTable table = WarmTable();
  GamePreview preview;
  Start(preview, JoypadRom(), table);
  preview.SetButtons(Pressed(
      {GameButton::kLeft, GameButton::kRight, GameButton::kUp, GameButton::kDown, GameButton::kA}));
  RunFrames(preview, kButtonFrames);
  ExpectLit(preview, table, {GameButton::kA});
}

TEST(GameButtonsTest, SetsAndClearsOneBitPerButton) {
  GameButtons state;
  state.Set(GameButton::kDown, true);
  state.Set(GameButton::kA, true);
  EXPECT_EQ(state.Bits(), 0x81);
  state.Set(GameButton::kDown, false);
  state.Set(GameButton::kA, true);
  EXPECT_EQ(state.Bits(), 0x01);
  EXPECT_TRUE(state.Down(GameButton::kA));
  EXPECT_FALSE(state.Down(GameButton::kDown));
}

TEST(RestartTest, GoesBackToTheStartWithTheLastPalettes) {
  const PaletteTable cool = CoolTable();
  GamePreview fresh;
  Start(fresh, JoypadRom(), cool);

  GamePreview preview;
  Start(preview, JoypadRom(), WarmTable());
  preview.SetButtons(Pressed({GameButton::kUp}));
  RunFrames(preview, 5);
  preview.SetButtons({});
  preview.SetPalettes(cool);
  RunFrames(preview, 2);
  ASSERT_TRUE(Lit(preview, cool, kSeenSlot));

  preview.Restart();
  EXPECT_EQ(preview.Palettes(), LoadedPalettes(cool));
  for (int frame = 1; frame <= 6; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame) + " after the restart");
    preview.RunFrame();
    fresh.RunFrame();
    EXPECT_TRUE(SamePicture(preview.Frame(), fresh.Frame()));
  }
  EXPECT_FALSE(Lit(preview, cool, kSeenSlot));
}

// Names and contents of everything in the folder.
std::vector<std::pair<std::string, Bytes>> FolderContents(const std::filesystem::path& dir) {
  std::vector<std::pair<std::string, Bytes>> contents;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    contents.emplace_back(entry.path().filename().string(),
                          test_support::ReadFileBytes(entry.path()));
  }
  std::sort(contents.begin(), contents.end());
  return contents;
}

TEST(RomFileTest, StaysByteForByteAndNothingAppearsBesideIt) {
  // A cartridge with battery-backed RAM: the kind an emulator keeps a save file for.
  Bytes rom = BuiltDemo();
  rom[0x0147] = 0x1B;  // MBC5 + RAM + battery
  rom[0x0149] = 0x02;  // 8 KiB of RAM
  test_support::SharedTempDir dir;
  test_support::WriteFileBytes(dir.path() / "GAME.GB", rom);
  const auto before = FolderContents(dir.path());
  {
    GamePreview preview;
    Start(preview, test_support::ReadFileBytes(dir.path() / "GAME.GB"), WarmTable());
    RunFrames(preview, 30);
    preview.Restart();
    RunFrames(preview, 30);
  }
  EXPECT_EQ(FolderContents(dir.path()), before);
}

struct RefusedCase {
  const char* name;
  std::size_t size;
  const char* reason;
};

const RefusedCase kRefused[] = {
    {"Empty", 0, "too short for a Game Boy ROM"},
    {"ShorterThanTheHeader", 0x014F, "too short for a Game Boy ROM"},
    {"LargerThanAnyCartridge", 0x800001, "too large for a Game Boy ROM"},
};

class RefusedRomTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedRomTest, GivesTheReasonAndTheRunningGameRunsOn) {
  const PaletteTable table = WarmTable();
  GamePreview preview;
  Start(preview, JoypadRom(), table);
  preview.SetButtons(Pressed({GameButton::kSelect}));
  RunFrames(preview, kButtonFrames);

  Bytes rom = BuiltDemo();
  rom.resize(GetParam().size, 0xFF);
  const auto problem = preview.Load(rom, DefaultTable());
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find(GetParam().reason), std::string::npos) << *problem;
  EXPECT_TRUE(preview.Loaded());
  preview.RunFrame();
  EXPECT_TRUE(Lit(preview, table, SlotOf(GameButton::kSelect)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, RefusedRomTest, ::testing::ValuesIn(kRefused),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(NoGameTest, EveryCallIsHarmlessAndTheFrameStaysBlack) {
  GamePreview preview;
  EXPECT_FALSE(preview.Loaded());
  preview.SetPalettes(WarmTable());
  preview.SetButtons(Pressed({GameButton::kA}));
  preview.SetColorView(ColorView::kCorrected);
  preview.Restart();
  preview.RunFrame();
  EXPECT_TRUE(SamePicture(preview.Frame(), PreviewFrame{}));
  EXPECT_EQ(preview.Palettes(), PaletteMemory{});
}

TEST(GameTimeTest, FollowsTheGameBoysClockWithoutDrift) {
  using std::chrono::nanoseconds;
  EXPECT_EQ(kFramePeriod, nanoseconds(16'742'706));  // 70224 / 4194304 s
  EXPECT_EQ(GameTime(0), nanoseconds(0));
  EXPECT_EQ(GameTime(kDotsPerSecond), std::chrono::seconds(kDotsPerFrame));
  EXPECT_EQ(GameTime(1'000'000), nanoseconds(16'742'706'298'828));
  // Ten years of frames.
  EXPECT_EQ(GameTime(kDotsPerSecond * 4500), std::chrono::seconds(kDotsPerFrame * 4500));
}

}  // namespace
}  // namespace chromaforger
