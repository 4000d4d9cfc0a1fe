#include "rom_image/shades.h"

#include <gtest/gtest.h>

#include "rom_image/rom_palettes.h"
#include "support/rom_fixtures.h"
#include "support/shades_patch.h"

namespace chromaforger {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kVector = 0x0040;
constexpr std::uint8_t kBusy = 0x5A;  // no filler: the game's code and data

// A ROM whose bank 0 (and, without a bank controller, bank 1) is busy but for one
// run of `filler` at `at`, with `vector` at 0x0040.
Bytes RomWithRun(std::size_t at, std::size_t length, std::uint8_t filler, Bytes vector,
                 std::uint8_t cart_type = 0x01, std::size_t size = 0x10000) {
  Bytes rom = test_support::MakeRom(size);
  std::fill(rom.begin() + 0x150, rom.begin() + 0x7F00, kBusy);
  std::fill(rom.begin() + 0x68, rom.begin() + 0x100, kBusy);
  rom[0x147] = cart_type;
  std::fill_n(rom.begin() + static_cast<std::ptrdiff_t>(at), length, filler);
  std::copy(vector.begin(), vector.end(), rom.begin() + kVector);
  return rom;
}

const Bytes kJumpVector = {0xC3, 0x34, 0x12};

Bytes Patched(Bytes rom, bool shades, const PaletteTable& table = DefaultPaletteTable()) {
  return test_support::ProgramPatched(std::move(rom), test_support::LoaderBytes(), table, shades);
}

std::size_t HookAt(const Bytes& rom) { return rom[kVector + 1] | rom[kVector + 2] << 8; }

std::size_t Needed(const Bytes& rom) { return RoomForShades(rom).needed; }

TEST(ShadesRoomTest, ARunExactlyLongEnoughTakesTheHookAndOneByteShortRefuses) {
  const Bytes probe = RomWithRun(0x1000, 1, 0xFF, kJumpVector);
  const std::size_t needed = Needed(probe);
  // The one run of filler that a real 32 KiB game has in bank 0.
  EXPECT_LE(needed, 143u);
  for (const std::uint8_t filler : {std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
    SCOPED_TRACE(int{filler});
    const Bytes fits = RomWithRun(0x1000, needed, filler, kJumpVector);
    EXPECT_EQ(CheckShades(fits), std::nullopt);
    const Bytes patched = Patched(fits, true);
    EXPECT_EQ(HookAt(patched), 0x1000u);
    EXPECT_TRUE(HasShades(patched));

    const Bytes short_run = RomWithRun(0x1000, needed - 1, filler, kJumpVector);
    EXPECT_EQ(CheckShades(short_run), ShadesRefusal::kNoRoom);
    const ShadesRoom room = RoomForShades(short_run);
    EXPECT_EQ(room.needed, needed);
    EXPECT_EQ(room.run.length, needed - 1);
  }
}

TEST(ShadesRoomTest, TheHookTakesTheEndOfTheLongestRunInTheRangesItMayUse) {
  struct Case {
    const char* name;
    std::size_t at;
    std::size_t length;
    std::uint8_t cart_type;
    std::size_t size;
    bool fits;
  };
  const Case cases[] = {
      {"bank 0 of an MBC1 game", 0x2000, 300, 0x01, 0x10000, true},
      {"bank 1 of an MBC1 game: another bank may be mapped", 0x5000, 300, 0x01, 0x10000, false},
      {"bank 1 of a game without a bank controller", 0x5000, 300, 0x00, 0x8000, true},
      {"behind the patched area of a game without one", 0x7FCC, 0x34, 0x00, 0x8000, false},
      {"in the header: the run stops at 0x0100", 0x00F0, 200, 0x01, 0x10000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes rom = RomWithRun(c.at, c.length, 0xFF, kJumpVector, c.cart_type, c.size);
    EXPECT_EQ(CheckShades(rom) == std::nullopt, c.fits);
    if (!c.fits) continue;
    const Bytes patched = Patched(rom, true);
    EXPECT_EQ(HookAt(patched) + Needed(rom), c.at + c.length);
  }
  // 0x7FCC-0x7FFF counts for a game without a controller: 52 bytes, too few alone,
  // but the longest run there when the rest is busy.
  const Bytes tail = RomWithRun(0x7FCC, 0x34, 0xFF, kJumpVector, 0x00, 0x8000);
  EXPECT_EQ(RoomForShades(tail).run.offset, 0x7FCCu);
  EXPECT_EQ(RoomForShades(RomWithRun(0x7FCC, 0x34, 0xFF, kJumpVector)).run.length, 0u);
}

TEST(ShadesVectorTest, TheGamesHandlerIsCalledAndEveryByteComesBack) {
  struct Case {
    const char* name;
    Bytes vector;
    std::optional<ShadesRefusal> refusal;
    bool lacks_handler;
    std::size_t moved;  // bytes of whole instructions moved, for inline code
  };
  const Case cases[] = {
      {"jp nn", kJumpVector, std::nullopt, false, 0},
      {"reti: no handler", {0xD9, 0x12, 0x34}, std::nullopt, true, 0},
      {"inline pushes", {0xF5, 0xC5, 0xD5, 0xE5}, std::nullopt, false, 3},
      {"inline ldh and cp n: 4 bytes", {0xF0, 0x44, 0xFE, 0x90}, std::nullopt, false, 4},
      {"a relative jump first", {0x18, 0x10, 0x00}, ShadesRefusal::kVectorCode, false, 0},
      {"a relative jump second", {0xF5, 0x20, 0x10}, ShadesRefusal::kVectorCode, false, 0},
      {"no instruction", {0xF5, 0xD3, 0x00}, ShadesRefusal::kVectorCode, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes rom = RomWithRun(0x2000, 400, 0xFF, c.vector);
    EXPECT_EQ(CheckShades(rom), c.refusal);
    if (c.refusal) continue;
    EXPECT_EQ(LacksVBlankHandler(rom), c.lacks_handler);
    Bytes patched = Patched(rom, true);
    const std::size_t hook = HookAt(patched);
    ASSERT_EQ(patched[kVector], 0xC3);
    if (c.lacks_handler) {
      EXPECT_EQ(Bytes(patched.begin() + hook, patched.begin() + hook + 3), Bytes(3, 0x00));
    } else if (c.vector[0] == 0xC3) {
      EXPECT_EQ(Bytes(patched.begin() + hook, patched.begin() + hook + 3),
                (Bytes{0xCD, 0x34, 0x12}));
    } else {
      // The moved instructions, then a jump back behind them.
      const std::size_t moved = hook + Needed(rom) - c.moved - 3;
      EXPECT_EQ(patched[hook], 0xCD);
      EXPECT_EQ(patched[hook + 1] | patched[hook + 2] << 8, moved);
      EXPECT_EQ(Bytes(patched.begin() + moved, patched.begin() + moved + c.moved),
                Bytes(c.vector.begin(), c.vector.begin() + c.moved));
      EXPECT_EQ(patched[moved + c.moved], 0xC3);
      EXPECT_EQ(patched[moved + c.moved + 1], kVector + c.moved);
    }
    RemoveShades(patched);
    EXPECT_FALSE(HasShades(patched));
    SetChecksums(patched);
    EXPECT_EQ(patched, Patched(rom, false)) << "the plain patch's bytes, hook and vector gone";
  }
}

TEST(ShadesPatchTest, PatchingAgainKeepsOneHookAndAPlainPatchTakesItOut) {
  const Bytes rom = RomWithRun(0x2000, 400, 0xFF, {0xF5, 0xC5, 0xD5, 0xE5});
  PaletteTable sunset = DefaultPaletteTable();
  sunset.Set(0, 1, kRed, 31);
  sunset.Set(9, 3, kGreen, 7);
  const Bytes once = Patched(rom, true, sunset);
  EXPECT_EQ(Patched(Patched(rom, true), true, sunset), once);
  EXPECT_EQ(Patched(once, false), Patched(rom, false));
  EXPECT_TRUE(HasShades(once));
  EXPECT_FALSE(HasShades(Patched(rom, false)));
  EXPECT_EQ(PatchedPalettes(once), sunset);
}

TEST(ShadesPatchTest, TheHookHoldsBgZeroSprZeroAndSprOneColours) {
  PaletteTable table = DefaultPaletteTable();
  for (int color = 0; color < 4; ++color) {
    for (const int palette : {0, 8, 9}) {
      table.SetColor(palette, color,
                     {static_cast<std::int16_t>((palette % 7) * 10 + color + 1), 0, 0});
    }
  }
  const Bytes rom = RomWithRun(0x2000, 400, 0xFF, kJumpVector);
  const Bytes patched = Patched(rom, true, table);
  // The colours close the hook's code, in front of the filler byte it saved.
  const std::size_t colors = HookAt(patched) + Needed(rom) - 1 - 24;
  for (int color = 0; color < 4; ++color) {
    for (int palette = 0; palette < 3; ++palette) {
      const std::size_t at = colors + static_cast<std::size_t>(palette * 8 + color * 2);
      EXPECT_EQ(patched[at] | patched[at + 1] << 8, palette * 10 + color + 1)
          << "palette " << palette << " colour " << color;
    }
  }
}

TEST(ShadesPatchTest, AGameFlaggedForTheColorBeforeTheFirstPatchIsRefused) {
  Bytes rom = RomWithRun(0x2000, 400, 0xFF, kJumpVector);
  for (const std::uint8_t flag : {std::uint8_t{0x80}, std::uint8_t{0xC0}}) {
    rom[0x143] = flag;
    EXPECT_EQ(CheckShades(rom), ShadesRefusal::kColorGame);
  }
  // Flagged by the plain patch itself: the game's own colours are the user's.
  EXPECT_EQ(CheckShades(Patched(RomWithRun(0x2000, 400, 0xFF, kJumpVector), false)), std::nullopt);
}

}  // namespace
}  // namespace chromaforger
