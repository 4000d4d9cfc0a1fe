#pragma once

// What the preview tests share: the built ROMs, palette tables, the ROM patched by
// the program's own patch, and pictures compared pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "emulator/gb_harness.h"
#include "emulator/patch_session.h"
#include "palette/palette_table.h"
#include "preview/game_preview.h"

namespace chromaforger {

using test_support::Bytes;

// The build tree's own DEMO.GB and the joypad test game.
Bytes BuiltDemo();
Bytes JoypadRom();

// The colour word of a colour, worked out here from its channels.
std::uint16_t WordOf(Rgb rgb);

// Every palette the defaults' grey ramp, with BG 0 and SPR 0 as given (colours 0-3 of
// BG 0, then of SPR 0).
PaletteTable TableWithZeros(const std::vector<Rgb>& colours);
PaletteTable DefaultTable();
PaletteTable WarmTable();
PaletteTable CoolTable();
// Every colour of all sixteen palettes differs from the others.
PaletteTable DistinctTable();

// `rom` after the program's patch with `table`, loader code from the build tree.
Bytes Patched(const Bytes& rom, const PaletteTable& table);

// A preview running `rom` with `table`; the test fails when it does not load.
void Start(GamePreview& preview, const Bytes& rom, const PaletteTable& table);
void RunFrames(GamePreview& preview, int count);

// The colour a palette colour of the table shows in the direct view, worked out here
// from its channels.
std::uint32_t ShownRgb(const PaletteTable& table, int palette, int color);
// The colour word a direct-view pixel shows: the top five bits of each channel.
std::uint16_t WordOfPixel(std::uint32_t rgb);

// The emulator harness's picture (0x00BBGGRR) in the preview's pixel order.
PreviewFrame AsPreviewFrame(const GbFrame& frame);
::testing::AssertionResult SamePicture(const PreviewFrame& got, const PreviewFrame& want);

// The joypad test game: the middle of each button's slot and of the slot that lights
// once any button was down.
struct Point {
  int x;
  int y;
};
Point SlotOf(GameButton button);
inline constexpr Point kSeenSlot = {80, 128};
inline constexpr GameButton kAllButtons[] = {
    GameButton::kA,     GameButton::kB,    GameButton::kSelect, GameButton::kStart,
    GameButton::kRight, GameButton::kLeft, GameButton::kUp,     GameButton::kDown};
std::string ButtonName(GameButton button);
// A lit slot shows SPR 0 colour 3, a dark one BG 0 colour 1.
bool Lit(const GamePreview& preview, const PaletteTable& table, Point slot);

}  // namespace chromaforger
