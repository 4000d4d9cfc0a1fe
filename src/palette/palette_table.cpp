#include "palette/palette_table.h"

#include <cassert>

namespace chromaforger {

int PaletteTable::Index(int palette, int color, int channel) {
  assert(palette >= 0 && palette < kPaletteCount);
  assert(color >= 0 && color < kColorsPerPalette);
  assert(channel >= 0 && channel < kChannelCount);
  return (palette * kColorsPerPalette + color) * kChannelCount + channel;
}

std::int16_t PaletteTable::Get(int palette, int color, int channel) const {
  return values_[Index(palette, color, channel)];
}

void PaletteTable::Set(int palette, int color, int channel, std::int16_t value) {
  values_[Index(palette, color, channel)] = value;
}

ColorValues PaletteTable::GetColor(int palette, int color) const {
  return {Get(palette, color, kRed), Get(palette, color, kGreen), Get(palette, color, kBlue)};
}

void PaletteTable::SetColor(int palette, int color, const ColorValues& values) {
  Set(palette, color, kRed, values.red);
  Set(palette, color, kGreen, values.green);
  Set(palette, color, kBlue, values.blue);
}

PaletteTable::Palette PaletteTable::GetPalette(int palette) const {
  Palette colors;
  for (int color = 0; color < kColorsPerPalette; ++color) colors[color] = GetColor(palette, color);
  return colors;
}

void PaletteTable::SetPalette(int palette, const Palette& colors) {
  for (int color = 0; color < kColorsPerPalette; ++color) SetColor(palette, color, colors[color]);
}

void SetPaletteDefaults(PaletteTable& table) {
  constexpr std::array<std::int16_t, kColorsPerPalette> kRamp = {0, 15, 23, 31};
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
      for (int color = 0; color < kColorsPerPalette; ++color) {
        table.Set(palette, color, channel, kRamp[color]);
      }
    }
  }
}

PaletteTable DefaultPaletteTable() {
  PaletteTable table;
  SetPaletteDefaults(table);
  return table;
}

}  // namespace chromaforger
