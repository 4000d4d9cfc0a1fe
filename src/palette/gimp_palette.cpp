#include "palette/gimp_palette.h"

#include "palette/palette_file.h"

namespace chromaforger {
namespace {

constexpr std::size_t kComponents = 3;

bool IsHeaderField(std::string_view line) {
  return line.starts_with("Name:") || line.starts_with("Columns:");
}

void ReadColorLine(int number, std::string_view line, ColorListReading& reading) {
  const std::vector<std::string_view> words = BlankSeparated(line);
  // What follows the three numbers is the colour's name.
  const auto color = words.size() < kComponents
                         ? std::nullopt
                         : ColorOfComponents(std::span(words).first(kComponents));
  if (!color) {
    return reading.Fail(
        number, Quoted(line) + " is not a colour: red, green and blue 0 to 255, then a name");
  }
  reading.Add(number, *color);
}

std::string Padded(int value) {
  std::string text = std::to_string(value);
  return std::string(3 - text.size(), ' ') + text;
}

}  // namespace

PaletteFileReading ReadGimpPalette(std::string_view text, std::string_view file_name) {
  ColorListReading reading(file_name);
  ForEachLine(text, [&](int number, std::string_view raw) {
    const std::string_view line = Trimmed(raw);
    if (number == 1) {
      if (line != kGimpHeader) reading.Fail(number, Quoted(line) + " is not \"GIMP Palette\"");
      return;
    }
    if (line.empty() || line.starts_with('#') || (reading.count() == 0 && IsHeaderField(line))) {
      return;
    }
    ReadColorLine(number, line, reading);
  });
  return reading.Result();
}

std::string WriteGimpPalette(const PaletteTable& table) {
  std::string text = std::string(kGimpHeader) + "\nName: Chromaforger\nColumns: 4\n#\n";
  const std::vector<ColorValues> colors = TableColors(table);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    const Rgb8 rgb = Rgb8OfColor(colors[i]);
    const int index = static_cast<int>(i);
    text += Padded(rgb.red) + " " + Padded(rgb.green) + " " + Padded(rgb.blue) + "\t" +
            PaletteName(index / kColorsPerPalette) + " colour " +
            std::to_string(index % kColorsPerPalette) + "\n";
  }
  return text;
}

}  // namespace chromaforger
