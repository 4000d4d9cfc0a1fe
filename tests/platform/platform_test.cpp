#include "platform/platform.h"

#include <gtest/gtest.h>

#include <string>

namespace chromaforger::platform {
namespace {

class NoFiles final : public FileSystem {
 public:
  std::unique_ptr<File> OpenForInput(std::string_view) override { return nullptr; }
  std::unique_ptr<File> OpenForUpdate(std::string_view) override { return nullptr; }
  bool ReplaceWhole(std::string_view, std::span<const std::uint8_t>) override { return false; }
  bool HasEntry(std::string_view) override { return false; }
};

// Records what goes to the text console and the mode switches.
class RecordingPlatform final : public Platform {
 public:
  explicit RecordingPlatform(FileSystem& files) : Platform(files) {}
  void EndProgram(int) override {}

  std::string console;
  std::string events;

 protected:
  void TakeInput() override {}
  void WriteConsole(std::string_view text) override { console += text; }
  void OnEnterGraphicsMode() override { events += "enter;"; }
  void OnLeaveGraphicsMode() override { events += "leave;"; }
};

class PlatformTest : public ::testing::Test {
 protected:
  NoFiles files_;
  RecordingPlatform platform_{files_};
};

TEST_F(PlatformTest, PrintsOnTheConsoleOutsideTheGraphicsMode) {
  platform_.Print("Loading ");
  platform_.PrintLine("code...");
  EXPECT_EQ(platform_.console, "Loading code...\n");
  EXPECT_EQ(platform_.screen().CellCharacter(1, 1), Screen::kNoCharacter);
}

TEST_F(PlatformTest, EnteringTheGraphicsModeResetsTheScreen) {
  platform_.SetPaletteRegister(7, 0);
  platform_.FillBox(0, 0, 9, 9, 7);
  platform_.SetTextColor(4);
  platform_.PlaceCursor(5, 5);
  platform_.EnterGraphicsMode();
  EXPECT_TRUE(platform_.in_graphics_mode());
  EXPECT_EQ(platform_.events, "enter;");
  EXPECT_EQ(platform_.screen().Pixel(0, 0), 0);
  EXPECT_EQ(platform_.screen().palette(), StandardVgaPalette());
  EXPECT_EQ(platform_.CursorRow(), 1);
  EXPECT_EQ(platform_.CursorColumn(), 1);
  EXPECT_EQ(platform_.screen().TextColor(), 15);
}

TEST_F(PlatformTest, PrintsOnTheTextGridInTheGraphicsMode) {
  platform_.EnterGraphicsMode();
  platform_.Print("Loading ");
  platform_.PrintLine("palette...");
  platform_.Print("x");
  EXPECT_EQ(platform_.console, "");
  EXPECT_EQ(platform_.screen().CellCharacter(1, 9), 'p');
  EXPECT_EQ(platform_.screen().CellCharacter(2, 1), 'x');
  EXPECT_EQ(platform_.CursorRow(), 2);
  EXPECT_EQ(platform_.CursorColumn(), 2);
}

TEST_F(PlatformTest, LeavingTheGraphicsModeKeepsThePictureAndPrintsOnTheConsole) {
  platform_.EnterGraphicsMode();
  platform_.PrintLine("Quit? (Y/N)");
  platform_.LeaveGraphicsMode();
  platform_.PrintLine("Bye");
  EXPECT_FALSE(platform_.in_graphics_mode());
  EXPECT_EQ(platform_.events, "enter;leave;");
  EXPECT_EQ(platform_.console, "Bye\n");
  EXPECT_EQ(platform_.screen().CellCharacter(1, 1), 'Q');
  EXPECT_EQ(platform_.screen().CellCharacter(2, 1), Screen::kNoCharacter);
}

TEST(UpperCase, ChangesOnlyTheLettersAToZ) {
  EXPECT_EQ(UpperCase("rom.gb"), "ROM.GB");
  EXPECT_EQ(UpperCase("az`{@[AZ 09"), "AZ`{@[AZ 09");
  EXPECT_EQ(UpperCase("\x84\xe4y"), "\x84\xe4Y");
  EXPECT_EQ(UpperCase(std::string_view("a\0b", 3)), std::string("A\0B", 3));
}

}  // namespace
}  // namespace chromaforger::platform
