// The editor's keys beside the written ones, run through the whole program: L and
// S with palette files, Ctrl+Z and Ctrl+Y, Ctrl+C and Ctrl+V.
#include <gtest/gtest.h>

#include "palette/palette_formats.h"
#include "support/expected_patch.h"
#include "support/memory_files.h"
#include "support/palette_fixtures.h"
#include "support/program_run.h"

namespace chromaforger {
namespace {

using test_support::Bytes;
using test_support::EditColorScript;
using test_support::LoaderBytes;
using test_support::MemoryFileSystem;
using test_support::ProgramRun;

// The pointer over a cell of palette `palette` (0-7 BG, 8-15 SPR), colour 1.
std::string PointAt(int palette) {
  // The SPR cells start 44 columns to the right of the BG cells. The pointer's x is twice the
  // column and its rows are 10 apart, so palette 9 gives left = 59 and the line "point 118 15".
  const int left = (palette < 8 ? 0 : 44) + 15;
  return "point " + std::to_string(2 * left) + " " + std::to_string(10 * (palette % 8) + 5) + "\n";
}

// L or S, the field emptied of what it held, a name typed and Enter.
std::string NameScript(char key, const std::string& name) {
  std::string script = std::string("type ") + key + "\n";
  // The field keeps the last name used, so without the Backspaces the new name would be added to
  // the old one.
  for (int i = 0; i < test_support::kEraseAll; ++i) script += "key Backspace\n";
  return script + "type " + name + "\nkey Enter\n";
}

// Rows 19 to 21, where an error's detail runs.
std::string Detail(const ProgramRun& run) {
  std::string detail;
  // The rows are joined with nothing between them, so a message that runs on to the next row
  // compares as one string.
  for (int row = 19; row <= 21; ++row) detail += run.Row(row);
  return detail;
}

// Bytes is already the name of a type from test_support in this file.
std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// The table is taken by value, so the caller's own table stays unchanged and can serve as the
// state before the edit.
PaletteTable With(PaletteTable table, int palette, int color, const ColorValues& values) {
  table.SetColor(palette, color, values);
  return table;
}

// GoogleTest builds a new fixture for each test, so files written by one test aren't seen by
// another. Within a test the files last from one Run to the next, while the editor starts afresh
// each time.
class PaletteKeysTest : public ::testing::Test {
 protected:
  PaletteKeysTest() {
    files_.Add("opcode.dat", LoaderBytes());
    files_.Add("greens.gpl",
               BytesOf("GIMP Palette\nName: greens\n15 56 15\n48 98 48\n139 172 15\n"));
    // The good colour before the bad line matters: a loader that applied colours as it read them
    // would change the table before it met the error.
    files_.Add("bad.gpl", BytesOf("GIMP Palette\n0 0 0\n0 0 256 Too blue\n"));
  }

  // Runs the script; `tables` gets every table the preview was told of after the start.
  ProgramRun Run(const std::string& script) {
    // Only the latest run's tables are kept, so they have to be checked before the next Run.
    tables_.clear();
    StartOptions options;
    options.on_palette_change = [this](const PaletteTable& table) { tables_.push_back(table); };
    ProgramRun run(files_, script, {}, options);
    // The first call reports the table the editor starts with and isn't a change. The erase relies
    // on that call having been made, since tables_ must not be empty here.
    tables_.erase(tables_.begin());
    return run;
  }

  // The table the editor holds at the end, as the preview was last told.
  PaletteTable LastTable() const {
    // No call after the start means nothing changed, and the editor starts with the defaults.
    return tables_.empty() ? DefaultPaletteTable() : tables_.back();
  }

  // Every row of the screen's text, to compare with a run that did not use the keys.
  static std::vector<std::string> Rows(const ProgramRun& run) {
    // Only text is compared. A change that shows in colour alone has to be checked separately,
    // through the tables or the palette registers.
    std::vector<std::string> rows;
    for (int row = 1; row <= 25; ++row) rows.push_back(run.Row(row));
    return rows;
  }

  MemoryFileSystem files_;
  std::vector<PaletteTable> tables_;
};

// The colours of greens.gpl rounded to five bits: 56 * 31 / 255 is 6.8, so green becomes 7, and 15
// becomes 2. The file has three colours, so the other 61 stay at their defaults.
const PaletteTable kGreens = [] {
  PaletteTable table = DefaultPaletteTable();
  table.SetColor(0, 0, {2, 7, 2});
  table.SetColor(0, 1, {6, 12, 6});
  table.SetColor(0, 2, {17, 21, 2});
  return table;
}();

TEST_F(PaletteKeysTest, LoadTakesEveryPaletteAndLeavesTheScreenAsItWas) {
  const ProgramRun plain = Run("");
  ProgramRun run = Run(NameScript('l', "greens.gpl"));
  EXPECT_EQ(LastTable(), kGreens);
  // A load is reported once as a whole, not once for each colour.
  EXPECT_EQ(tables_.size(), 1U);
  EXPECT_EQ(Rows(run), Rows(plain));
  EXPECT_EQ(run.screen().TextColor(), 15);
  // The cells show the loaded colours.
  EXPECT_EQ(run.screen().PaletteRegister(191), (platform::Rgb6{4, 14, 4}));
  EXPECT_EQ(files_.open_files, 0);
}

TEST_F(PaletteKeysTest, TheNameIsTypedWithItsOwnPromptAndKeptForTheNextTime) {
  // Nothing is erased first, so this also shows that the field is empty the first time it opens.
  EXPECT_EQ(Run("type l\ntype gree\n").Row(19).substr(0, 20), "Load palettes: gree_");
  // L and S share one remembered name: the one typed for loading is offered for saving.
  EXPECT_EQ(Run(NameScript('l', "greens.gpl") + "type s\n").Row(19).substr(0, 26),
            "Save palettes: greens.gpl_");
  // No .GB is added and the case is kept: the ROM name field's text stays its own.
  EXPECT_EQ(Run(NameScript('l', "greens.gpl") + "type p\n").Row(19).substr(0, 13), "GB Rom: *.GB_");
}

TEST_F(PaletteKeysTest, AFileThatCannotBeUsedShowsItsErrorAndChangesNothing) {
  files_.Add("game.gb", test_support::MakeRom(0x8000, 0x0150));
  files_.Add("tiny.bin", {1, 2, 3});
  files_.Add("long.hex", BytesOf(std::string(100, '0') + "\n"));
  struct Case {
    std::string name;
    std::string detail;
  };
  // Each detail is the full text expected, with the key prompt at its end. A message too long for
  // the three rows is cut with "..." so that the prompt still fits.
  const Case cases[] = {
      {"bad.gpl",
       "bad.gpl:3: \"0 0 256 Too blue\" is not a colour: red, green and blue 0 to 255, then a "
       "name  (Press any key)"},
      {"none.pal", "File doesn't exist  (Press any key)"},
      // The word cut after 40 characters, the message to the three rows the ROM name
      // field reaches.
      {"long.hex", "long.hex:1: \"" + std::string(40, '0') +
                       "...\" begins no palette file: expected \"JASC-PAL...  (Press any key)"},
      {"tiny.bin",
       "tiny.bin: 3 bytes: neither colour words (8-128 bytes) nor an Adobe colour table (768 or "
       "772)  (Press any key)"},
      {"game.gb",
       "game.gb: 32768 bytes: neither colour words (8-128 bytes) nor an Adobe colour table (768 "
       "or 772)  (Press any key)"},
  };
  const ProgramRun plain = Run("");
  for (const Case& c : cases) {
    ProgramRun run = Run(NameScript('l', c.name));
    // A row is 40 characters wide: "Error:" and 34 spaces.
    EXPECT_EQ(run.Row(17), "Error:" + std::string(34, ' ')) << c.name;
    EXPECT_EQ(run.RowColors(17)[0], 4);
    const std::string detail = Detail(run);
    EXPECT_EQ(detail.substr(0, c.detail.size()), c.detail) << c.name;
    // Past the expected text there may be only spaces, so leftovers of an earlier prompt or a
    // longer message are caught.
    EXPECT_EQ(detail.find_first_not_of(' ', c.detail.size()), std::string::npos) << c.name;
    EXPECT_EQ(run.Row(23), plain.Row(23));
    // Any key takes the message away; the palettes are as they were.
    ProgramRun after = Run(NameScript('l', c.name) + "type x\n");
    EXPECT_EQ(Rows(after), Rows(plain)) << c.name;
    // Run cleared the tables before the second script, so this covers both the failed load and the
    // key that dismissed its message.
    EXPECT_TRUE(tables_.empty()) << c.name;
  }
}

TEST_F(PaletteKeysTest, LoadReadsThePalettesOfAPatchedRomBack) {
  // The same ROM without the patch is refused as no palette file in the test above; here the
  // palette block in it is what makes it loadable.
  const PaletteTable colours = test_support::ColorTable(300);
  files_.Add("colours.gb",
             test_support::ExpectedPatch(test_support::MakeRom(0x8000, 0x0150), LoaderBytes(),
                                         test_support::ExpectedPaletteBlock(colours)));
  Run(NameScript('l', "colours.gb"));
  EXPECT_EQ(LastTable(), colours);
}

TEST_F(PaletteKeysTest, NoNameTypedDoesNothing) {
  const ProgramRun plain = Run("");
  ProgramRun run = Run(NameScript('l', "") + NameScript('s', ""));
  EXPECT_EQ(Rows(run), Rows(plain));
  EXPECT_TRUE(tables_.empty());
  // The names come back in capitals although they were added in small letters. An unchanged list
  // shows that Enter on an empty field created no file.
  EXPECT_EQ(files_.Names(), (std::vector<std::string>{"BAD.GPL", "GREENS.GPL", "OPCODE.DAT"}));
}

TEST_F(PaletteKeysTest, SaveWritesTheFormTheExtensionNames) {
  // Palette 9 is an SPR palette, and its edited colour differs from the defaults, so a save that
  // wrote the starting table would fail.
  const std::string edit = EditColorScript(9, 2, 31, 8, 0);
  const PaletteTable edited = With(DefaultPaletteTable(), 9, 2, {31, 8, 0});
  const std::pair<std::string, PaletteFormat> cases[] = {
      {"out.gpl", PaletteFormat::kGimp},       {"OUT.PAL", PaletteFormat::kJasc},
      {"out.hex", PaletteFormat::kHex},        {"out.act", PaletteFormat::kAdobe},
      {"out.bin", PaletteFormat::kColorWords}, {"palettes", PaletteFormat::kOwn},
  };
  const ProgramRun plain = Run(edit);
  for (const auto& [name, format] : cases) {
    ProgramRun run = Run(edit + NameScript('s', name));
    EXPECT_EQ(files_.Bytes(name), WritePalettes(edited, format)) << name;
    EXPECT_EQ(Rows(run), Rows(plain)) << name;
  }
  // A file of palettes is replaced whole.
  Run(NameScript('s', "greens.gpl"));
  // This run made no edit, so the 64 default colours must have replaced the three greens
  // completely.
  EXPECT_EQ(files_.Bytes("greens.gpl"), WritePalettes(DefaultPaletteTable(), PaletteFormat::kGimp));
}

TEST_F(PaletteKeysTest, ASaveThatCannotBeWrittenLeavesEveryFileAsItWas) {
  files_.Add("game.gb", test_support::MakeRom(0x8000, 0x0150));
  // Comparing the names afterwards also catches a partly written new.hex or a temporary file left
  // behind.
  const std::vector<std::string> names = files_.Names();
  const Bytes greens = files_.Bytes("greens.gpl");
  struct Case {
    std::string what;
    std::string name;
    std::function<void(MemoryFileSystem&)> fault;
    std::string detail;
  };
  // The first three cases fail while writing. In the last two the existing file is the obstacle:
  // one that doesn't read as palettes, or can't be read, is not overwritten. The limit of 100
  // bytes is too small for either form, since the hex form alone takes 64 * 7 = 448.
  const Case cases[] = {
      {"a full disk", "greens.gpl", [](MemoryFileSystem& f) { f.size_limit = 100; },
       "File can't be written  (Press any key)"},
      {"a full disk, a new file", "new.hex", [](MemoryFileSystem& f) { f.size_limit = 100; },
       "File can't be written  (Press any key)"},
      {"a failing write", "greens.gpl", [](MemoryFileSystem& f) { f.failing_write = 1; },
       "File can't be written  (Press any key)"},
      {"a ROM", "game.gb", [](MemoryFileSystem&) {},
       "File isn't palettes: kept as it is  (Press any key)"},
      {"palettes that cannot be read", "greens.gpl",
       [](MemoryFileSystem& f) { f.Entry("greens.gpl").readable = false; },
       "File isn't palettes: kept as it is  (Press any key)"},
  };
  for (const Case& c : cases) {
    c.fault(files_);
    ProgramRun run = Run(NameScript('s', c.name));
    EXPECT_EQ(run.Row(17), "Error:" + std::string(34, ' ')) << c.what;
    EXPECT_EQ(Detail(run).substr(0, c.detail.size()), c.detail) << c.what;
    EXPECT_EQ(files_.Names(), names) << c.what;
    EXPECT_EQ(files_.Bytes("greens.gpl"), greens) << c.what;
    // The cases share files_, so the faults are lifted and the write count set back before the
    // next one; otherwise a fault would carry over.
    files_.size_limit.reset();
    files_.failing_write.reset();
    files_.Entry("greens.gpl").readable = true;
    files_.writes = 0;
  }
}

TEST_F(PaletteKeysTest, UndoAndRedoGoOverEntriesLoadsAndPastes) {
  const PaletteTable first = With(DefaultPaletteTable(), 0, 1, {1, 2, 3});
  const PaletteTable loaded = kGreens;
  PaletteTable pasted = loaded;
  pasted.SetPalette(12, loaded.GetPalette(0));
  // Three steps: an entry, a load and a paste. The three numbers typed for one colour count as a
  // single step, so three Ctrl+Z lead back to the defaults.
  const std::string steps = EditColorScript(0, 1, 1, 2, 3) + NameScript('l', "greens.gpl") +
                            PointAt(0) + "key Ctrl+C\n" + PointAt(12) + "key Ctrl+V\n";
  const std::pair<std::string, PaletteTable> cases[] = {
      {"", pasted},
      {"key Ctrl+Z\n", loaded},
      {"key Ctrl+Z Ctrl+Z\n", first},
      {"key Ctrl+Z Ctrl+Z Ctrl+Z\n", DefaultPaletteTable()},
      // Nothing more to take back, then everything done again.
      {"key Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Y\n", first},
      {"key Ctrl+Z Ctrl+Z Ctrl+Z Ctrl+Y Ctrl+Y Ctrl+Y Ctrl+Y\n", pasted},
      // A new change drops what could be done again.
      {"key Ctrl+Z Ctrl+Z\n" + EditColorScript(15, 3, 4, 5, 6) + "key Ctrl+Y\n",
       With(first, 15, 3, {4, 5, 6})},
  };
  for (const auto& [keys, expected] : cases) {
    // Every case replays all the steps in a new run, so no undo history is carried between cases.
    Run(steps + keys);
    EXPECT_EQ(LastTable(), expected) << keys;
  }
}

TEST_F(PaletteKeysTest, AnEntryThatChangedNothingIsNoStep) {
  // The second entry types the values the colour had.
  Run(EditColorScript(3, 0, 9, 9, 9) + EditColorScript(3, 0, 9, 9, 9) + "key Ctrl+Z\n");
  // Had the second entry been recorded, the one Ctrl+Z would only have gone back to the first,
  // leaving 9, 9, 9 in place.
  EXPECT_EQ(LastTable(), DefaultPaletteTable());
}

TEST_F(PaletteKeysTest, UndoReachesBackOverAHundredEntries) {
  std::string script;
  // Every entry must be a real change, or it would make no step. The same colour comes round again
  // after 16 entries, when i % 32 has moved by 16, so its red always differs from the last one
  // typed.
  for (int i = 0; i < 120; ++i) script += EditColorScript(i % 16, i % 4, i % 32, 1, 2);
  for (int i = 0; i < 120; ++i) script += "key Ctrl+Z\n";
  Run(script);
  EXPECT_EQ(LastTable(), DefaultPaletteTable());
}

TEST_F(PaletteKeysTest, CopyAndPasteGoBetweenBgAndSprPalettes) {
  PaletteTable start = DefaultPaletteTable();
  start.SetPalette(2, {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}});
  start.SetPalette(13, {{{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {9, 9, 9}}});
  // Each run starts from the defaults, so the starting table is put in a file and loaded by the
  // script.
  files_.Add("start.pal", WritePalettes(start, PaletteFormat::kOwn));
  const std::string load = NameScript('l', "start.pal");
  PaletteTable bg_to_spr = start;
  bg_to_spr.SetPalette(8, start.GetPalette(2));
  PaletteTable spr_to_bg = start;
  spr_to_bg.SetPalette(0, start.GetPalette(13));
  spr_to_bg.SetPalette(7, start.GetPalette(13));
  // One copy can be pasted more than once, as palettes 0 and 7 show. The point 87 5 lies just left
  // of the SPR cells, and 30 85 lies below the eighth row, whose cells are aimed at with y = 75.
  // In the last case a single Ctrl+Z takes back the pasted palette but not the load before it.
  const std::pair<std::string, PaletteTable> cases[] = {
      {PointAt(2) + "key Ctrl+C\n" + PointAt(8) + "key Ctrl+V\n", bg_to_spr},
      {PointAt(13) + "key Ctrl+C\n" + PointAt(0) + "key Ctrl+V\n" + PointAt(7) + "key Ctrl+V\n",
       spr_to_bg},
      // Nothing copied yet, or the pointer over no cell: nothing happens.
      {PointAt(8) + "key Ctrl+V\n", start},
      {"point 87 5\nkey Ctrl+C\n" + PointAt(8) + "key Ctrl+V\n", start},
      {PointAt(2) + "key Ctrl+C\npoint 30 85\nkey Ctrl+V\n", start},
      // A paste is one step.
      {PointAt(2) + "key Ctrl+C\n" + PointAt(8) + "key Ctrl+V\nkey Ctrl+Z\n", start},
  };
  for (const auto& [keys, expected] : cases) {
    Run(load + keys);
    EXPECT_EQ(LastTable(), expected) << keys;
  }
}

TEST_F(PaletteKeysTest, TheKeysDoNothingWhileAnEntryOrAQuestionShows) {
  const PaletteTable edited = With(DefaultPaletteTable(), 4, 2, {7, 8, 9});
  const std::string edit = EditColorScript(4, 2, 7, 8, 9);
  // Typed into a colour entry and a name field, they are ignored.
  std::string in_entry = "point 50 45\npress\nkey Backspace Backspace Ctrl+Z\ntype 7\nkey Enter\n";
  // Two Backspaces remove the default 23 before each new number, and the control keys fall between
  // the keystrokes, where a stray undo or paste would spoil the entry.
  in_entry += "key Backspace Backspace Ctrl+C Ctrl+V\ntype 8\nkey Enter\nkey Backspace Backspace\n";
  in_entry += "type 9\nkey Ctrl+Y\nkey Enter\nrelease\n";
  // In the later cases an edit is made first, so an undo that got through would give the defaults
  // instead. The file bad.gpl can't be loaded and leaves the table alone. In the last case Ctrl+Z
  // is the key that dismisses the error, and it must not undo as well.
  const std::string cases[] = {
      in_entry,
      edit + "type l\nkey Ctrl+Z\ntype bad.gp\nkey Ctrl+V\ntype l\nkey Enter\ntype x\n",
      edit + "key Esc Ctrl+Z Ctrl+V\ntype n\n",
      edit + "type l\ntype bad.gpl\nkey Enter Ctrl+Z\n",
  };
  for (const std::string& script : cases) {
    Run(script);
    EXPECT_EQ(LastTable(), edited) << script;
  }
}

}  // namespace
}  // namespace chromaforger
