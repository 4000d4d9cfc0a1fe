#include "platform/screen.h"

#include <algorithm>
#include <cstdlib>

#include "platform/glyphs.h"

namespace chromaforger::platform {
namespace {

constexpr std::array<Rgb6, 16> kCgaColors = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

constexpr std::array<std::uint8_t, 16> kGreyRamp = {0,  5,  8,  11, 14, 17, 20, 24,
                                                    28, 32, 36, 40, 45, 50, 56, 63};

// The nine groups of 24 hues from register 32 on: three brightnesses, each at
// high, medium and low saturation. A group's components step through five
// levels from its lowest to its highest.
constexpr int kHueCount = 24;
constexpr std::array<std::array<std::uint8_t, 5>, 9> kHueLevels = {{
    {0, 16, 31, 47, 63},
    {31, 39, 47, 55, 63},
    {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},
    {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},
    {8, 10, 12, 14, 16},
    {11, 12, 13, 15, 16},
}};

// The level of one component at hue h of the wheel blue, magenta, red, yellow,
// green, cyan: it rises over four hues from `rise_start`, stays at the top for
// eight, falls over four and stays at the bottom for eight.
int HueLevel(int hue, int rise_start) {
  const int phase = (hue - rise_start + kHueCount) % kHueCount;
  if (phase < 4) return phase;
  if (phase < 12) return 4;
  if (phase < 16) return 4 - (phase - 12);
  return 0;
}

Rgb6 HueColor(const std::array<std::uint8_t, 5>& levels, int hue) {
  return {levels[HueLevel(hue, 0)], levels[HueLevel(hue, 8)], levels[HueLevel(hue, 16)]};
}

std::uint8_t DacComponent(std::uint32_t value, int shift) {
  return static_cast<std::uint8_t>((value >> shift) & 0x3F);
}

int CellIndex(int row, int column) { return (row - 1) * kTextColumns + (column - 1); }

}  // namespace

std::array<Rgb6, 256> StandardVgaPalette() {
  std::array<Rgb6, 256> palette{};
  std::copy(kCgaColors.begin(), kCgaColors.end(), palette.begin());
  for (std::size_t i = 0; i < kGreyRamp.size(); ++i) {
    palette[16 + i] = {kGreyRamp[i], kGreyRamp[i], kGreyRamp[i]};
  }
  std::size_t attribute = 32;
  for (const auto& levels : kHueLevels) {
    for (int hue = 0; hue < kHueCount; ++hue) palette[attribute++] = HueColor(levels, hue);
  }
  return palette;  // 248-255 stay black
}

Screen::Screen() : palette_(StandardVgaPalette()) { cells_.fill(kNoCharacter); }

void Screen::Reset() {
  Clear();
  const auto standard = StandardVgaPalette();
  if (palette_ != standard) {
    palette_ = standard;
    ++version_;
  }
  text_color_ = 15;
}

std::uint8_t Screen::Pixel(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return 0;
  return pixels_[y * kScreenWidth + x];
}

void Screen::SetPixel(int x, int y, std::uint8_t attribute) {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return;
  std::uint8_t& pixel = pixels_[y * kScreenWidth + x];
  if (pixel == attribute) return;
  pixel = attribute;
  ++version_;
}

void Screen::DrawLine(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  // An upright or level line is a box one pixel wide, which is clipped before drawing.
  if (x1 == x2 || y1 == y2) {
    FillBox(x1, y1, x2, y2, attribute);
    return;
  }
  const long long dx = std::llabs(static_cast<long long>(x2) - x1);
  const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  long long error = dx + dy;
  for (int x = x1, y = y1;;) {
    SetPixel(x, y, attribute);
    if (x == x2 && y == y2) return;
    const long long doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y += step_y;
    }
  }
}

void Screen::DrawBox(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  DrawLine(x1, y1, x2, y1, attribute);
  DrawLine(x1, y2, x2, y2, attribute);
  DrawLine(x1, y1, x1, y2, attribute);
  DrawLine(x2, y1, x2, y2, attribute);
}

void Screen::FillBox(int x1, int y1, int x2, int y2, std::uint8_t attribute) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), kScreenWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) SetPixel(x, y, attribute);
  }
}

void Screen::SetPaletteRegister(int attribute, std::uint32_t value) {
  if (attribute < 0 || attribute >= static_cast<int>(palette_.size())) return;
  const Rgb6 color{DacComponent(value, 0), DacComponent(value, 8), DacComponent(value, 16)};
  if (palette_[attribute] == color) return;
  palette_[attribute] = color;
  ++version_;
}

Rgb6 Screen::PaletteRegister(int attribute) const {
  if (attribute < 0 || attribute >= static_cast<int>(palette_.size())) return {};
  return palette_[attribute];
}

void Screen::PlaceCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kTextRows);
  cursor_column_ = std::clamp(column, 1, kTextColumns);
  wrap_pending_ = false;
}

void Screen::Print(std::string_view text) {
  for (const char character : text) PutCharacter(static_cast<std::uint8_t>(character));
}

void Screen::EndLine() {
  // A pending wrap and the line end are the same move down.
  wrap_pending_ = false;
  cursor_column_ = 1;
  AdvanceRow();
}

void Screen::Clear() {
  FillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
  cells_.fill(kNoCharacter);
  PlaceCursor(1, 1);
}

int Screen::CellCharacter(int row, int column) const {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) return kNoCharacter;
  return cells_[CellIndex(row, column)];
}

void Screen::PutCharacter(std::uint8_t code) {
  if (wrap_pending_) EndLine();
  const Glyph& glyph = Cp437Glyphs()[code];
  const int left = (cursor_column_ - 1) * kCellSize;
  const int top = (cursor_row_ - 1) * kCellSize;
  for (int row = 0; row < kCellSize; ++row) {
    for (int column = 0; column < kCellSize; ++column) {
      const bool lit = ((glyph[row] << column) & 0x80) != 0;
      SetPixel(left + column, top + row, lit ? text_color_ : 0);
    }
  }
  cells_[CellIndex(cursor_row_, cursor_column_)] = code;
  if (cursor_column_ == kTextColumns) {
    wrap_pending_ = true;
  } else {
    ++cursor_column_;
  }
}

void Screen::AdvanceRow() {
  if (cursor_row_ == kTextRows) {
    ScrollUp();
  } else {
    ++cursor_row_;
  }
}

void Screen::ScrollUp() {
  // Below the screen Pixel() reads 0, so the bottom text row comes up blank.
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) SetPixel(x, y, Pixel(x, y + kCellSize));
  }
  std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kTextColumns, cells_.end(), kNoCharacter);
}

}  // namespace chromaforger::platform
