// Runs the whole program in process on the headless backend against a script,
// for tests that look at its screen, its console and its files.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "platform/files.h"
#include "platform/headless/headless_platform.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {

enum class Ending { kProgramEnded, kScriptFinished, kStalled };

class ProgramRun {
 public:
  // Sets hooks on the platform before the program starts.
  using Prepare = std::function<void(platform::HeadlessPlatform&)>;

  // Runs at once; the script uses the driver's line format.
  ProgramRun(platform::FileSystem& files, const std::string& script, const Prepare& prepare = {});

  Ending ending() const { return ending_; }
  int exit_code() const { return exit_code_; }
  int stalled_line() const { return stalled_line_; }
  std::string console() const { return console_.str(); }
  const platform::Screen& screen() const { return platform_->screen(); }
  platform::HeadlessPlatform& platform() { return *platform_; }

  // The characters of a text row (1-25) as code page 437 bytes; cells that
  // nothing was printed into read as spaces.
  std::string Row(int row) const;
  // The attribute in which the row's characters were printed: the colour of
  // the first glyph pixel of each cell, or -1 for a cell without one.
  std::vector<int> RowColors(int row) const;

 private:
  std::ostringstream console_;
  std::unique_ptr<platform::HeadlessPlatform> platform_;
  Ending ending_ = Ending::kProgramEnded;
  int exit_code_ = 0;
  int stalled_line_ = 0;
};

}  // namespace chromaforger::test_support
