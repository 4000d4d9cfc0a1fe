// The shades patch on the ROM's bytes: a VBlank hook in bank 0 that maps the
// game's BGP, OBP0 and OBP1 onto the user's BG 0, SPR 0 and SPR 1 colours each
// frame, as the DMG maps them onto its greys. It goes on top of the normal patch.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "rom_image/rom_image.h"

namespace chromaforger {

inline constexpr std::size_t kVBlankVector = 0x0040;
// Where the hook keeps the shades of its last rewrite (BG, OBP0, OBP1): in WRAM bank
// 7, which a DMG game never selects. Other values there make it rewrite the
// palettes at the next VBlank.
inline constexpr std::uint16_t kShadesLastValues = 0xD77E;
inline constexpr int kShadesLastBank = 7;

enum class ShadesRefusal {
  kColorGame,   // flagged for the Color before the first patch: it has colours of its own
  kVectorCode,  // the code at 0x0040 cannot be moved whole into the hook
  kNoRoom,      // no run of filler long enough for the hook
};

// A run of one filler byte, 0x00 or 0xFF.
struct FillerRun {
  std::size_t offset = 0;
  std::size_t length = 0;
  std::uint8_t filler = 0xFF;
};

// The space the hook needs in this ROM and the longest run it may take.
struct ShadesRoom {
  std::size_t needed = 0;
  FillerRun run;
};

// Whether the ROM holds the shades hook, reached from 0x0040.
bool HasShades(std::span<const std::uint8_t> rom);

// Puts back the game's own 0x0040-0x0042 and the filler the hook took; a ROM
// without the hook stays as it is.
void RemoveShades(std::vector<std::uint8_t>& rom);

// For a ROM without the hook: what the hook needs, and the room it has.
ShadesRoom RoomForShades(std::span<const std::uint8_t> rom);

// Why a shades patch of this ROM (with the hook or without) is refused, if it is.
std::optional<ShadesRefusal> CheckShades(std::span<const std::uint8_t> rom);

// Whether the game has no VBlank interrupt handler at 0x0040 (a `reti` there),
// so that it may never run the hook.
bool LacksVBlankHandler(std::span<const std::uint8_t> rom);

// The hook's own copy of the colours for these palettes: BG 0, SPR 0 and SPR 1,
// colours 0-3 each, as colour words low byte first.
using ShadesColors = std::array<std::uint8_t, 24>;
ShadesColors ShadesColorsOf(const PaletteBlock& palette_block);

// Where that copy lies in a ROM with the hook, so that a running game's colours can
// be changed in place; nothing for a ROM without it.
std::optional<std::size_t> ShadesColorsOffset(std::span<const std::uint8_t> rom);

// Places the hook, with the BG 0, SPR 0 and SPR 1 colours of the palette block, into
// a ROM without it that CheckShades accepts, and points 0x0040 at it.
void ApplyShades(std::vector<std::uint8_t>& rom, const PaletteBlock& palette_block);

}  // namespace chromaforger
