// Random input against the whole program: seeded scripts of keys of every kind,
// pointer readings over the whole 16-bit range, button presses and releases,
// colour entries and ROM patches (against in-memory files with faults), with
// the editor's invariants checked before every key and pointer read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/chromaforger.h"
#include "frontends/headless/headless_platform.h"
#include "support/expected_patch.h"
#include "support/memory_files.h"
#include "support/rom_fixtures.h"
#include "support/screen_text.h"
#include "ui/display.h"
#include "ui/patch_rom.h"
#include "ui/readout.h"
#include "ui/screen_rows.h"

namespace chromaforger {
namespace {

using platform::HeadlessPlatform;
using platform::Screen;
using test_support::MemoryFileSystem;
using test_support::PatternRom;
using test_support::TextRow;
using Bytes = std::vector<std::uint8_t>;

constexpr int kScriptLines = 3000;
// Text rows 1-13 hold the grids, the title and the note; rows 22-25 the help line.
// Nothing the program prints after start-up reaches them.
constexpr std::size_t kStaticTopEnd = 13 * 8 * platform::kScreenWidth;
constexpr std::size_t kStaticBottomStart = 21 * 8 * platform::kScreenWidth;

const std::vector<std::string> kRomNames = {"good",   "Good.gb", "short",   "nojump", "tiny", "ro",
                                            "locked", "dir",     "missing", "sub/x",  "data"};
// What L and S meet: palette files good and bad, ROMs, a folder, nothing.
const std::vector<std::string> kPaletteNames = {"greens.gpl", "bad.hex", "saved.pal", "saved.bin",
                                                "good.gb",    "dir.gb",  "missing",   "locked.gb"};

// The files the patches meet: good ROMs long and short, and each kind of bad one.
void AddFiles(MemoryFileSystem& files) {
  files.Add("opcode.dat", test_support::LoaderBytes());
  files.Add("good.gb", PatternRom(0x8000));
  files.Add("short.gb", PatternRom(0x4000, 0x0200));
  Bytes no_jump = PatternRom(0x8000);
  no_jump[0x101] = 0x18;
  files.Add("nojump.gb", no_jump);
  files.Add("tiny.gb", Bytes(0x80, 0xC3));
  files.Add("ro.gb", PatternRom(0x8000));
  files.Entry("ro.gb").writable = false;
  files.Add("locked.gb", PatternRom(0x8000));
  files.Entry("locked.gb").readable = false;
  // Game data where the patch writes: the key after the name answers the question.
  Bytes data = PatternRom(0x8000);
  data[0x7F10] = 0x3E;
  files.Add("data.gb", data);
  files.Add("dir.gb", {});
  files.Entry("dir.gb").directory = true;
  const std::string greens = "GIMP Palette\n15 56 15\n48 98 48\n139 172 15\n";
  files.Add("greens.gpl", Bytes(greens.begin(), greens.end()));
  const std::string bad = "ff0000\n12345\n";
  files.Add("bad.hex", Bytes(bad.begin(), bad.end()));
}

bool InBand(int vertical) { return vertical >= 0 && vertical < kGridBandHeight; }

// Writes a random script that never leaves the program waiting for a kind of
// input the next line does not give: every prompt gets its Enter, every message
// its key, the quit question its N, and a button held over the grids its entry.
class ScriptWriter {
 public:
  explicit ScriptWriter(unsigned seed) : random_(seed) {}

  std::string Write() {
    while (lines_ < kScriptLines) MainLoopStep();
    if (Chance(50)) {
      Line("key Esc");
      Line("type Y");
    }
    return script_.str();
  }

 private:
  void MainLoopStep() {
    const int pick = Uniform(0, 99);
    if (pick < 30) {
      Point();
    } else if (pick < 38) {
      Button(true);
    } else if (pick < 44) {
      Button(false);
    } else if (pick < 80) {
      MainLoopKey();
    } else if (pick < 90) {
      Patch();
    } else if (pick < 96) {
      PaletteFile();
    } else {
      AskToQuit();
    }
  }

  void Point() {
    horizontal_ = Coordinate(640, 180);
    vertical_ = Coordinate(200, 80);
    Line("point " + std::to_string(horizontal_) + " " + std::to_string(vertical_));
    StartEntryIfHeld();
  }

  void Button(bool down) {
    button_down_ = down;
    Line(down ? "press" : "release");
    StartEntryIfHeld();
  }

  // The reading that has the button down over the band starts an entry in the
  // same pass: three values, then the release so that no second entry follows.
  void StartEntryIfHeld() {
    if (!button_down_ || !InBand(vertical_)) return;
    for (int channel = 0; channel < 3; ++channel) {
      for (int keys = Uniform(0, 5); keys > 0; --keys) {
        if (Chance(40)) {
          Line("key Backspace");
        } else if (Chance(60)) {
          Line("type " + std::to_string(Uniform(0, 99)));
        } else {
          Key(false);
        }
      }
      Line("key Enter");
    }
    button_down_ = false;
    Line("release");
  }

  // Any key but P, L, S and Esc, which the main loop would ask more keys for.
  void MainLoopKey() { Key(true); }

  void Key(bool in_main_loop) {
    static constexpr const char* kNamed[] = {
        "Tab", "Backspace", "Up",   "Down",   "Left",   "Right",  "Home",
        "End", "PgUp",      "PgDn", "Ins",    "Del",    "F1",     "F5",
        "F10", "F11",       "F12",  "Ctrl+Z", "Ctrl+Y", "Ctrl+C", "Ctrl+V"};
    const int kind = Uniform(0, 9);
    if (kind < 3) {
      Line(std::string("key ") + kNamed[Uniform(0, std::size(kNamed) - 1)]);
      return;
    }
    char c = 0;
    do {
      // Printable, control and code page 437's upper half; no line end, as that is
      // also Enter, which would end a field before the keys the script gives it.
      c = static_cast<char>(kind < 8 ? Uniform(32, 126) : Uniform(1, 255));
    } while (c == '\n' || c == '\r' ||
             (in_main_loop && std::string_view("PpLlSs\x1b").find(c) != std::string_view::npos));
    Line(std::string("type ") + c);
  }

  // P, a name built from the one the field starts with, Enter, and a key for the
  // message or the answer to the question about game data (which the main loop
  // ignores when the patch applied).
  void Patch() {
    Line(Chance(50) ? "type P" : "type p");
    const int erase = Chance(70) ? Uniform(12, 20) : Uniform(0, 6);
    for (int i = 0; i < erase; ++i) Line("key Backspace");
    if (Chance(75)) {
      Line("type " + kRomNames[Uniform(0, kRomNames.size() - 1)]);
    } else {
      for (int keys = Uniform(0, 30); keys > 0; --keys) {
        if (Chance(70)) {
          Line(std::string("type ") + FileNameChars[Uniform(0, FileNameChars.size() - 1)]);
        } else {
          Key(false);
        }
      }
    }
    Line("key Enter");
    MainLoopKey();
  }

  // L or S, a name, Enter, and a key for the message (which the main loop ignores
  // when the file was used).
  void PaletteFile() {
    Line(std::string("type ") + "LlSs"[Uniform(0, 3)]);
    for (int i = Uniform(0, 20); i > 0; --i) Line("key Backspace");
    Line("type " + kPaletteNames[Uniform(0, kPaletteNames.size() - 1)]);
    Line("key Enter");
    MainLoopKey();
  }

  void AskToQuit() {
    Line("key Esc");
    for (int keys = Uniform(0, 3); keys > 0; --keys) {
      Line(std::string("type ") + "abcxz0 "[Uniform(0, 6)]);
    }
    Line(Chance(50) ? "type N" : "type n");
  }

  // Mostly on the screen, often over the grids, sometimes anywhere a 16-bit
  // register reaches.
  int Coordinate(int screen_extent, int grid_extent) {
    const int kind = Uniform(0, 3);
    if (kind == 0) return Uniform(-32768, 32767);
    if (kind == 1) return Uniform(0, screen_extent - 1);
    return Uniform(0, grid_extent - 1);
  }

  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  int Uniform(int low, std::size_t high) { return Uniform(low, static_cast<int>(high)); }
  bool Chance(int percent) { return Uniform(0, 99) < percent; }

  void Line(const std::string& text) {
    script_ << text << "\n";
    ++lines_;
  }

  std::mt19937 random_;
  std::ostringstream script_;
  int lines_ = 0;
  int horizontal_ = 320;
  int vertical_ = 100;
  bool button_down_ = false;
};

// Thrown out of the program at the first broken invariant.
struct InvariantBroken {
  std::string what;
};

std::string Padded(std::string text) {
  text.resize(platform::kTextColumns, ' ');
  return text;
}

// Every row 14 the readout can show: palettes 0-7 (BG with a space before
// "Color:", SPR without), colours 0-3.
const std::vector<std::string>& ReadoutSelections() {
  static const std::vector<std::string> rows = [] {
    std::vector<std::string> all;
    for (int palette = 0; palette < 8; ++palette) {
      for (int color = 0; color < 4; ++color) {
        for (const char* label : {" Color:", "Color:"}) {
          all.push_back(Padded("Palette:" + FormatNumber(palette) + label + FormatNumber(color)));
        }
      }
    }
    return all;
  }();
  return rows;
}

// The values row of the readout, with each value 0-31.
bool IsValuesRow(const std::string& row) {
  int red = -1;
  int green = -1;
  int blue = -1;
  if (std::sscanf(row.c_str(), "R,G,B: %d , %d , %d", &red, &green, &blue) != 3) return false;
  for (int value : {red, green, blue}) {
    if (value < 0 || value > kMaxChannelValue) return false;
  }
  return row == Padded("R,G,B:" + FormatNumber(red) + "," + FormatNumber(green) + "," +
                       FormatNumber(blue) + "         ");
}

// The table as the palette registers show it: each register holds twice the value.
PaletteTable TableOnScreen(const Screen& screen) {
  PaletteTable table;
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int color = 0; color < kColorsPerPalette; ++color) {
      const platform::Rgb6 shown = screen.PaletteRegister(PaletteAttribute(palette, color));
      table.Set(palette, color, kRed, static_cast<std::int16_t>(shown.red / 2));
      table.Set(palette, color, kGreen, static_cast<std::int16_t>(shown.green / 2));
      table.Set(palette, color, kBlue, static_cast<std::int16_t>(shown.blue / 2));
    }
  }
  return table;
}

// Checks the program between its steps, and switches write faults on and off.
class Watcher {
 public:
  Watcher(MemoryFileSystem& files, unsigned seed) : files_(files), random_(seed) {
    for (const char* name : {"opcode.dat", "good.gb", "short.gb", "nojump.gb", "tiny.gb", "ro.gb",
                             "locked.gb", "data.gb"}) {
      kept_[name] = files_.Bytes(name);
    }
  }

  void AtKeyRead(const platform::Platform& platform) {
    ++reads_;
    CheckEveryStep(platform);
  }

  // The pointer is read only in the main loop, between the steps of a pass.
  void AtPointerRead(const platform::Platform& platform) {
    ++reads_;
    CheckEveryStep(platform);
    const Screen& screen = platform.screen();
    if (screen.TextColor() != kColorWhite) {
      Fail("text colour " + std::to_string(screen.TextColor()) + " in the main loop");
    }
    if (files_.open_files != 0) Fail("a file left open");
    const std::string status = TextRow(screen, kStatusRow);
    if (!status.starts_with("Click a color to edit it")) Fail("status line \"" + status + "\"");
    CheckFiles(screen);
    ArmFaults();
  }

  int reads() const { return reads_; }
  int patches_applied() const { return patches_applied_; }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw InvariantBroken{what + " at read " + std::to_string(reads_)};
  }

  void CheckEveryStep(const platform::Platform& platform) {
    const Screen& screen = platform.screen();
    if (!platform.in_graphics_mode()) Fail("left the graphics mode");
    if (files_.open_files > 1) Fail("more than one file open");
    CheckPaletteRegisters(screen);
    CheckStaticAreas(screen);
    CheckReadout(screen);
  }

  // Every palette value is 0-31, so every register component is even and at most 62.
  void CheckPaletteRegisters(const Screen& screen) const {
    constexpr int kEnd = kFirstPaletteAttribute + kPaletteCount * kColorsPerPalette;
    for (int attribute = kFirstPaletteAttribute; attribute < kEnd; ++attribute) {
      const platform::Rgb6 rgb = screen.PaletteRegister(attribute);
      for (int component : {rgb.red, rgb.green, rgb.blue}) {
        if (component % 2 != 0 || component > 2 * kMaxChannelValue) {
          Fail("register " + std::to_string(attribute) + " holds " + std::to_string(component));
        }
      }
    }
  }

  void CheckStaticAreas(const Screen& screen) {
    const auto& pixels = screen.pixels();
    if (editor_.empty()) editor_.assign(pixels.begin(), pixels.end());
    if (std::memcmp(pixels.data(), editor_.data(), kStaticTopEnd) != 0) {
      Fail("the grids, title or note changed");
    }
    if (std::memcmp(pixels.data() + kStaticBottomStart, editor_.data() + kStaticBottomStart,
                    pixels.size() - kStaticBottomStart) != 0) {
      Fail("the help line changed");
    }
  }

  // Once shown, the readout names a palette and colour of the grids and values 0-31.
  void CheckReadout(const Screen& screen) const {
    const std::string selection = TextRow(screen, kReadoutRow);
    const std::string values = TextRow(screen, kReadoutRow + 1);
    if (selection == Padded("") && values == Padded("")) return;
    const auto& valid = ReadoutSelections();
    if (std::find(valid.begin(), valid.end(), selection) == valid.end()) {
      Fail("readout \"" + selection + "\"");
    }
    if (!IsValuesRow(values)) Fail("readout \"" + values + "\"");
  }

  // Each file is as it was, or, right after a patch, patched whole with the
  // palettes on screen; nothing else.
  void CheckFiles(const Screen& screen) {
    if (files_.opens == last_opens_) return;
    last_opens_ = files_.opens;
    for (auto& [name, kept] : kept_) {
      const Bytes& now = files_.Bytes(name);
      if (now == kept) continue;
      if (name == "opcode.dat") Fail("opcode.dat changed");
      const Bytes block = test_support::ExpectedPaletteBlock(TableOnScreen(screen));
      if (now != test_support::ExpectedPatch(kept, test_support::LoaderBytes(), block)) {
        Fail(name + " is neither as it was nor patched whole");
      }
      kept = now;
      ++patches_applied_;
    }
  }

  // Now and then the next patch meets a failing write or a full disk.
  void ArmFaults() {
    if (std::uniform_int_distribution<int>(0, 9)(random_) != 0) return;
    files_.failing_write.reset();
    files_.size_limit.reset();
    const int kind = std::uniform_int_distribution<int>(0, 2)(random_);
    if (kind == 0) {
      files_.failing_write = files_.writes + std::uniform_int_distribution<int>(1, 9)(random_);
    }
    if (kind == 1) files_.size_limit = 0x6000;
  }

  MemoryFileSystem& files_;
  std::mt19937 random_;
  std::map<std::string, Bytes> kept_;
  std::vector<std::uint8_t> editor_;
  int last_opens_ = -1;
  int reads_ = 0;
  int patches_applied_ = 0;
};

std::vector<platform::ScriptEvent> Parse(const std::string& script) {
  std::istringstream input(script);
  auto parsed = platform::ParseScript(input);
  if (const auto* error = std::get_if<platform::ScriptError>(&parsed)) {
    throw std::invalid_argument("line " + std::to_string(error->line) + ": " + error->message);
  }
  return std::get<0>(std::move(parsed));
}

class InputFuzzTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(InputFuzzTest, NoInputBreaksTheEditorOrItsFiles) {
  const unsigned seed = GetParam();
  MemoryFileSystem files;
  AddFiles(files);
  Watcher watcher(files, seed);
  std::ostringstream console;
  HeadlessPlatform platform(files, Parse(ScriptWriter(seed).Write()), console);
  platform.on_key_read = [&] { watcher.AtKeyRead(platform); };
  platform.on_pointer_read = [&] { watcher.AtPointerRead(platform); };
  try {
    // A script that ends with Esc and Y ends the program; any other runs out.
    EXPECT_EQ(RunChromaforger(platform), 0);
    EXPECT_EQ(platform.exit_code(), 0);
  } catch (const platform::ScriptFinished&) {
  } catch (const platform::ScriptStalled& stalled) {
    FAIL() << "seed " << seed << ": the script stalled at line " << stalled.line;
  } catch (const InvariantBroken& broken) {
    FAIL() << "seed " << seed << ": " << broken.what;
  }
  // The whole script was read, and patches met good ROMs too.
  EXPECT_GT(watcher.reads(), kScriptLines);
  EXPECT_GT(watcher.patches_applied(), 0);
  EXPECT_EQ(files.open_files, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, InputFuzzTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

}  // namespace
}  // namespace chromaforger
