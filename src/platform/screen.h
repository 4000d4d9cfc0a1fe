// The software model of the VGA mode-13h screen that every backend shares:
// a 320 x 200 framebuffer of attributes, 256 palette registers with 6-bit
// components, and the 40 x 25 grid of 8 x 8 text cells drawn into it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace chromaforger::platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kTextColumns = 40;
inline constexpr int kTextRows = 25;
inline constexpr int kCellSize = 8;

// One palette register: red, green and blue, each 0-63 as the VGA DAC holds them.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

// The colours of mode 13h's standard palette, as the video BIOS loads them.
std::array<Rgb6, 256> StandardVgaPalette();

// A 6-bit DAC component widened to 8 bits, as the DAC's output spans the full range.
constexpr std::uint8_t WidenComponent(std::uint8_t six_bits) {
  return static_cast<std::uint8_t>((six_bits << 2) | (six_bits >> 4));
}

class Screen {
 public:
  // A text cell that no character was printed into.
  static constexpr int kNoCharacter = -1;

  Screen();

  // Entering mode 13h: black framebuffer, standard palette, empty text grid,
  // cursor at row 1 column 1, text colour 15.
  void Reset();

  // Pixels. Coordinates outside the screen are clipped.
  std::uint8_t Pixel(int x, int y) const;
  void DrawLine(int x1, int y1, int x2, int y2, std::uint8_t attribute);
  void DrawBox(int x1, int y1, int x2, int y2, std::uint8_t attribute);
  void FillBox(int x1, int y1, int x2, int y2, std::uint8_t attribute);
  const std::array<std::uint8_t, kScreenWidth * kScreenHeight>& pixels() const { return pixels_; }

  // Palette registers. The value holds red in bits 0-7, green in 8-15 and blue in
  // 16-23; the DAC keeps the low six bits of each.
  void SetPaletteRegister(int attribute, std::uint32_t value);
  Rgb6 PaletteRegister(int attribute) const;
  const std::array<Rgb6, 256>& palette() const { return palette_; }

  // The text grid, rows and columns counted from 1.
  void PlaceCursor(int row, int column);
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  void SetTextColor(std::uint8_t attribute) { text_color_ = attribute; }
  std::uint8_t TextColor() const { return text_color_; }
  // Each character paints its whole cell; a full row wraps and the bottom row scrolls.
  void Print(std::string_view text);
  void EndLine();
  void Clear();
  // The code page 437 character last printed into a cell, or kNoCharacter.
  int CellCharacter(int row, int column) const;

  // Grows whenever a pixel or a palette register takes a different value, so a
  // backend can present only changed frames.
  std::uint64_t version() const { return version_; }

 private:
  void SetPixel(int x, int y, std::uint8_t attribute);
  void PutCharacter(std::uint8_t code);
  void AdvanceRow();
  void ScrollUp();

  std::array<std::uint8_t, kScreenWidth * kScreenHeight> pixels_{};
  std::array<Rgb6, 256> palette_{};
  std::array<int, kTextColumns * kTextRows> cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  // Set after a character lands in the last column: the next character wraps,
  // while a line end only moves to the next row once.
  bool wrap_pending_ = false;
  std::uint8_t text_color_ = 15;
  std::uint64_t version_ = 0;
};

}  // namespace chromaforger::platform
