#include "patch_options.h"

#include <algorithm>
#include <iterator>

namespace chromaforger {
namespace {

// An option that takes a value: "-p FILE", "-pFILE", "--palettes FILE" or
// "--palettes=FILE"; the long form alone where there is no letter.
struct ValueOption {
  char letter;
  std::string_view name;
  std::optional<std::string> PatchOptions::*value;
  std::string_view value_kind = "a file name";  // what a usage error says is missing
};

constexpr std::string_view kFormatWords = "own, gpl, jasc, hex, act or bin";

constexpr ValueOption kValueOptions[] = {
    {'p', "--palettes", &PatchOptions::palette_file},
    {'f', "--from-rom", &PatchOptions::palette_rom},
    {'l', "--loader", &PatchOptions::loader},
    {'o', "--output", &PatchOptions::output},
    {'\0', "--ips", &PatchOptions::ips},
    {'\0', "--bps", &PatchOptions::bps},
    {'\0', "--format", &PatchOptions::format, "a form: own, gpl, jasc, hex, act or bin"},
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
    {"--dry-run", &PatchOptions::dry_run},
};

struct WarningKind {
  std::string_view name;
  bool Warnings::*enabled;
};

constexpr WarningKind kWarningKinds[] = {
    {"overwrite", &Warnings::overwrite},
    {"color-game", &Warnings::color_game},
};

// An option word taken apart: the option and the value written into the word.
struct Found {
  const ValueOption* option;
  std::optional<std::string> attached;
};

std::optional<Found> FindValueOption(const std::string& argument) {
  for (const ValueOption& option : kValueOptions) {
    if (option.letter != '\0' && argument.size() >= 2 && argument[0] == '-' &&
        argument[1] == option.letter) {
      if (argument.size() == 2) return Found{&option, std::nullopt};
      return Found{&option, argument.substr(2)};
    }
    if (argument == option.name) return Found{&option, std::nullopt};
    if (argument.starts_with(std::string(option.name) + "=")) {
      return Found{&option, argument.substr(option.name.size() + 1)};
    }
  }
  return std::nullopt;
}

std::string Spelling(const ValueOption& option) {
  return option.letter != '\0' ? std::string{'-', option.letter} : std::string(option.name);
}

std::optional<InfoRequest> InfoRequestOf(std::string_view argument) {
  if (argument == "-h" || argument == "--help") return InfoRequest::kHelp;
  if (argument == "-V" || argument == "--version") return InfoRequest::kVersion;
  return std::nullopt;
}

// "-W overwrite" turns a warning on, "-W no-overwrite" off.
std::optional<UsageError> SetWarning(std::string_view spec, Warnings& warnings) {
  const bool enable = !spec.starts_with("no-");
  const std::string_view name = enable ? spec : spec.substr(3);
  const auto kind = std::ranges::find(kWarningKinds, name, &WarningKind::name);
  if (kind == std::end(kWarningKinds)) {
    return UsageError{"unknown warning " + std::string(spec) + " (overwrite, color-game)"};
  }
  warnings.*(kind->enabled) = enable;
  return std::nullopt;
}

// Reads the options; the words that are no options go to `options.roms`, in order.
std::optional<ParsedOptions> ReadOptions(std::span<const std::string> arguments,
                                         PatchOptions& options) {
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || argument == kStandardStream || !argument.starts_with("-")) {
      options.roms.push_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (const auto request = InfoRequestOf(argument)) {
      return *request;
    } else if (argument.starts_with("-W")) {
      std::string spec = argument.substr(2);
      if (spec.empty() && i + 1 < arguments.size()) spec = arguments[++i];
      if (spec.empty()) return UsageError{"-W needs a warning"};
      if (auto error = SetWarning(spec, options.warnings)) return *error;
    } else if (const auto found = FindValueOption(argument)) {
      const std::string flag = Spelling(*found->option);
      std::optional<std::string>& value = options.*(found->option->value);
      if (value) return UsageError{flag + " is given twice"};
      if (found->attached) {
        value = found->attached;
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return UsageError{flag + " needs " + std::string(found->option->value_kind)};
      }
    } else {
      const auto flag = std::ranges::find(kFlagOptions, argument, &FlagOption::name);
      if (flag == std::end(kFlagOptions)) return UsageError{"unknown option " + argument};
      options.*(flag->value) = true;
    }
  }
  return std::nullopt;
}

std::size_t CountStandardStreams(std::initializer_list<const std::optional<std::string>*> names) {
  return static_cast<std::size_t>(std::ranges::count_if(
      names, [](const std::optional<std::string>* name) { return *name == kStandardStream; }));
}

// The form --format names, into `options.dump_format`.
std::optional<UsageError> SetDumpFormat(PatchOptions& options) {
  if (!options.format) return std::nullopt;
  if (!options.dump)
    return UsageError{"--format is the form of --dump's palettes; give --dump too"};
  const auto format = PaletteFormatByWord(*options.format);
  if (!format) {
    return UsageError{"unknown palette form " + *options.format + ": " + std::string(kFormatWords)};
  }
  options.dump_format = *format;
  return std::nullopt;
}

// The combinations that cannot be followed.
std::optional<UsageError> CheckCombination(const PatchOptions& options) {
  if (options.palette_file && options.palette_rom) {
    return UsageError{"-p and -f both name the palettes; give one of them"};
  }
  const bool patch_options = options.palette_file || options.palette_rom || options.loader ||
                             options.CopyOutputs() || options.force || options.dry_run ||
                             options.shades;
  if (options.dump && patch_options) {
    return UsageError{"--dump writes nothing and takes no other option than the ROM"};
  }
  if (options.dry_run && options.CopyOutputs()) {
    return UsageError{"--dry-run writes nothing; -o, --ips and --bps cannot go with it"};
  }
  if (options.roms.size() > 1 && (options.CopyOutputs() || options.dump)) {
    return UsageError{"-o, --ips, --bps and --dump take one ROM, not " + options.roms[0] + " and " +
                      options.roms[1]};
  }
  const bool rom_on_input = std::ranges::count(options.roms, kStandardStream) > 0;
  if (options.palette_file == kStandardStream && rom_on_input) {
    return UsageError{"-p - and the ROM - cannot both be standard input"};
  }
  if (CountStandardStreams({&options.output, &options.ips, &options.bps}) > 1) {
    return UsageError{"only one output can be standard output"};
  }
  return std::nullopt;
}

}  // namespace

ParsedOptions ParsePatchOptions(std::span<const std::string> arguments) {
  PatchOptions options;
  if (auto ended = ReadOptions(arguments, options)) return *std::move(ended);
  if (options.roms.empty()) return UsageError{"no ROM named"};
  if (auto error = SetDumpFormat(options)) return *std::move(error);
  if (auto error = CheckCombination(options)) return *std::move(error);
  return options;
}

}  // namespace chromaforger
