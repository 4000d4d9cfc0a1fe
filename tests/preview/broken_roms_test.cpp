// Broken ROMs in the preview: random bytes under a header the Game Boy accepts, with
// every cartridge type, ROM size and RAM size byte and sizes from the header's end to
// 8 MiB. Each must load or be refused, and run its frames within a deadline: a frame
// that never ends is cut off by the budget, never left to hang the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "preview/preview_fixture.h"
#include "support/rom_fixtures.h"

namespace chromaforger {
namespace {

// Far beyond what any frame takes, even under the sanitizers: only a hang reaches it.
constexpr auto kDeadline = std::chrono::seconds(20);
constexpr int kFramesPerRom = 6;

// Runs `work` on a thread of its own. A hang cannot be stopped from outside, so past
// the deadline the test program ends at once, naming what hung.
void RunWithin(const std::string& what, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable done_changed;
  bool done = false;
  std::thread worker([&] {
    work();
    const std::lock_guard lock(mutex);
    done = true;
    done_changed.notify_one();
  });
  std::unique_lock lock(mutex);
  if (!done_changed.wait_for(lock, kDeadline, [&] { return done; })) {
    std::fprintf(stderr, "%s did not finish within %lld s\n", what.c_str(),
                 static_cast<long long>(kDeadline.count()));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }
  lock.unlock();
  worker.join();
}

struct BrokenRom {
  std::size_t size;
  std::uint8_t cartridge_type;  // 0x147
  std::uint8_t rom_size;        // 0x148
  std::uint8_t ram_size;        // 0x149

  std::string Name() const {
    char name[96];
    std::snprintf(name, sizeof name, "%zu bytes, type 0x%02X, ROM size 0x%02X, RAM size 0x%02X",
                  size, cartridge_type, rom_size, ram_size);
    return name;
  }
};

constexpr std::uint8_t kLogo[] = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

// Random bytes, the same for the same case, under the logo, the case's header bytes and
// a right header checksum.
Bytes BytesOf(const BrokenRom& broken) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(
      broken.size * 31 + broken.cartridge_type * 7 + broken.rom_size * 3 + broken.ram_size));
  Bytes rom(broken.size);
  // Four bytes a draw: 8 MiB stay quick in a build without optimisation.
  for (std::size_t i = 0; i < rom.size(); i += 4) {
    const auto draw = static_cast<std::uint32_t>(random());
    for (std::size_t b = 0; b < 4 && i + b < rom.size(); ++b) {
      rom[i + b] = static_cast<std::uint8_t>(draw >> (8 * b));
    }
  }
  std::copy(std::begin(kLogo), std::end(kLogo), rom.begin() + 0x104);
  rom[0x147] = broken.cartridge_type;
  rom[0x148] = broken.rom_size;
  rom[0x149] = broken.ram_size;
  rom[0x14D] = test_support::HeaderChecksumOf(rom);
  return rom;
}

// Every value of each header byte once, and sizes around the banks' edges up to the
// largest cartridge.
std::vector<BrokenRom> BrokenRoms() {
  std::vector<BrokenRom> roms;
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<std::uint8_t>(value);
    roms.push_back({0x8000, byte, static_cast<std::uint8_t>(value * 37),
                    static_cast<std::uint8_t>(255 - value)});
  }
  constexpr std::size_t kSizes[] = {0x150,  0x151,   0x3FFF,   0x4000,   0x7FFF,
                                    0x8001, 0x12345, 0x100000, 0x7FFFFF, 0x800000};
  constexpr std::uint8_t kTypes[] = {0x00, 0x1B, 0xFD};
  for (const std::size_t size : kSizes) {
    for (const std::uint8_t type : kTypes) {
      roms.push_back({size, type, 0x08, 0x03});
    }
  }
  return roms;
}

TEST(BrokenRomTest, EveryBrokenRomLoadsOrIsRefusedAndRunsItsFramesWithinTheDeadline) {
  const PaletteTable table = DefaultTable();
  for (const BrokenRom& broken : BrokenRoms()) {
    RunWithin(broken.Name(), [&] {
      GamePreview preview;
      if (preview.Load(BytesOf(broken), table).has_value()) return;
      for (int frame = 0; frame < kFramesPerRom; ++frame) {
        if (!preview.RunFrame()) break;  // cut off: the window stops here
      }
      preview.Restart();
      (void)preview.RunFrame();
    });
  }
}

TEST(FrameBudgetTest, AFrameThatNeverEndsIsCutOffWhileRealGamesRunEveryFrame) {
  RunWithin("the flickering screen's frame", [] {
    GamePreview preview;
    Start(preview, test_support::FlickeringScreenRom(), DefaultTable());
    EXPECT_FALSE(preview.RunFrame());
    EXPECT_FALSE(preview.RunFrame()) << "and the next one, as often as it is run";
  });
  // A game that turns its screen off for good ends its frames on the clock.
  Bytes screen_off = test_support::MakeRom(0x8000);
  const std::uint8_t off_for_good[] = {0xAF, 0xE0, 0x40, 0x18, 0xFE};  // xor a; ldh [$40],a; jr @
  std::copy(std::begin(off_for_good), std::end(off_for_good), screen_off.begin() + 0x150);
  for (const Bytes& rom : {BuiltDemo(), JoypadRom(), screen_off}) {
    GamePreview preview;
    Start(preview, rom, DefaultTable());
    for (int frame = 0; frame < 120; ++frame) ASSERT_TRUE(preview.RunFrame()) << frame;
  }
}

}  // namespace
}  // namespace chromaforger
