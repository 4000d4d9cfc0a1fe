/*
 * Turns palette tables into bytes and back and checks both directions, then checks that broken
 * input is refused with exact messages. Input passes through one reading helper that gives the
 * same file name each time, so what a file is read as can depend only on its contents. Two further
 * helpers unwrap the outcome, one expecting a table and the other expecting messages. Most
 * expected tables lay a few colours over the defaults, which shows that a short file leaves the
 * remaining colours at their default values.
 */
#include "palette/palette_formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette/palette_file.h"
#include "support/palette_fixtures.h"

namespace chromaforger {
namespace {

using test_support::ColorTable;
using test_support::kColorTables;

// The round trip covers just the formats listed here, so a new enumerator needs an entry of its
// own to be tested.
constexpr PaletteFormat kEveryFormat[] = {PaletteFormat::kOwn,   PaletteFormat::kGimp,
                                          PaletteFormat::kJasc,  PaletteFormat::kHex,
                                          PaletteFormat::kAdobe, PaletteFormat::kColorWords};

// Each char is converted to an unsigned byte, so "\xFF" arrives as 0xFF even where char is signed.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

PaletteFileReading Read(const std::vector<std::uint8_t>& bytes) {
  // The name is the prefix of the messages expected further down, as in "in.pal:3: ...".
  return ReadPalettes(bytes, "in.pal");
}

// A refused file is recorded as a non-fatal failure with its first message, and an empty table is
// returned so that the caller's comparison still runs. ASSERT macros can't be used here because
// they return without a value.
PaletteTable Table(const std::vector<std::uint8_t>& bytes) {
  const PaletteFileReading reading = Read(bytes);
  if (const auto* errors = std::get_if<std::vector<std::string>>(&reading)) {
    ADD_FAILURE() << "unexpected error: " << errors->front();
    return {};
  }
  return std::get<PaletteTable>(reading);
}

std::vector<std::string> Errors(const std::vector<std::uint8_t>& bytes) {
  const PaletteFileReading reading = Read(bytes);
  // The stand-alone text equals no real message, so a file that was wrongly accepted fails the
  // comparison and says why.
  if (std::holds_alternative<PaletteTable>(reading)) return {"(read without an error)"};
  return std::get<std::vector<std::string>>(reading);
}

// The defaults with colours over them in palette order, as a file of them reads.
PaletteTable Filled(const std::vector<ColorValues>& colors) {
  PaletteTable table = DefaultPaletteTable();
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Four colours fill a palette before the next one starts: index 5 goes to palette 1, colour 1.
    // Index 63 is the last that fits, at palette 15, colour 3.
    table.SetColor(static_cast<int>(i) / 4, static_cast<int>(i) % 4, colors[i]);
  }
  return table;
}

TEST(PaletteFormatsTest, EveryColourGoesOutAndComesBackInEveryFormat) {
  for (const PaletteFormat format : kEveryFormat) {
    for (int n = 0; n < kColorTables; ++n) {
      const PaletteTable table = ColorTable(n);
      // A table holds 16 palettes of 4 colours, hence the step of 64 in the failure message.
      ASSERT_EQ(Table(WritePalettes(table, format)), table)
          << "format " << static_cast<int>(format) << ", colours from " << n * 64;
    }
  }
}

TEST(PaletteFormatsTest, ComponentsConvertBetweenEightAndFiveBitsExactly) {
  for (int level = 0; level <= kMaxChannelValue; ++level) {
    const int component = ComponentOfLevel(static_cast<std::int16_t>(level));
    // The top bits of the level are repeated in the low bits, so the range reaches both ends: 15
    // gives 120 | 3 = 123, and 31 gives 248 | 7 = 255.
    EXPECT_EQ(component, (level << 3) | (level >> 2));
    EXPECT_EQ(LevelOfComponent(component), level);
  }
  // Components that no level produces must go to the nearest level. A tie can't occur: it would
  // need 62 * component to equal an odd multiple of 255, and an even number can't be odd.
  for (int component = 0; component <= 255; ++component) {
    // round(x * 31 / 255), exact in doubles for these small numbers.
    EXPECT_EQ(LevelOfComponent(component), static_cast<int>(component * 31.0 / 255.0 + 0.5));
  }
}

TEST(PaletteFormatsTest, WritesTheFormTheNameAsksFor) {
  // Only the last extension counts, in either case of letters, and a name without a known one gets
  // the own form. That is why ".pal.txt" and "a.gpl.bak" aren't JASC or GIMP.
  const std::pair<const char*, PaletteFormat> cases[] = {
      {"a.gpl", PaletteFormat::kGimp},       {"A.GPL", PaletteFormat::kGimp},
      {"a.pal", PaletteFormat::kJasc},       {"DIR/A.PAL", PaletteFormat::kJasc},
      {"a.hex", PaletteFormat::kHex},        {"a.act", PaletteFormat::kAdobe},
      {"a.bin", PaletteFormat::kColorWords}, {"a.txt", PaletteFormat::kOwn},
      {"palettes", PaletteFormat::kOwn},     {".pal.txt", PaletteFormat::kOwn},
      {"a.gpl.bak", PaletteFormat::kOwn}};
  for (const auto& [name, format] : cases) EXPECT_EQ(PaletteFormatForName(name), format) << name;
  const std::pair<const char*, PaletteFormat> words[] = {
      {"own", PaletteFormat::kOwn},   {"gpl", PaletteFormat::kGimp},
      {"jasc", PaletteFormat::kJasc}, {"hex", PaletteFormat::kHex},
      {"act", PaletteFormat::kAdobe}, {"bin", PaletteFormat::kColorWords}};
  for (const auto& [word, format] : words) EXPECT_EQ(PaletteFormatByWord(word), format) << word;
  // Words are matched exactly, unlike extensions: ".pal" selects JASC in a file name, but the word
  // for it is "jasc", and capitals aren't accepted.
  EXPECT_EQ(PaletteFormatByWord("pal"), std::nullopt);
  EXPECT_EQ(PaletteFormatByWord("GPL"), std::nullopt);
}

TEST(PaletteFormatsTest, WritesTheFormsOtherToolsRead) {
  PaletteTable table = DefaultPaletteTable();
  // Three different channels expose a swapped order. Blue 1 becomes 1 << 3 = 8, so the colour is
  // written as 255 0 8.
  table.SetColor(0, 0, {31, 0, 1});
  const auto text = [&](PaletteFormat format) {
    const std::vector<std::uint8_t> bytes = WritePalettes(table, format);
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_TRUE(text(PaletteFormat::kGimp)
                  .starts_with("GIMP Palette\nName: Chromaforger\nColumns: 4\n#\n"
                               "255   0   8\tBG0 colour 0\n123 123 123\tBG0 colour 1\n"));
  EXPECT_TRUE(text(PaletteFormat::kJasc).starts_with("JASC-PAL\r\n0100\r\n64\r\n255 0 8\r\n"));
  // Default levels 15, 23 and 31 become 123, 189 and 255, which are 7b, bd and ff.
  EXPECT_TRUE(text(PaletteFormat::kHex).starts_with("ff0008\n7b7b7b\nbdbdbd\nffffff\n"));
  const std::vector<std::uint8_t> act = WritePalettes(table, PaletteFormat::kAdobe);
  // 256 entries of 3 bytes make 768, and 4 more bytes follow them.
  ASSERT_EQ(act.size(), 772U);
  EXPECT_EQ(std::vector<std::uint8_t>(act.begin(), act.begin() + 3),
            (std::vector<std::uint8_t>{255, 0, 8}));
  // The colour count comes first, high byte before low: 0, 64.
  EXPECT_EQ(std::vector<std::uint8_t>(act.begin() + 768, act.end()),
            (std::vector<std::uint8_t>{0, 64, 0xFF, 0xFF}));
  const std::vector<std::uint8_t> words = WritePalettes(table, PaletteFormat::kColorWords);
  // 64 colours of two bytes each, low byte first.
  ASSERT_EQ(words.size(), 128U);
  EXPECT_EQ(words[0], 0x1F);  // $041F: red 31, blue 1
  EXPECT_EQ(words[1], 0x04);
}

TEST(PaletteFormatsTest, ReadsEachFormByWhatTheFileHolds) {
  const ColorValues red{31, 0, 0};
  const ColorValues grey{15, 15, 15};
  const ColorValues blue{0, 0, 31};
  const PaletteTable three = Filled({red, grey, blue});
  // The cases mix line endings, blank lines, comments, indentation and a byte order mark, none of
  // which may change the colours. The Latin-1 file is 52 bytes long, an even size between 8 and
  // 128, so its heading has to be recognised before its size is considered. An empty file gives
  // the defaults.
  const std::pair<std::string, PaletteTable> cases[] = {
      {"GIMP Palette\r\nName: Mine\r\nColumns: 3\r\n# made by hand\r\n255 0 0 Red\r\n"
       "  123\t123 123\r\n\r\n0 0 255 Blue sky blue\r\n",
       three},
      {"\xEF\xBB\xBFGIMP Palette\nName: Café\n255 0 0\n123 123 123\n0 0 255\n", three},
      // A name in Latin-1, and a size that colour words could have.
      {"GIMP Palette\nName: Caf\xE9\n255 0 0\n123 123 123\n0 0 255\n", three},
      {"JASC-PAL\r\n0100\r\n3\r\n255 0 0\r\n123 123 123\r\n0 0 255\r\n\r\n", three},
      {"ff0000\n7B7B7B\n0000ff\n", three},
      {"#ff0000\r\n\r\n  #7b7b7b  ; a grey\n0000FF", three},
      {"; own form\nBG0 31,0,0 15,15,15 0,0,31 $7FFF\n", Filled({red, grey, blue, {31, 31, 31}})},
      {"", DefaultPaletteTable()},
  };
  for (const auto& [text, table] : cases) EXPECT_EQ(Table(Bytes(text)), table) << text;
}

TEST(PaletteFormatsTest, ReadsBinaryFormsBySize) {
  // Colour words: red, a grey, blue and one with bit 15 set, which holds no colour.
  EXPECT_EQ(Table({0x1F, 0x00, 0xEF, 0x3D, 0x00, 0x7C, 0xFF, 0xFF}),
            Filled({{31, 0, 0}, {15, 15, 15}, {0, 0, 31}, {31, 31, 31}}));
  std::vector<std::uint8_t> act(768, 0);
  // The cast wraps at 256, so red runs from 0 to 248 and starts again at entry 32. The expected
  // colours below wrap in the same way.
  for (std::size_t i = 0; i < 256; ++i) act[3 * i] = static_cast<std::uint8_t>(i * 8);
  std::vector<ColorValues> first64;
  for (int i = 0; i < 64; ++i) first64.push_back(ColorOfRgb8({static_cast<std::uint8_t>(i * 8)}));
  // Without a count the table still has 256 entries, and only the first 64 are taken.
  EXPECT_EQ(Table(act), Filled(first64));
  std::vector<std::uint8_t> counted = act;
  // The count is read high byte first, so 0x00, 0x05 means five colours, and the entries after
  // them are left out although they hold values.
  counted.insert(counted.end(), {0x00, 0x05, 0xFF, 0xFF});
  EXPECT_EQ(Table(counted), Filled(std::vector(first64.begin(), first64.begin() + 5)));
  // A count of zero is valid and takes no colours at all.
  counted[769] = 0;
  EXPECT_EQ(Table(counted), DefaultPaletteTable());
}

// No newline is added, so the line passed in must end with its own.
std::string Lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line;
  return text;
}

// The whole list of messages is compared, so an extra, missing or reordered one fails the case
// named by `what`.
struct Malformed {
  std::string what;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> messages;
};

TEST(PaletteFormatsTest, EachMalformedFileIsRefusedWithWhereAndWhatWasWrong) {
  const std::string rgb = " is not a colour: red, green and blue 0 to 255";
  const std::string gimp_rgb = rgb + ", then a name";
  const std::string hex = " is not a colour: RRGGBB or #RRGGBB";
  const std::string too_many = "a colour more than 64, the 16 palettes' 4 colours each";
  const std::string sizes =
      " bytes: neither colour words (8-128 bytes) nor an Adobe colour table (768 or 772)";
  std::vector<std::uint8_t> act_over(772, 0);
  // The two count bytes make 0x0101 = 257, one more than the 256 entries.
  act_over[768] = 0x01;
  act_over[769] = 0x01;
  const Malformed cases[] = {
      {"gimp: a number over 255",
       Bytes("GIMP Palette\n0 0 0\n256 0 0 Red\n"),
       {"in.pal:3: \"256 0 0 Red\"" + gimp_rgb}},
      {"gimp: two numbers", Bytes("GIMP Palette\n0 0\n"), {"in.pal:2: \"0 0\"" + gimp_rgb}},
      {"gimp: a word for a number",
       Bytes("GIMP Palette\nzero 0 0\n0 -1 0\n"),
       {"in.pal:2: \"zero 0 0\"" + gimp_rgb, "in.pal:3: \"0 -1 0\"" + gimp_rgb}},
      {"gimp: a header field after the colours",
       Bytes("GIMP Palette\n0 0 0\nName: late\n"),
       {"in.pal:3: \"Name: late\"" + gimp_rgb}},
      {"gimp: 65 colours",
       Bytes("GIMP Palette\n" + Lines(65, "1 2 3\n")),
       {"in.pal:66: " + too_many}},
      {"jasc: a wrong version",
       Bytes("JASC-PAL\n0200\n1\n0 0 0\n"),
       {"in.pal:2: \"0200\" is not the version 0100"}},
      {"jasc: no count",
       Bytes("JASC-PAL\n0100\n"),
       {"in.pal:3: the file ends before its colour count"}},
      {"jasc: a word for a count",
       Bytes("JASC-PAL\n0100\nmany\n"),
       {"in.pal:3: \"many\" is not a colour count"}},
      {"jasc: a count over 64",
       Bytes("JASC-PAL\n0100\n256\n" + Lines(256, "0 0 0\n")),
       {"in.pal:3: a count of 256 colours: 64 at most"}},
      {"jasc: fewer colours than the count",
       Bytes("JASC-PAL\r\n0100\r\n3\r\n0 0 0\r\n"),
       {"in.pal:5: the file ends after 1 of the 3 colours announced"}},
      {"jasc: more colours than the count",
       Bytes("JASC-PAL\n0100\n1\n0 0 0\n1 1 1\n"),
       {"in.pal:5: \"1 1 1\" comes after the 1 colours the count announced"}},
      {"jasc: a colour with a fourth number",
       Bytes("JASC-PAL\n0100\n1\n0 0 0 255\n"),
       {"in.pal:4: \"0 0 0 255\"" + rgb}},
      {"hex: five digits", Bytes("ff0000\nabcde\n"), {"in.pal:2: \"abcde\"" + hex}},
      {"hex: not hex",
       Bytes("#ff0000\n#gg0000\n#12345678\n"),
       {"in.pal:2: \"#gg0000\"" + hex, "in.pal:3: \"#12345678\"" + hex}},
      {"hex: two on a line",
       Bytes("ff0000 00ff00\n"),
       {"in.pal:1: \"ff0000 00ff00\" begins no palette file: expected \"JASC-PAL\", \"GIMP "
        "Palette\", a palette name (BG0-BG7, SPR0-SPR7) or a colour RRGGBB or #RRGGBB"}},
      {"hex: 65 colours", Bytes(Lines(65, "123456\n")), {"in.pal:65: " + too_many}},
      {"text of no palette form",
       Bytes("\n; notes\nPalette of mine\n"),
       {"in.pal:3: \"Palette of mine\" begins no palette file: expected \"JASC-PAL\", \"GIMP "
        "Palette\", a palette name (BG0-BG7, SPR0-SPR7) or a colour RRGGBB or #RRGGBB"}},
      {"own: a bad line after a good one",
       Bytes("BG0 $0 $0 $0 $0\nBG1 $0\n"),
       {"in.pal:2: BG1 needs 4 colours, not 1"}},
      {"binary: too short", {0x00, 0x7C, 0x1F, 0x00, 0x00, 0x00}, {"in.pal: 6" + sizes}},
      {"binary: an odd length", std::vector<std::uint8_t>(9, 0), {"in.pal: 9" + sizes}},
      {"binary: more than 64 words", std::vector<std::uint8_t>(130, 0), {"in.pal: 130" + sizes}},
      {"binary: a ROM", std::vector<std::uint8_t>(0x8000, 0), {"in.pal: 32768" + sizes}},
      {"binary: text that is not UTF-8", Bytes("BG0 $0 \xFF\xFF\xFF\xFF"), {"in.pal: 11" + sizes}},
      {"adobe: a count over 256", act_over, {"in.pal: a colour count of 257: 256 at most"}},
  };
  for (const Malformed& malformed : cases) {
    EXPECT_EQ(Errors(malformed.bytes), malformed.messages) << malformed.what;
  }
}

}  // namespace
}  // namespace chromaforger
