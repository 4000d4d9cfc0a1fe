#include "palette/jasc_palette.h"

namespace chromaforger {
namespace {

constexpr std::string_view kJascVersion = "0100";
constexpr std::string_view kLineEnd = "\r\n";
constexpr int kVersionLine = 2;
constexpr int kCountLine = 3;

class JascReading {
 public:
  explicit JascReading(std::string_view file_name) : colors_(file_name) {}

  void Line(int number, std::string_view line) {
    if (number == 1) {
      if (line != kJascHeader) colors_.Fail(number, Quoted(line) + " is not \"JASC-PAL\"");
    } else if (number == kVersionLine) {
      if (line != kJascVersion) colors_.Fail(number, Quoted(line) + " is not the version 0100");
    } else if (number == kCountLine) {
      Count(line);
    } else if (!announced_) {
      // Without a count the lines that follow cannot be told apart.
    } else if (number - kCountLine <= static_cast<int>(*announced_)) {
      Color(number, line);
    } else if (!line.empty()) {
      colors_.Fail(number, Quoted(line) + " comes after the " + std::to_string(*announced_) +
                               " colours the count announced");
    }
    last_line_ = number;
  }

  PaletteFileReading Result() {
    const auto given = static_cast<unsigned>(std::max(0, last_line_ - kCountLine));
    if (last_line_ < kCountLine) {
      colors_.Fail(last_line_ + 1, "the file ends before its colour count");
    } else if (announced_ && given < *announced_) {
      colors_.Fail(last_line_ + 1, "the file ends after " + std::to_string(given) + " of the " +
                                       std::to_string(*announced_) + " colours announced");
    }
    return colors_.Result();
  }

 private:
  void Count(std::string_view line) {
    const auto count = NumberValue(line, 10);
    if (!count) return colors_.Fail(kCountLine, Quoted(line) + " is not a colour count");
    if (*count > static_cast<unsigned>(kFileColorCount)) {
      return colors_.Fail(kCountLine, "a count of " + std::string(line) + " colours: " +
                                          std::to_string(kFileColorCount) + " at most");
    }
    announced_ = *count;
  }

  void Color(int number, std::string_view line) {
    const auto color = ColorOfComponents(BlankSeparated(line));
    if (!color) {
      return colors_.Fail(number, Quoted(line) + " is not a colour: red, green and blue 0 to 255");
    }
    colors_.Add(number, *color);
  }

  ColorListReading colors_;
  std::optional<unsigned> announced_;
  int last_line_ = 0;
};

}  // namespace

PaletteFileReading ReadJascPalette(std::string_view text, std::string_view file_name) {
  JascReading reading(file_name);
  ForEachLine(text,
              [&](int number, std::string_view line) { reading.Line(number, Trimmed(line)); });
  return reading.Result();
}

std::string WriteJascPalette(const PaletteTable& table) {
  const std::vector<ColorValues> colors = TableColors(table);
  std::string text = std::string(kJascHeader) + std::string(kLineEnd) + std::string(kJascVersion) +
                     std::string(kLineEnd) + std::to_string(colors.size()) + std::string(kLineEnd);
  for (const ColorValues& color : colors) {
    const Rgb8 rgb = Rgb8OfColor(color);
    text += std::to_string(rgb.red) + " " + std::to_string(rgb.green) + " " +
            std::to_string(rgb.blue) + std::string(kLineEnd);
  }
  return text;
}

}  // namespace chromaforger
