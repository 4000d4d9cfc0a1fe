// The program's document: sixteen palettes of four colours, each colour a red,
// green and blue value 0-31. Palettes 0-7 are the BG palettes, 8-15 the SPR ones.
#pragma once

#include <array>
#include <cstdint>

namespace chromaforger {

inline constexpr int kPaletteCount = 16;
inline constexpr int kBgPaletteCount = 8;
inline constexpr int kColorsPerPalette = 4;
inline constexpr int kChannelCount = 3;
inline constexpr std::int16_t kMaxChannelValue = 31;

enum Channel : int { kRed = 0, kGreen = 1, kBlue = 2 };

// One colour's red, green and blue values.
struct ColorValues {
  std::int16_t red = 0;
  std::int16_t green = 0;
  std::int16_t blue = 0;
  friend bool operator==(const ColorValues&, const ColorValues&) = default;
};

class PaletteTable {
 public:
  // Reads and writes T(palette, colour, channel); subscripts outside the used
  // ranges are a programming error.
  std::int16_t Get(int palette, int color, int channel) const;
  void Set(int palette, int color, int channel, std::int16_t value);

  // The three channels of one colour at once.
  ColorValues GetColor(int palette, int color) const;
  void SetColor(int palette, int color, const ColorValues& values);

  // The four colours of one palette at once.
  using Palette = std::array<ColorValues, kColorsPerPalette>;
  Palette GetPalette(int palette) const;
  void SetPalette(int palette, const Palette& colors);

  friend bool operator==(const PaletteTable&, const PaletteTable&) = default;

 private:
  static int Index(int palette, int color, int channel);
  std::array<std::int16_t, kPaletteCount * kColorsPerPalette * kChannelCount> values_{};
};

// Every palette becomes the same grey ramp: 0, 15, 23 and 31 in every channel
// for colours 0 to 3.
void SetPaletteDefaults(PaletteTable& table);
// A table that holds the defaults.
PaletteTable DefaultPaletteTable();

}  // namespace chromaforger
