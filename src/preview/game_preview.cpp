// clang-format off
// flags.h carries the build flags of Debian's libmgba, on which the layout of struct
// mCore depends: it must come before every other mgba header.
#include <mgba/flags.h>
// clang-format on
#include "preview/game_preview.h"

#include <mgba-util/vfs.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/core/timing.h>
#include <mgba/gb/core.h>
#include <mgba/gb/interface.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/gb/memory.h>
#include <mgba/internal/gb/video.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <vector>

#include "preview/lcd_colors.h"
#include "rom_image/preview_copy.h"
#include "rom_image/shades.h"

namespace chromaforger {
namespace {

static_assert(sizeof(color_t) == sizeof(std::uint32_t), "libmgba built with 32-bit colours");

constexpr std::size_t kHeaderEnd = 0x0150;
constexpr int kObjPaletteFirst = 32;  // video.palette: BG words 0-31, OBJ words 32-63
// The core's clock counts half dots, in either speed of the Color's processor.
constexpr std::uint32_t kTicksPerDot = 2;
constexpr std::uint32_t kFrameBudgetTicks =
    static_cast<std::uint32_t>(kFrameBudgetFrames * kDotsPerFrame) * kTicksPerDot;

void DropLog(mLogger*, int, mLogLevel, const char*, va_list) {}

// The core logs to stdout unless it has a logger of its own.
void SilenceLog() {
  static mLogger silent{DropLog, nullptr};
  mLogSetDefaultLogger(&silent);
}

GB* Board(mCore* core) { return static_cast<GB*>(core->board); }

std::optional<std::string> SizeProblem(std::size_t size) {
  if (size < kHeaderEnd) {
    return "too short for a Game Boy ROM: " + std::to_string(size) +
           " bytes, and the cartridge header alone ends at 0x014F";
  }
  if (size > GB_SIZE_CART_MAX) {
    return "too large for a Game Boy ROM: " + std::to_string(size) + " bytes, more than 8 MiB";
  }
  return std::nullopt;
}

constexpr std::uint8_t kBgp = 0x47;

// A colour word from the emulator's pixel, 0x00BBGGRR with 5-bit channels widened to 8.
std::uint16_t WordOf(std::uint32_t pixel) {
  return static_cast<std::uint16_t>((pixel >> 3 & 0x1F) | (pixel >> 11 & 0x1F) << 5 |
                                    (pixel >> 19 & 0x1F) << 10);
}

// Calls `visit(palette, color, index)` for the colours of the eight palettes of one kind;
// index is the colour's place in the core's table of words.
template <typename Visit>
void ForEachColor(Visit visit) {
  for (int palette = 0; palette < kBgPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      visit(palette, color, palette * kColorsPerPalette + color);
    }
  }
}

using ColorTable = std::array<std::uint32_t, 1 << 15>;

// Every colour word's corrected colour, worked out once.
const ColorTable& CorrectedColors() {
  static const ColorTable table = [] {
    ColorTable colors{};
    for (std::size_t word = 0; word < colors.size(); ++word) {
      colors[word] = CorrectedRgb(static_cast<std::uint16_t>(word));
    }
    return colors;
  }();
  return table;
}

}  // namespace

void GameButtons::Set(GameButton button, bool down) {
  const auto bit = static_cast<std::uint8_t>(1u << static_cast<int>(button));
  bits_ = static_cast<std::uint8_t>(down ? bits_ | bit : bits_ & ~bit);
}

bool GameButtons::Down(GameButton button) const {
  return (bits_ >> static_cast<int>(button) & 1) != 0;
}

// The core with its own copy of the ROM and the picture it draws into.
struct GamePreview::Emulator {
  mCore* core = nullptr;
  std::array<std::uint32_t, PreviewFrame::kWidth * PreviewFrame::kHeight> video{};

  Emulator() = default;
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;
  ~Emulator() {
    if (core == nullptr) return;
    mCoreConfigDeinit(&core->config);
    core->deinit(core);
  }

  // The reason the core cannot take the ROM, if it cannot.
  std::optional<std::string> Start(const std::vector<std::uint8_t>& rom) {
    SilenceLog();
    core = GBCoreCreate();
    if (core == nullptr) return "the emulator cannot be created";
    if (!core->init(core)) {
      std::free(core);  // init failed, so deinit would reach parts that do not exist
      core = nullptr;
      return "the emulator cannot be created";
    }
    // The configuration is read on reset; the user's own is never loaded.
    mCoreInitConfig(core, nullptr);
    // Without a boot ROM the core sets the hand-over state itself; skipBios would apply
    // it a second time.
    core->opts.useBios = false;
    core->opts.skipBios = false;
    core->setVideoBuffer(core, reinterpret_cast<color_t*>(video.data()), PreviewFrame::kWidth);
    // The core owns a memory file holding its own copy: nothing on disk, and no save
    // file, which only mCoreAutoloadSave would open.
    VFile* file = VFileMemChunk(rom.data(), rom.size());
    if (file == nullptr) return "there is no memory for a copy of it";
    // The core takes the file even when it fails to load it, and closes it on deinit.
    if (!core->loadROM(core, file)) return "the emulator cannot load it";
    Reset();
    return std::nullopt;
  }

  void Reset() {
    Board(core)->model = GB_MODEL_CGB;
    core->reset(core);
  }

  // As the hardware takes a palette data write: the word into palette memory and into
  // the renderer's colour table, which it draws from.
  void PutWord(int index, std::uint16_t word) {
    GBVideo& video_unit = Board(core)->video;
    video_unit.palette[index] = word;
    video_unit.renderer->writePalette(video_unit.renderer, index, word);
  }

  std::uint16_t Word(int index) const { return Board(core)->video.palette[index]; }

  // The core's own runFrame loops until the frame ends, which a broken game may never
  // let happen: this runs the same slices, up to the core's next event each, and
  // stops once the budget is spent.
  bool RunFrame() {
    GB* board = Board(core);
    const std::uint32_t frame = board->video.frameCounter;
    const auto start = static_cast<std::uint32_t>(mTimingCurrentTime(&board->timing));
    while (board->video.frameCounter == frame) {
      // Unsigned, so a wrap of the core's clock counts as time gone by.
      const auto spent = static_cast<std::uint32_t>(mTimingCurrentTime(&board->timing)) - start;
      if (spent >= kFrameBudgetTicks) return false;
      core->runLoop(core);
    }
    return true;
  }
};

GamePreview::GamePreview() = default;
GamePreview::~GamePreview() = default;
GamePreview::GamePreview(GamePreview&&) noexcept = default;
GamePreview& GamePreview::operator=(GamePreview&&) noexcept = default;

std::optional<std::string> GamePreview::Load(std::span<const std::uint8_t> rom,
                                             const PaletteTable& table, bool shades) {
  if (auto problem = SizeProblem(rom.size())) return problem;
  auto emulator = std::make_unique<Emulator>();
  const std::vector<std::uint8_t> copy = PreviewCopy(rom, table, shades);
  if (auto problem = emulator->Start(copy)) return problem;
  emulator_ = std::move(emulator);
  shades_colors_ = ShadesColorsOffset(copy);
  palettes_ = LoadedPalettes(table);
  PutPalettes();
  SetButtons(buttons_);
  frame_ = PreviewFrame{};
  return std::nullopt;
}

void GamePreview::SetPalettes(const PaletteTable& table) {
  const PaletteMemory memory = LoadedPalettes(table);
  if (memory == palettes_) return;
  palettes_ = memory;
  PutPalettes();
  PutShadesColors(table);
}

void GamePreview::PutShadesColors(const PaletteTable& table) {
  if (emulator_ == nullptr || !shades_colors_) return;
  mCore* core = emulator_->core;
  const ShadesColors colors = ShadesColorsOf(BuildPaletteBlock(table));
  for (std::size_t i = 0; i < colors.size(); ++i) {
    core->rawWrite8(core, static_cast<std::uint32_t>(*shades_colors_ + i), -1, colors[i]);
  }
  // Values the game's registers cannot match, so that the hook rewrites at the next blank.
  for (std::uint8_t reg = 0; reg < 3; ++reg) {
    const auto value = static_cast<std::uint8_t>(~Board(core)->memory.io[kBgp + reg]);
    core->rawWrite8(core, kShadesLastValues + reg, kShadesLastBank, value);
  }
}

void GamePreview::SetButtons(GameButtons buttons) {
  buttons_ = buttons;
  if (emulator_ == nullptr) return;
  // mGBA's key bits follow the joypad's order, as GameButton does.
  emulator_->core->setKeys(emulator_->core, buttons_.Bits());
}

void GamePreview::SetColorView(ColorView view) {
  view_ = view;
  if (emulator_ != nullptr) ShowFrame();
}

void GamePreview::Restart() {
  if (emulator_ == nullptr) return;
  emulator_->Reset();
  PutPalettes();
}

bool GamePreview::RunFrame() {
  if (emulator_ == nullptr) return true;
  const bool ended = emulator_->RunFrame();
  ShowFrame();
  return ended;
}

PaletteMemory GamePreview::Palettes() const {
  PaletteMemory memory;
  if (emulator_ == nullptr) return memory;
  ForEachColor([&](int palette, int color, int index) {
    PutWordAt(memory.bg, palette, color, emulator_->Word(index));
    PutWordAt(memory.obj, palette, color, emulator_->Word(kObjPaletteFirst + index));
  });
  return memory;
}

void GamePreview::PutPalettes() {
  if (emulator_ == nullptr) return;
  ForEachColor([&](int palette, int color, int index) {
    emulator_->PutWord(index, WordAt(palettes_.bg, palette, color));
    emulator_->PutWord(kObjPaletteFirst + index, WordAt(palettes_.obj, palette, color));
  });
}

void GamePreview::ShowFrame() {
  const auto& video = emulator_->video;
  if (view_ == ColorView::kDirect) {
    std::transform(video.begin(), video.end(), frame_.pixels.begin(),
                   [](std::uint32_t pixel) { return DirectRgb(WordOf(pixel)); });
    return;
  }
  const ColorTable& corrected = CorrectedColors();
  std::transform(video.begin(), video.end(), frame_.pixels.begin(),
                 [&](std::uint32_t pixel) { return corrected[WordOf(pixel)]; });
}

}  // namespace chromaforger
