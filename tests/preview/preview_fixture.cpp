#include "preview/preview_fixture.h"

#include "preview/lcd_colors.h"
#include "support/expected_patch.h"

namespace chromaforger {

Bytes BuiltDemo() { return test_support::ReadFileBytes(CHROMAFORGER_BUILT_DEMO); }

Bytes JoypadRom() { return test_support::ReadFileBytes(CHROMAFORGER_JOYPAD_ROM); }

std::uint16_t WordOf(Rgb rgb) {
  return static_cast<std::uint16_t>(rgb.red + 32 * rgb.green + 1024 * rgb.blue);
}

PaletteTable TableWithZeros(const std::vector<Rgb>& colours) {
  PaletteTable table;
  SetPaletteDefaults(table);
  for (int color = 0; color < kColorsPerPalette; ++color) {
    for (const int palette : {0, kBgPaletteCount}) {
      const Rgb& rgb = colours.at(static_cast<std::size_t>(palette == 0 ? color : color + 4));
      table.SetColor(palette, color,
                     {static_cast<std::int16_t>(rgb.red), static_cast<std::int16_t>(rgb.green),
                      static_cast<std::int16_t>(rgb.blue)});
    }
  }
  return table;
}

PaletteTable DefaultTable() {
  PaletteTable table;
  SetPaletteDefaults(table);
  return table;
}

PaletteTable WarmTable() {
  return TableWithZeros({{31, 31, 20},
                         {31, 16, 0},
                         {0, 20, 10},
                         {4, 0, 12},
                         {1, 2, 3},
                         {31, 0, 0},
                         {0, 31, 31},
                         {25, 0, 25}});
}

PaletteTable CoolTable() {
  return TableWithZeros({{20, 28, 31},
                         {0, 12, 31},
                         {10, 0, 20},
                         {0, 0, 6},
                         {3, 2, 1},
                         {31, 31, 0},
                         {0, 31, 0},
                         {16, 8, 0}});
}

PaletteTable DistinctTable() {
  PaletteTable table;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      // 64 colours with different (palette, colour) pairs in red and green.
      table.Set(palette, color, kRed, static_cast<std::int16_t>(palette * 2 + color % 2));
      table.Set(palette, color, kGreen, static_cast<std::int16_t>(color * 8 + palette % 8));
      table.Set(palette, color, kBlue, static_cast<std::int16_t>(31 - palette - color));
    }
  }
  return table;
}

Bytes Patched(const Bytes& rom, const PaletteTable& table) {
  return test_support::ExpectedPatch(rom,
                                     test_support::ReadFileBytes(CHROMAFORGER_BUILT_OPCODE_DAT),
                                     test_support::ExpectedPaletteBlock(table));
}

void Start(GamePreview& preview, const Bytes& rom, const PaletteTable& table) {
  const auto problem = preview.Load(rom, table);
  ASSERT_FALSE(problem.has_value()) << *problem;
}

void RunFrames(GamePreview& preview, int count) {
  for (int i = 0; i < count; ++i) preview.RunFrame();
}

std::uint32_t ShownRgb(const PaletteTable& table, int palette, int color) {
  return DirectRgb(WordOf({table.Get(palette, color, kRed), table.Get(palette, color, kGreen),
                           table.Get(palette, color, kBlue)}));
}

std::uint16_t WordOfPixel(std::uint32_t rgb) {
  return static_cast<std::uint16_t>((rgb >> 19 & 0x1F) | (rgb >> 11 & 0x1F) << 5 |
                                    (rgb >> 3 & 0x1F) << 10);
}

PreviewFrame AsPreviewFrame(const GbFrame& frame) {
  PreviewFrame picture;
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const std::uint32_t bgr = frame.pixels[i];
    picture.pixels[i] = (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
  }
  return picture;
}

::testing::AssertionResult SamePicture(const PreviewFrame& got, const PreviewFrame& want) {
  int differing = 0;
  std::size_t first = 0;
  for (std::size_t i = 0; i < got.pixels.size(); ++i) {
    if (got.pixels[i] == want.pixels[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at (" << first % PreviewFrame::kWidth << ", "
         << first / PreviewFrame::kWidth << "): " << std::hex << got.pixels[first] << " instead of "
         << want.pixels[first];
}

Point SlotOf(GameButton button) {
  const int bit = static_cast<int>(button);
  return {16 + 40 * (bit % 4) + 8, 40 + 48 * (bit / 4) + 8};
}

std::string ButtonName(GameButton button) {
  static constexpr const char* kNames[] = {"A",     "B",    "Select", "Start",
                                           "Right", "Left", "Up",     "Down"};
  return kNames[static_cast<int>(button)];
}

bool Lit(const GamePreview& preview, const PaletteTable& table, Point slot) {
  const std::uint32_t shown = preview.Frame().At(slot.x, slot.y);
  const std::uint32_t lit = ShownRgb(table, 8, 3);
  const std::uint32_t dark = ShownRgb(table, 0, 1);
  if (shown != lit && shown != dark) {
    ADD_FAILURE() << "slot at (" << slot.x << ", " << slot.y << ") shows " << std::hex << shown
                  << ", neither lit nor dark";
  }
  return shown == lit;
}

}  // namespace chromaforger
