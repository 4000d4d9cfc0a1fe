// Runs the whole program in process on the headless backend against a script,
// for tests that look at its screen, its console and its files.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/chromaforger.h"
#include "frontends/headless/headless_platform.h"
#include "platform/files.h"
#include "support/rom_fixtures.h"
#include "support/screen_text.h"

namespace chromaforger::test_support {

enum class Ending { kProgramEnded, kScriptFinished, kStalled };

class ProgramRun {
 public:
  // Sets hooks on the platform before the program starts.
  using Prepare = std::function<void(platform::HeadlessPlatform&)>;

  // Runs at once, with `options` as a command line would give them; the script
  // uses the driver's line format.
  ProgramRun(platform::FileSystem& files, const std::string& script, const Prepare& prepare = {},
             const StartOptions& options = {});

  Ending ending() const { return ending_; }
  int exit_code() const { return exit_code_; }
  int stalled_line() const { return stalled_line_; }
  std::string console() const { return console_.str(); }
  const platform::Screen& screen() const { return platform_->screen(); }
  platform::HeadlessPlatform& platform() { return *platform_; }

  // The screen's text row and its colours (see screen_text.h).
  std::string Row(int row) const { return TextRow(screen(), row); }
  std::vector<int> RowColors(int row) const { return test_support::RowColors(screen(), row); }

 private:
  std::ostringstream console_;
  std::unique_ptr<platform::HeadlessPlatform> platform_;
  Ending ending_ = Ending::kProgramEnded;
  int exit_code_ = 0;
  int stalled_line_ = 0;
};

}  // namespace chromaforger::test_support
