#pragma once

// A Game Boy Color in a test: libmgba with the Color model forced and no boot ROM
// file, so the core starts in the state the Color boot ROM hands over.
#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

struct mCore;

namespace chromaforger {

struct GbRegisters {
  std::uint8_t a;
  std::uint8_t f;
  std::uint16_t bc;
  std::uint16_t de;
  std::uint16_t hl;
  std::uint16_t sp;
  std::uint16_t pc;

  bool operator==(const GbRegisters&) const = default;
};

// One rendered frame, pixels 0x00BBGGRR (5-bit channels widened to 8 bits).
struct GbFrame {
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 144;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight);

  std::uint32_t At(int x, int y) const { return pixels[y * kWidth + x]; }
};

// The machine the core runs: a Game Boy Color, or the original Game Boy (DMG).
enum class GbModel { kColor, kDmg };

class GbHarness {
 public:
  // Loads the ROM file and resets; throws std::runtime_error when it cannot.
  explicit GbHarness(const std::filesystem::path& rom, GbModel model = GbModel::kColor);
  ~GbHarness();
  GbHarness(const GbHarness&) = delete;
  GbHarness& operator=(const GbHarness&) = delete;

  // Runs one instruction.
  void Step();
  // Runs instructions until the next one is at `pc`, at most `max_steps` of them;
  // false when `pc` was not reached.
  bool RunUntilPc(std::uint16_t pc, int max_steps);
  void RunFrames(int count);
  // Machine cycles run since the reset, from the core's own timing counter.
  std::uint64_t MachineCycles() const;

  GbRegisters Registers() const;
  std::uint8_t Ly() const;
  int Mode() const;  // the screen's mode as STAT shows it: 1 in the vertical blank
  std::uint8_t Io(std::uint8_t reg) const;  // the register at 0xFF00 + reg
  // `length` bytes of the bus from `address` on, as mapped now (WRAM bank 1 at
  // 0xD000 while the game runs) or with that bank of a banked area, read without
  // side effects.
  std::vector<std::uint8_t> Memory(std::uint16_t address, std::size_t length, int bank = -1) const;
  bool ColorMode() const;  // false in DMG compatibility mode
  // Palette memory as the index/data registers address it: 64 bytes each.
  std::array<std::uint8_t, 64> BgPaletteBytes() const;
  std::array<std::uint8_t, 64> ObjPaletteBytes() const;
  // The same as colour words, palette p colour c at p * 4 + c.
  std::array<std::uint16_t, 32> BgPaletteWords() const;
  std::array<std::uint16_t, 32> ObjPaletteWords() const;
  const GbFrame& Frame() const { return frame_; }

 private:
  std::array<std::uint16_t, 32> PaletteWords(int first) const;

  mCore* core_ = nullptr;
  GbFrame frame_;
};

// Writes the frame as an 8-bit RGB PNG; throws std::runtime_error on failure.
void WritePng(const GbFrame& frame, const std::filesystem::path& path);

}  // namespace chromaforger
