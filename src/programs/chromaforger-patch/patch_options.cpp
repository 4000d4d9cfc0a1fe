#include "patch_options.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace chromaforger {
namespace {

// An option that takes a file name, as "-p FILE" or "-pFILE".
struct ValueOption {
  char letter;
  std::optional<std::string> PatchOptions::*value;
};

constexpr ValueOption kValueOptions[] = {
    {'p', &PatchOptions::palette_file},
    {'f', &PatchOptions::palette_rom},
    {'l', &PatchOptions::loader},
    {'o', &PatchOptions::output},
};

// A flag that takes nothing.
struct FlagOption {
  std::string_view name;
  bool PatchOptions::*value;
};

constexpr FlagOption kFlagOptions[] = {
    {"--force", &PatchOptions::force},
    {"--dump", &PatchOptions::dump},
    {"--shades", &PatchOptions::shades},
};

const ValueOption* FindValueOption(std::string_view argument) {
  if (argument.size() < 2 || argument[0] != '-') return nullptr;
  for (const ValueOption& option : kValueOptions) {
    if (argument[1] == option.letter) return &option;
  }
  return nullptr;
}

std::optional<InfoRequest> InfoRequestOf(std::string_view argument) {
  if (argument == "-h" || argument == "--help") return InfoRequest::kHelp;
  if (argument == "-V" || argument == "--version") return InfoRequest::kVersion;
  return std::nullopt;
}

constexpr std::string_view kFormatOption = "--format";

// "--format F" or "--format=F"; `i` moves past the word it took.
std::optional<UsageError> ReadFormat(std::span<const std::string> arguments, std::size_t& i,
                                     PatchOptions& options, bool& format_given) {
  const std::string& argument = arguments[i];
  std::string word;
  if (argument.size() > kFormatOption.size()) {
    word = argument.substr(kFormatOption.size() + 1);
  } else if (i + 1 < arguments.size()) {
    word = arguments[++i];
  } else {
    return UsageError{"--format needs a form: own, gpl, jasc, hex, act or bin"};
  }
  if (format_given) return UsageError{"--format is given twice"};
  const auto format = PaletteFormatByWord(word);
  if (!format)
    return UsageError{"unknown palette form " + word + ": own, gpl, jasc, hex, act or bin"};
  options.dump_format = *format;
  format_given = true;
  return std::nullopt;
}

bool IsFormatOption(std::string_view argument) {
  return argument == kFormatOption ||
         (argument.starts_with(kFormatOption) && argument[kFormatOption.size()] == '=');
}

// Reads the options; `rest` gets the words that are no options, in order.
std::optional<ParsedOptions> ReadOptions(std::span<const std::string> arguments,
                                         PatchOptions& options, std::vector<std::string>& rest,
                                         bool& format_given) {
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument == kStandardStream || !argument.starts_with("-")) {
      rest.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (const auto request = InfoRequestOf(argument)) {
      return *request;
    } else if (IsFormatOption(argument)) {
      if (auto error = ReadFormat(arguments, i, options, format_given)) return *error;
    } else if (const ValueOption* option = FindValueOption(argument)) {
      const std::string flag = argument.substr(0, 2);
      std::optional<std::string>& value = options.*(option->value);
      if (value) return UsageError{flag + " is given twice"};
      if (argument.size() > 2) {
        value = argument.substr(2);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return UsageError{flag + " needs a file name"};
      }
    } else {
      const auto flag = std::ranges::find(kFlagOptions, argument, &FlagOption::name);
      if (flag == std::end(kFlagOptions)) return UsageError{"unknown option " + argument};
      options.*(flag->value) = true;
    }
  }
  return std::nullopt;
}

// The combinations that cannot be followed.
std::optional<UsageError> CheckCombination(const PatchOptions& options, bool format_given) {
  if (format_given && !options.dump) {
    return UsageError{"--format is the form of --dump's palettes; give --dump too"};
  }
  if (options.palette_file && options.palette_rom) {
    return UsageError{"-p and -f both name the palettes; give one of them"};
  }
  const bool patch_options = options.palette_file || options.palette_rom || options.loader ||
                             options.output || options.force || options.shades;
  if (options.dump && patch_options) {
    return UsageError{"--dump writes nothing and takes no other option than the ROM"};
  }
  return std::nullopt;
}

}  // namespace

ParsedOptions ParsePatchOptions(std::span<const std::string> arguments) {
  PatchOptions options;
  std::vector<std::string> rest;
  bool format_given = false;
  if (auto ended = ReadOptions(arguments, options, rest, format_given)) return *std::move(ended);
  if (rest.empty()) return UsageError{"no ROM named"};
  if (rest.size() > 1) return UsageError{"one ROM at most, not " + rest[0] + " and " + rest[1]};
  options.rom = rest.front();
  if (auto error = CheckCombination(options, format_given)) return *std::move(error);
  return options;
}

}  // namespace chromaforger
