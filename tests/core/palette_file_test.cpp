/*
 * Checks the text form of the palettes in both directions: FormatPaletteFile writes a table and
 * ParsePaletteFile reads one. A reading is either a whole table or a list of messages, never both,
 * and the helpers Parsed and Errors each take out one side. Reading starts from the default table,
 * so palettes that a file leaves out keep their default colours. Messages begin with the file name
 * and the line number, counted from 1, and the tests compare them word for word, so a changed
 * wording has to be changed here too.
 */
#include "palette/palette_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "palette/palette_formats.h"
#include "support/palette_fixtures.h"

namespace chromaforger {
namespace {

using test_support::ColorTable;
using test_support::kColorTables;

// Text that should be valid but is not fails the test with its first message. The empty table
// returned then only lets the caller go on to its own comparison.
PaletteTable Parsed(const std::string& text) {
  const PaletteFileReading reading = ParsePaletteFile(text, "test.pal");
  if (const auto* errors = std::get_if<std::vector<std::string>>(&reading)) {
    ADD_FAILURE() << "unexpected error: " << errors->front();
    return {};
  }
  return std::get<PaletteTable>(reading);
}

// Text that is accepted gives an empty list, so a malformed line that slips through fails the
// comparison with the expected message.
std::vector<std::string> Errors(const std::string& text) {
  const PaletteFileReading reading = ParsePaletteFile(text, "test.pal");
  if (std::holds_alternative<PaletteTable>(reading)) return {};
  return std::get<std::vector<std::string>>(reading);
}

TEST(PaletteFileTest, EveryColourReadsBackFromTheWrittenText) {
  // A table has 16 palettes of 4 colours, 64 in all, which is why the message gives n * 64 as the
  // first colour of the table that failed.
  for (int n = 0; n < kColorTables; ++n) {
    const PaletteTable table = ColorTable(n);
    ASSERT_EQ(Parsed(FormatPaletteFile(table)), table) << "colours from " << n * 64;
  }
}

TEST(PaletteFileTest, WritesEveryPaletteAsColourWords) {
  PaletteTable table = DefaultPaletteTable();
  // A colour word holds red in its lowest five bits, then green, then blue. So 31,8,0 is 31 + 8 *
  // 32 = 287 = $011F, and 1,2,3 is 1 + 2 * 32 + 3 * 1024 = 3137 = $0C41.
  table.SetColor(0, 1, {31, 8, 0});
  table.SetColor(15, 3, {1, 2, 3});
  const std::string ramp = " $0000 $3DEF $5EF7 $7FFF\n";
  std::string expected =
      "; Chromaforger palettes: colours 0 to 3 of each as Game Boy Color colour words\n"
      "BG0  $0000 $011F $5EF7 $7FFF\n";
  // The BG names get a second blank so that their colours line up with those of the longer SPR
  // names. BG0 and SPR7 are left out of the loops because they hold the changed colours.
  for (int palette = 1; palette < 8; ++palette)
    expected += "BG" + std::to_string(palette) + " " + ramp;
  for (int palette = 0; palette < 7; ++palette) expected += "SPR" + std::to_string(palette) + ramp;
  expected += "SPR7 $0000 $3DEF $5EF7 $0C41\n";
  EXPECT_EQ(FormatPaletteFile(table), expected);
}

TEST(PaletteFileTest, ReadsTheThreeFormsCommentsAndBlankLines) {
  // The text also mixes line ends with and without a carriage return, a tab between words, and
  // blanks around commas: "0, 31 ,0" has to be read as one colour, not as three words.
  const PaletteTable table = Parsed(
      "; palettes for a test\r\n"
      "\n"
      "BG3 $7FFF $001f $0 $3DEF   ; words, any case, up to four digits\r\n"
      "  SPR7\t#FFFFFF #000000 #ff0000 #7B8084\n"
      "BG0 31,0,0 0, 31 ,0 0 ,0, 31 10,20,30\n"
      "   ; only a comment\n");
  PaletteTable expected = DefaultPaletteTable();
  const ColorValues bg3[] = {{31, 31, 31}, {31, 0, 0}, {0, 0, 0}, {15, 15, 15}};
  // 0x7B = 123 is 14.95 levels, 0x80 = 128 is 15.56 and 0x84 = 132 is 16.05.
  const ColorValues spr7[] = {{31, 31, 31}, {0, 0, 0}, {31, 0, 0}, {15, 16, 16}};
  const ColorValues bg0[] = {{31, 0, 0}, {0, 31, 0}, {0, 0, 31}, {10, 20, 30}};
  for (int color = 0; color < kColorsPerPalette; ++color) {
    expected.SetColor(3, color, bg3[color]);
    expected.SetColor(15, color, spr7[color]);
    expected.SetColor(0, color, bg0[color]);
  }
  // Comparing whole tables also proves that the 13 palettes not listed kept their defaults.
  EXPECT_EQ(table, expected);
}

TEST(PaletteFileTest, AnEmptyFileKeepsEveryDefault) {
  EXPECT_EQ(Parsed(""), DefaultPaletteTable());
  EXPECT_EQ(Parsed("; nothing here\n\n"), DefaultPaletteTable());
}

TEST(PaletteFileTest, HexComponentsTakeTheNearestLevel) {
  for (int component = 0; component <= 255; ++component) {
    // A search through all 32 levels, independent of the formula under test. Ties cannot occur:
    // halfway would need 62 * component = 255 * (2 * level + 1), an even number equal to an odd
    // one. For component 123 the scaled distance to level 15 is |3813 - 3825| = 12.
    int nearest = 0;
    for (int level = 1; level <= 31; ++level) {
      // Level v lies at v * 255 / 31; compare distances scaled by 31.
      if (std::abs(31 * component - 255 * level) < std::abs(31 * component - 255 * nearest)) {
        nearest = level;
      }
    }
    ASSERT_EQ(LevelOfComponent(component), nearest) << component;
  }
}

TEST(PaletteFileTest, EveryLevelWrittenAsHexReadsBackAsItself) {
  for (int level = 0; level <= 31; ++level) {
    // Adding 15, half of 31 rounded down, before the division makes it round to the nearest. Level
    // 16 gives (4080 + 15) / 31 = 132, written as 84, and level 31 gives 255, so two hex digits
    // are always enough.
    const int component = (level * 255 + 15) / 31;  // round(v * 255 / 31)
    // Exactly enough for '#', six hex digits and the terminating zero.
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", component, component, component);
    const PaletteTable table = Parsed("BG0 " + std::string(hex) + " $0 $0 $0\n");
    ASSERT_EQ(table.GetColor(0, 0),
              (ColorValues{static_cast<std::int16_t>(level), static_cast<std::int16_t>(level),
                           static_cast<std::int16_t>(level)}))
        << hex;
  }
}

// `line` is one line of a palette file without its line end; `message` is what must follow the
// file name and line number.
struct MalformedLine {
  std::string line;
  std::string message;
};

TEST(PaletteFileTest, EachMalformedLineIsRejectedWithWhatWasWrong) {
  const std::string colour_word =
      " is not a colour word: $ and up to four hex digits, at most $7FFF";
  const std::string hex_triplet = " is not #RRGGBB: six hex digits";
  const std::string channels = " is not R,G,B: three whole numbers 0 to 31";
  const std::string no_name = " is not a palette name: BG0 to BG7 or SPR0 to SPR7";
  // Some cases sit right at a limit. $8000 is one above the highest word; $07FFF has an allowed
  // value but five digits; 99999999999 does not fit into 32 bits and must be refused, not wrapped.
  // In "1, 2, $0" the commas join three words into one colour, so the message quotes them without
  // the blanks.
  const MalformedLine cases[] = {
      {"BG8 $0 $0 $0 $0", "\"BG8\"" + no_name},
      {"bg0 $0 $0 $0 $0", "\"bg0\"" + no_name},
      {"SPR $0 $0 $0 $0", "\"SPR\"" + no_name},
      {"$0 $0 $0 $0", "\"$0\"" + no_name},
      {"SPR0 $7FFF $0 $0 $0", "SPR0 is listed again (first on line 1)"},
      {"BG1", "BG1 needs 4 colours, not 0"},
      {"BG1 $0 $0 $0", "BG1 needs 4 colours, not 3"},
      {"BG1 $0 $0 $0 $0 $0", "BG1 needs 4 colours, not 5"},
      {"BG1 31 0 0 $0 $0 $0", "BG1 needs 4 colours, not 6"},
      {"BG1 $8000 $0 $0 $0", "BG1 colour 0: \"$8000\"" + colour_word},
      {"BG1 $0 $ $0 $0", "BG1 colour 1: \"$\"" + colour_word},
      {"BG1 $0 $0 $07FFF $0", "BG1 colour 2: \"$07FFF\"" + colour_word},
      {"BG1 $0 $0 $0 $12G4", "BG1 colour 3: \"$12G4\"" + colour_word},
      {"BG1 $-1 $0 $0 $0", "BG1 colour 0: \"$-1\"" + colour_word},
      {"BG1 #FFF $0 $0 $0", "BG1 colour 0: \"#FFF\"" + hex_triplet},
      {"BG1 #FFFFFF0 $0 $0 $0", "BG1 colour 0: \"#FFFFFF0\"" + hex_triplet},
      {"BG1 #GGGGGG $0 $0 $0", "BG1 colour 0: \"#GGGGGG\"" + hex_triplet},
      {"BG1 # $0 $0 $0", "BG1 colour 0: \"#\"" + hex_triplet},
      {"SPR2 32,0,0 $0 $0 $0", "SPR2 colour 0: \"32,0,0\"" + channels},
      {"SPR2 1,2 $0 $0 $0", "SPR2 colour 0: \"1,2\"" + channels},
      {"SPR2 1,2,3,4 $0 $0 $0", "SPR2 colour 0: \"1,2,3,4\"" + channels},
      {"SPR2 1,,3 $0 $0 $0", "SPR2 colour 0: \"1,,3\"" + channels},
      {"SPR2 1, 2, $0 $0 $0 $0", "SPR2 colour 0: \"1,2,$0\"" + channels},
      {"SPR2 -1,0,0 $0 $0 $0", "SPR2 colour 0: \"-1,0,0\"" + channels},
      {"SPR2 +1,0,0 $0 $0 $0", "SPR2 colour 0: \"+1,0,0\"" + channels},
      {"SPR2 99999999999,0,0 $0 $0 $0", "SPR2 colour 0: \"99999999999,0,0\"" + channels},
      {"SPR2 $0 white $0 $0", "SPR2 colour 1: \"white\" is not a colour: $7FFF, #RRGGBB or R,G,B"},
      {"SPR2 $0 $0 7FFF $0", "SPR2 colour 2: \"7FFF\" is not a colour: $7FFF, #RRGGBB or R,G,B"},
  };
  for (const MalformedLine& c : cases) {
    EXPECT_EQ(Errors("SPR0 $0 $0 $0 $0\n" + c.line + "\n"),
              std::vector<std::string>{"test.pal:2: " + c.message})
        << c.line;
  }
}

// What a message quotes of a bad word cannot reach a terminal as a control
// sequence, nor run on for a whole line; a byte-order mark is no word at all.
TEST(PaletteFileTest, MessagesShowUnprintableBytesAsHexAndCutLongWords) {
  const std::string no_name = " is not a palette name: BG0 to BG7 or SPR0 to SPR7";
  const std::string long_word(1000000, 'A');
  // A quoted word is cut to 40 shown characters, and an escape counts as the four it takes: 37
  // letters and \x01 would make 41, so the escape is dropped whole and "..." follows. Exactly 40
  // letters stay uncut. The byte-order mark stands in a string literal of its own because the B of
  // BG0 is a hex digit and would otherwise be taken into the escape \xBF.
  const MalformedLine cases[] = {
      {"\x1b[2J $0 $0 $0 $0", "\"\\x1B[2J\"" + no_name},
      {"BG\x7f $0 $0 $0 $0", "\"BG\\x7F\"" + no_name},
      {"B\xc3\xa9G0 $0 $0 $0 $0", "\"B\\xC3\\xA9G0\"" + no_name},
      {"\xEF\xBB\xBF"
       "BG0 $0 $0 $0 $0",
       "\"\\xEF\\xBB\\xBFBG0\"" + no_name},  // not at the start
      {long_word + " $0 $0 $0 $0", "\"" + std::string(40, 'A') + "...\"" + no_name},
      {std::string(40, 'A') + " $0 $0 $0 $0", "\"" + std::string(40, 'A') + "\"" + no_name},
      // An escape is never split by the cut.
      {std::string(37, 'A') + "\x01" + " $0 $0 $0 $0",
       "\"" + std::string(37, 'A') + "...\"" + no_name},
  };
  for (const MalformedLine& c : cases) {
    EXPECT_EQ(Errors("SPR0 $0 $0 $0 $0\n" + c.line + "\n"),
              std::vector<std::string>{"test.pal:2: " + c.message})
        << c.message;
  }
  // A byte-order mark, as some editors write at the start of UTF-8 text, is no word.
  const std::string marked =
      "\xEF\xBB\xBF"
      "BG0 $7FFF $0 $0 $0\n";
  // This goes through ReadPalettes, which takes the raw bytes of a file, rather than through the
  // text parser that the helpers call.
  const auto read = ReadPalettes(
      {reinterpret_cast<const std::uint8_t*>(marked.data()), marked.size()}, "test.pal");
  ASSERT_TRUE(std::holds_alternative<PaletteTable>(read));
  // Colour 0 is black by default, so white here proves that the line behind the mark was really
  // read and not skipped.
  EXPECT_EQ(std::get<PaletteTable>(read).GetColor(0, 0), (ColorValues{31, 31, 31}));
}

TEST(PaletteFileTest, EveryMalformedLineIsReportedAndNoTableIsGiven) {
  const std::vector<std::string> errors = Errors(
      "BG0 $0 $0 $0 $0\n"
      "BG1 $0 $0 $0\n"
      "; fine\n"
      "BG2 $0 $0 $0 $0\n"
      "BG0 $0 $0 $0 $0\n"
      "BG3 $0 $0 $0 #12\n");
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "test.pal:2: BG1 needs 4 colours, not 3",
                        "test.pal:5: BG0 is listed again (first on line 1)",
                        "test.pal:6: BG3 colour 3: \"#12\" is not #RRGGBB: six hex digits",
                    }));
}

}  // namespace
}  // namespace chromaforger
