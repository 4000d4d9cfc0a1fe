#include "emulator/gb_harness.h"

// flags.h carries the build flags of Debian's libmgba, on which the layout of
// struct mCore depends: it must come before every other mgba header, so the
// formatter must not sort it in with them.
// clang-format off
#include <mgba/flags.h>
// clang-format on

#include <fcntl.h>
#include <mgba-util/vfs.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/core/timing.h>
#include <mgba/gb/core.h>
#include <mgba/gb/interface.h>
#include <mgba/internal/gb/gb.h>
#include <mgba/internal/gb/io.h>
#include <mgba/internal/gb/video.h>
#include <mgba/internal/sm83/sm83.h>
#include <png.h>

#include <cstdarg>
#include <stdexcept>
#include <string>

namespace chromaforger {
namespace {

static_assert(sizeof(color_t) == sizeof(std::uint32_t), "libmgba built with 32-bit colours");

void DropLog(mLogger*, int, mLogLevel, const char*, va_list) {}

// The core logs to stdout unless it has a logger of its own.
void SilenceLog() {
  static mLogger silent{DropLog, nullptr};
  mLogSetDefaultLogger(&silent);
}

GB* Board(mCore* core) { return static_cast<GB*>(core->board); }

SM83Core* Cpu(mCore* core) { return static_cast<SM83Core*>(core->cpu); }

constexpr int kObjPaletteFirst = 32;  // video.palette: BG words 0-31, OBJ words 32-63

// The core's timing counts the Color's 8 MiHz clock: 8 ticks a machine cycle at
// normal speed (checked: the nop at 0x0100 takes 8, the jp after it 32).
constexpr std::uint64_t kTicksPerMachineCycle = 8;

std::array<std::uint8_t, 64> AsBytes(const std::array<std::uint16_t, 32>& words) {
  std::array<std::uint8_t, 64> bytes{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  return bytes;
}

}  // namespace

GbHarness::GbHarness(const std::filesystem::path& rom, GbModel model) {
  SilenceLog();
  core_ = GBCoreCreate();
  if (core_ == nullptr || !core_->init(core_)) {
    throw std::runtime_error("cannot create the Game Boy core");
  }
  // The config is read on reset; the user's own is never loaded.
  mCoreInitConfig(core_, nullptr);
  // Without a boot ROM the core sets the hand-over state itself; skipBios would
  // apply it a second time.
  core_->opts.useBios = false;
  core_->opts.skipBios = false;
  core_->setVideoBuffer(core_, reinterpret_cast<color_t*>(frame_.pixels.data()), GbFrame::kWidth);
  VFile* file = VFileOpen(rom.c_str(), O_RDONLY);
  if (file == nullptr || !core_->loadROM(core_, file)) {
    if (file != nullptr) {
      file->close(file);
    }
    mCoreConfigDeinit(&core_->config);
    core_->deinit(core_);
    throw std::runtime_error("cannot load " + rom.string());
  }
  Board(core_)->model = model == GbModel::kColor ? GB_MODEL_CGB : GB_MODEL_DMG;
  core_->reset(core_);
}

GbHarness::~GbHarness() {
  mCoreConfigDeinit(&core_->config);
  core_->deinit(core_);
}

void GbHarness::Step() { core_->step(core_); }

bool GbHarness::RunUntilPc(std::uint16_t pc, int max_steps) {
  for (int i = 0; i < max_steps; ++i) {
    if (Cpu(core_)->pc == pc) {
      return true;
    }
    Step();
  }
  return Cpu(core_)->pc == pc;
}

void GbHarness::RunFrames(int count) {
  for (int i = 0; i < count; ++i) {
    core_->runFrame(core_);
  }
}

std::uint64_t GbHarness::MachineCycles() const {
  return mTimingGlobalTime(&Board(core_)->timing) / kTicksPerMachineCycle;
}

GbRegisters GbHarness::Registers() const {
  const SM83Core& cpu = *Cpu(core_);
  return {cpu.a, cpu.f.packed, cpu.bc, cpu.de, cpu.hl, cpu.sp, cpu.pc};
}

std::uint8_t GbHarness::Ly() const { return Io(GB_REG_LY); }

int GbHarness::Mode() const { return Io(GB_REG_STAT) & 0x03; }

std::uint8_t GbHarness::Io(std::uint8_t reg) const { return Board(core_)->memory.io[reg]; }

std::vector<std::uint8_t> GbHarness::Memory(std::uint16_t address, std::size_t length,
                                            int bank) const {
  std::vector<std::uint8_t> bytes(length);
  for (std::size_t i = 0; i < length; ++i) {
    bytes[i] = static_cast<std::uint8_t>(
        core_->rawRead8(core_, static_cast<std::uint32_t>(address + i), bank));
  }
  return bytes;
}

bool GbHarness::ColorMode() const { return Board(core_)->model >= GB_MODEL_CGB; }

std::array<std::uint16_t, 32> GbHarness::PaletteWords(int first) const {
  std::array<std::uint16_t, 32> words{};
  for (std::size_t i = 0; i < words.size(); ++i) {
    words[i] = Board(core_)->video.palette[static_cast<std::size_t>(first) + i];
  }
  return words;
}

std::array<std::uint16_t, 32> GbHarness::BgPaletteWords() const { return PaletteWords(0); }

std::array<std::uint16_t, 32> GbHarness::ObjPaletteWords() const {
  return PaletteWords(kObjPaletteFirst);
}

std::array<std::uint8_t, 64> GbHarness::BgPaletteBytes() const { return AsBytes(BgPaletteWords()); }

std::array<std::uint8_t, 64> GbHarness::ObjPaletteBytes() const {
  return AsBytes(ObjPaletteWords());
}

void WritePng(const GbFrame& frame, const std::filesystem::path& path) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(frame.pixels.size() * 3);
  for (std::uint32_t pixel : frame.pixels) {
    rgb.push_back(static_cast<std::uint8_t>(pixel & 0xFF));
    rgb.push_back(static_cast<std::uint8_t>((pixel >> 8) & 0xFF));
    rgb.push_back(static_cast<std::uint8_t>((pixel >> 16) & 0xFF));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = GbFrame::kWidth;
  image.height = GbFrame::kHeight;
  image.format = PNG_FORMAT_RGB;
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    const std::string reason = image.message;
    png_image_free(&image);
    throw std::runtime_error("cannot write " + path.string() + ": " + reason);
  }
}

}  // namespace chromaforger
