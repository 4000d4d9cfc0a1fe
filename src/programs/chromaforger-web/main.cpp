// chromaforger in a web page. The working folder is the page's, at /work in
// Emscripten's file system, kept in IndexedDB: with ASYNCIFY a file's flush
// returns once IndexedDB holds the folder, so a patch completes only when stored.
// The page passes --shades when its "Follow the game's shades" box is ticked (and
// calls SetShades when it changes), and the ROM its Open or its address names,
// which starts the editor as the desktop's command line does while the page shows
// the game running beside it, fed the palettes; what there is to say about it goes
// to the page's console. (C++ streams would double the module's size.)
#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/chromaforger.h"
#include "app/command_line.h"
#include "frontends/web/page_calls.h"
#include "frontends/web/web_platform.h"
#include "patch_file/patch_file.h"
#include "platform/files.h"
#include "rom_image/palette_memory.h"
#include "rom_image/preview_copy.h"
#include "rom_image/rom_image.h"
#include "rom_image/shades.h"

namespace {

namespace page = chromaforger::platform::page;

void FeedPreview(const chromaforger::PaletteTable& table) {
  const chromaforger::PaletteMemory memory = chromaforger::LoadedPalettes(table);
  std::array<std::uint8_t, 2 * chromaforger::kPaletteMemoryBytes> bytes{};
  std::copy(memory.bg.begin(), memory.bg.end(), bytes.begin());
  std::copy(memory.obj.begin(), memory.obj.end(), bytes.begin() + memory.bg.size());
  page::PalettesChanged(bytes,
                        chromaforger::ShadesColorsOf(chromaforger::BuildPaletteBlock(table)));
}

// The start with the ROM `path`, or the exit code after its message.
std::variant<chromaforger::StartOptions, int> StartWith(chromaforger::platform::Platform& platform,
                                                        const std::string& path) {
  const std::string program = std::string(chromaforger::kEditorUsage.name) + ": ";
  auto start = chromaforger::StartWithRom(path);
  if (const auto* error = std::get_if<std::string>(&start)) {
    platform.PrintLine(program + *error);
    return chromaforger::kCommandLineExit;
  }
  auto& rom_start = std::get<chromaforger::RomStart>(start);
  for (const std::string& note : rom_start.notes) platform.PrintLine(program + note);
  return std::move(rom_start.options);
}

using Bytes = std::vector<std::uint8_t>;

// The scratch files of a patch file and of the preview's copy, in memory outside the
// working folder.
constexpr const char* kPatchOriginal = "/tmp/patch-original";
constexpr const char* kPatchTarget = "/tmp/patch-target";
constexpr const char* kPatchOut = "/tmp/patch-out";
constexpr const char* kPreviewRom = "/tmp/preview-rom";
constexpr const char* kPreviewCopy = "/tmp/preview-copy";

std::optional<Bytes> ReadWhole(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return std::nullopt;
  Bytes bytes;
  std::array<std::uint8_t, 64 * 1024> chunk{};
  for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) {
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
  }
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read ? std::optional(std::move(bytes)) : std::nullopt;
}

bool WriteWhole(const char* path, const Bytes& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

// The page's "Download as IPS" and "Download as BPS": writes kPatchOut, the patch
// (`format` 0 IPS, 1 BPS) from kPatchOriginal to kPatchTarget, which the page
// put there. Gives 0 when written, 1 when IPS cannot reach the patched ROM's
// end, 2 when a file cannot be read or written. The page calls it while the
// program waits for a key, so it takes no strings, which would need the
// runtime's help, and touches nothing that suspends.
extern "C" EMSCRIPTEN_KEEPALIVE int WritePatchFile(int format) {
  const auto source = ReadWhole(kPatchOriginal);
  const auto target = ReadWhole(kPatchTarget);
  if (!source || !target) return 2;
  std::optional<Bytes> patch = format == 0 ? chromaforger::WriteIps(*source, *target)
                                           : chromaforger::WriteBps(*source, *target);
  if (!patch) return 1;
  return WriteWhole(kPatchOut, *patch) ? 0 : 2;
}

// The live preview's ROM: writes kPreviewCopy, the copy of the ROM in kPreviewRom that
// the game runs, the desktop preview's (rom_image/preview_copy.h), with the shades hook
// when `shades` is not 0 and the shades patch would take the ROM. The hook holds the
// default colours there: the page puts the editor's in, at the offset this gives; -1
// for a copy without the hook, -2 when a file cannot be read or written. Called as
// WritePatchFile is.
extern "C" EMSCRIPTEN_KEEPALIVE int WritePreviewCopy(int shades) {
  const auto rom = ReadWhole(kPreviewRom);
  if (!rom) return -2;
  const Bytes copy =
      chromaforger::PreviewCopy(*rom, chromaforger::DefaultPaletteTable(), shades != 0);
  if (!WriteWhole(kPreviewCopy, copy)) return -2;
  const auto colors = chromaforger::ShadesColorsOffset(copy);
  return colors ? static_cast<int>(*colors) : -1;
}

namespace {
// Whether P makes the shades patch: the page's box, as it was at the start or as
// SetShades last set it.
bool follow_shades = false;
}  // namespace

// The page's box changed while the editor runs.
extern "C" EMSCRIPTEN_KEEPALIVE void SetShades(int on) { follow_shades = on != 0; }

// Where the hook keeps the shades of its last rewrite, as a place in the Color's 32 KiB
// of WRAM (bank n at n * 0x1000): the page makes the hook rewrite the palettes at the
// next VBlank after their colours change, as the desktop preview does.
extern "C" EMSCRIPTEN_KEEPALIVE int ShadesLastValues() {
  constexpr int kBankSize = 0x1000;
  return chromaforger::kShadesLastBank * kBankSize +
         (chromaforger::kShadesLastValues & (kBankSize - 1));
}

int main(int argc, char** argv) {
  chromaforger::platform::HostFileSystem files;
  chromaforger::platform::WebPlatform platform(files);
  bool shades = false;
  std::optional<std::string> rom;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--shades") {
      shades = true;
    } else {
      rom = argv[i];
    }
  }
  auto start = rom ? StartWith(platform, *rom) : chromaforger::StartOptions{};
  if (const int* exit_code = std::get_if<int>(&start)) {
    platform.EndProgram(*exit_code);
    return *exit_code;
  }
  auto& options = std::get<chromaforger::StartOptions>(start);
  options.shades = options.shades || shades;
  follow_shades = options.shades;
  options.shades_choice = [] { return follow_shades; };
  if (!options.rom_path.empty()) {
    page::OpenPreview(std::filesystem::path(options.rom_path).filename().string(),
                      options.rom_bytes, options.shades);
  }
  // The page feeds a preview it opens later, too: it is told the palettes from the start.
  options.on_palette_change = FeedPreview;
  return chromaforger::RunChromaforger(platform, options);
}
