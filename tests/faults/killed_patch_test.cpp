// The program killed at any moment of a patch, as by SIGKILL or a power loss of
// the process: the whole program runs in a child process on the real file layer,
// through a shim that counts the calls that change a file and kills the child at
// the n-th, for n = 1, 2, ... until a patch completes. After every kill the game
// must still start: the ROM is the original, fully patched, or holds its original
// header and entry with only the area behind the game changed; and a plain retry
// then patches it as if nothing had happened.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "faults/awkward_roms.h"
#include "platform/files.h"
#include "rom_image/rom_image.h"
#include "rom_image/shades.h"
#include "support/expected_patch.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/shades_patch.h"
#include "support/unprivileged.h"

namespace chromaforger {
namespace {

using test_support::kEraseAll;
using test_support::LoaderBytes;
using Bytes = std::vector<std::uint8_t>;

constexpr int kKilled = 128 + SIGKILL;
// More calls than a patch makes: a patch that has not completed by then is a failure.
constexpr int kMostCalls = 12;
constexpr int kNeverKilled = 0;

// Counts writes, resizes and flushes over all files, and kills the process
// right before the call numbered `kill_at` would run.
class KillSwitch {
 public:
  explicit KillSwitch(int kill_at) : kill_at_(kill_at) {}
  void Count() {
    if (++calls_ == kill_at_) std::raise(SIGKILL);
  }

 private:
  int kill_at_;
  int calls_ = 0;
};

class KillingFile final : public platform::File {
 public:
  KillingFile(std::unique_ptr<platform::File> file, KillSwitch& kill_switch)
      : file_(std::move(file)), kill_switch_(kill_switch) {}

  bool writable() const override { return file_->writable(); }
  bool SetPosition(std::uint64_t offset) override { return file_->SetPosition(offset); }
  bool Read(std::span<std::uint8_t> bytes) override { return file_->Read(bytes); }
  std::optional<std::uint64_t> Size() override { return file_->Size(); }
  bool Write(std::span<const std::uint8_t> bytes) override {
    kill_switch_.Count();
    return file_->Write(bytes);
  }
  bool Resize(std::uint64_t length) override {
    kill_switch_.Count();
    return file_->Resize(length);
  }
  bool Flush() override {
    kill_switch_.Count();
    return file_->Flush();
  }
  bool LockExclusive(std::chrono::milliseconds patience) override {
    return file_->LockExclusive(patience);
  }

 private:
  std::unique_ptr<platform::File> file_;
  KillSwitch& kill_switch_;
};

class KillingFileSystem final : public platform::FileSystem {
 public:
  explicit KillingFileSystem(int kill_at) : kill_switch_(kill_at) {}
  std::unique_ptr<platform::File> OpenForInput(std::string_view name) override {
    return Wrap(host_.OpenForInput(name));
  }
  std::unique_ptr<platform::File> OpenForUpdate(std::string_view name) override {
    return Wrap(host_.OpenForUpdate(name));
  }
  bool ReplaceWhole(std::string_view name, std::span<const std::uint8_t> bytes) override {
    return host_.ReplaceWhole(name, bytes);
  }
  bool HasEntry(std::string_view name) override { return host_.HasEntry(name); }

 private:
  std::unique_ptr<platform::File> Wrap(std::unique_ptr<platform::File> file) {
    if (!file) return nullptr;
    return std::make_unique<KillingFile>(std::move(file), kill_switch_);
  }

  platform::HostFileSystem host_;
  KillSwitch kill_switch_;
};

// Whether the game starts as before: the length is the old one (or, for a short
// ROM, the lengthened one) and every byte outside the area behind the game, the
// header and entry among them, is the original's (0x00 where it was lengthened).
bool StartsAsBefore(const Bytes& after, const Bytes& original) {
  if (after.size() != original.size() &&
      after.size() != std::max(original.size(), kPatchedAreaEnd)) {
    return false;
  }
  for (std::size_t at = 0; at < after.size(); ++at) {
    if (at >= kPaletteBlockOffset && at < kPatchedAreaEnd) continue;
    if (after[at] != (at < original.size() ? original[at] : 0x00)) return false;
  }
  return true;
}

// Whether a ROM that ends inside the area was lengthened and nothing more: its
// filler then runs into the 0x00 of the lengthening, which reads as game data,
// so a retry asks before it patches.
bool OnlyLengthenedInsideTheArea(const Bytes& after, const Bytes& original) {
  return original.size() > kPaletteBlockOffset && original.size() < kPatchedAreaEnd &&
         after.size() == kPatchedAreaEnd &&
         std::equal(original.begin(), original.end(), after.begin());
}

// The whole program in the child: P, the ROM's name, and the key after it.
int PatchInChild(const std::filesystem::path& folder, const std::string& key, int kill_at,
                 bool shades) {
  return test_support::RunInChild([&] {
    if (::chdir(folder.c_str()) != 0) return 126;
    KillingFileSystem files(kill_at);
    StartOptions options;
    options.shades = shades;
    const test_support::ProgramRun run(files, test_support::PatchScript("rom", kEraseAll) + key, {},
                                       options);
    return run.ending() == test_support::Ending::kScriptFinished ? 0 : 1;
  });
}

// Kills the patch of `original` at each call in turn until one patch completes;
// after each kill a plain retry must take what the killed patch wrote for its own
// and patch. `key` follows the ROM's name.
void KillAtEveryCall(const std::filesystem::path& folder, const std::string& key,
                     const Bytes& original, const Bytes& patched, bool shades) {
  const std::filesystem::path rom = folder / "rom.gb";
  int kill_at = 1;
  for (; kill_at <= kMostCalls; ++kill_at) {
    test_support::WriteFileBytes(rom, original);
    const int result = PatchInChild(folder, key, kill_at, shades);
    const Bytes after = test_support::ReadFileBytes(rom);
    if (result == 0) {
      EXPECT_EQ(after, patched) << "the patch that ran to its end";
      break;
    }
    ASSERT_EQ(result, kKilled) << "killed at call " << kill_at;
    EXPECT_TRUE(after == original || after == patched || StartsAsBefore(after, original))
        << "killed at call " << kill_at;
    if (OnlyLengthenedInsideTheArea(after, original)) continue;
    EXPECT_EQ(PatchInChild(folder, key, kNeverKilled, shades), 0) << "killed at call " << kill_at;
    EXPECT_EQ(test_support::ReadFileBytes(rom), patched) << "retry after call " << kill_at;
  }
  EXPECT_LE(kill_at, kMostCalls) << "the patch never completed";
}

// The case's ROM with the shades hook's way in: a jump at 0x0040 and a run of
// filler in bank 0 (past the end of a short ROM, the 0x00 it is lengthened with).
Bytes RoomyRomOf(const test_support::LengthCase& c) {
  Bytes rom = test_support::RomOf(c);
  for (std::size_t at = 0x3000; at < std::min<std::size_t>(rom.size(), 0x3200); ++at)
    rom[at] = 0xFF;
  const std::uint8_t vector[] = {0xC3, 0x00, 0x20};
  for (std::size_t i = 0; i < 3 && 0x40 + i < rom.size(); ++i) rom[0x40 + i] = vector[i];
  return rom;
}

Bytes ShadesPatched(Bytes rom, bool shades) {
  return test_support::ProgramPatched(std::move(rom), LoaderBytes(), DefaultPaletteTable(), shades);
}

TEST(KilledPatchTest, KilledAtAnyMomentOfAShadesPatchOrOfOneThatTakesItOutTheGameStillStarts) {
  const test_support::SharedTempDir folder;
  test_support::WriteFileBytes(folder.path() / "opcode.dat", LoaderBytes());
  for (const test_support::LengthCase& c : test_support::AwkwardLengths()) {
    if (!c.jump) continue;
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " entry " << c.entry);
    const Bytes original = RoomyRomOf(c);
    const Bytes shaded = ShadesPatched(original, true);
    ASSERT_TRUE(HasShades(shaded));
    KillAtEveryCall(folder.path(), test_support::KeyAfterName(c), original, shaded, true);
    KillAtEveryCall(folder.path(), "type x\n", shaded, ShadesPatched(shaded, false), false);
  }
}

TEST(KilledPatchTest, KilledAtAnyWriteResizeOrFlushTheGameStillStarts) {
  const test_support::SharedTempDir folder;
  test_support::WriteFileBytes(folder.path() / "opcode.dat", LoaderBytes());
  for (const test_support::LengthCase& c : test_support::AwkwardLengths()) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " entry " << c.entry);
    const Bytes original = test_support::RomOf(c);
    const Bytes patched = c.jump ? test_support::ExpectedPatch(original, LoaderBytes()) : original;
    KillAtEveryCall(folder.path(), test_support::KeyAfterName(c), original, patched, false);
  }
}

}  // namespace
}  // namespace chromaforger
