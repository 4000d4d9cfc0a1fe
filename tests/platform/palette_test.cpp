#include <gtest/gtest.h>

#include "platform/screen.h"

namespace chromaforger::platform {
namespace {

struct PaletteCase {
  int attribute;
  Rgb6 color;
};

TEST(StandardPalette, HoldsTheVideoBiosColours) {
  const PaletteCase cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},    {2, {0, 42, 0}},   {4, {42, 0, 0}},
      {6, {42, 21, 0}},    {7, {42, 42, 42}},  {8, {21, 21, 21}}, {9, {21, 21, 63}},
      {14, {63, 63, 21}},  {15, {63, 63, 63}}, {16, {0, 0, 0}},   {23, {24, 24, 24}},
      {31, {63, 63, 63}},  {32, {0, 0, 63}},   {35, {47, 0, 63}}, {40, {63, 0, 0}},
      {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}}, {55, {0, 16, 63}},
      {56, {31, 31, 63}},  {80, {45, 45, 63}}, {104, {0, 0, 28}}, {128, {14, 14, 28}},
      {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}}, {224, {11, 11, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}},
  };
  const auto palette = StandardVgaPalette();
  for (const auto& [attribute, color] : cases) {
    EXPECT_EQ(palette[attribute], color) << "attribute " << attribute;
  }
}

TEST(StandardPalette, IsWhatTheScreenStartsWithAndResetRestores) {
  Screen screen;
  EXPECT_EQ(screen.palette(), StandardVgaPalette());
  screen.SetPaletteRegister(7, 0);
  screen.SetPaletteRegister(191, 0x3E3E3E);
  screen.Reset();
  EXPECT_EQ(screen.palette(), StandardVgaPalette());
}

struct RegisterCase {
  std::uint32_t value;
  Rgb6 color;
};

TEST(PaletteRegister, TakesRedGreenBlueFromTheLowBytesKeepingSixBitsEach) {
  const RegisterCase cases[] = {
      {0x00000000, {0, 0, 0}},    {0x0000003F, {63, 0, 0}},   {0x00003F00, {0, 63, 0}},
      {0x003F0000, {0, 0, 63}},   {0x00302010, {16, 32, 48}}, {0x003E3E3E, {62, 62, 62}},
      {0x00404040, {0, 0, 0}},    {0x00FF7F41, {1, 63, 63}},  {0xFF000000, {0, 0, 0}},
      {0xFFFFFFFF, {63, 63, 63}},
  };
  for (const auto& [value, color] : cases) {
    Screen screen;
    screen.SetPaletteRegister(191, value);
    EXPECT_EQ(screen.PaletteRegister(191), color) << std::hex << value;
    EXPECT_EQ(screen.PaletteRegister(190), StandardVgaPalette()[190]);
  }
}

TEST(PaletteRegister, OutsideZeroTo255IsIgnored) {
  Screen screen;
  const auto version = screen.version();
  screen.SetPaletteRegister(-1, 0x3F3F3F);
  screen.SetPaletteRegister(256, 0x3F3F3F);
  EXPECT_EQ(screen.palette(), StandardVgaPalette());
  EXPECT_EQ(screen.version(), version);
  EXPECT_EQ(screen.PaletteRegister(256), Rgb6{});
}

TEST(PaletteRegister, VersionGrowsOnlyWhenTheColourChanges) {
  Screen screen;
  const auto start = screen.version();
  screen.SetPaletteRegister(1, 0x2A0000);  // already blue
  EXPECT_EQ(screen.version(), start);
  screen.SetPaletteRegister(1, 0x2A0001);
  const auto changed = screen.version();
  EXPECT_GT(changed, start);
  screen.SetPaletteRegister(1, 0x6A4001);  // the same colour once masked
  EXPECT_EQ(screen.version(), changed);
}

TEST(WidenComponent, SpansZeroTo255) {
  EXPECT_EQ(WidenComponent(0), 0);
  EXPECT_EQ(WidenComponent(21), 85);
  EXPECT_EQ(WidenComponent(42), 170);
  EXPECT_EQ(WidenComponent(63), 255);
}

}  // namespace
}  // namespace chromaforger::platform
