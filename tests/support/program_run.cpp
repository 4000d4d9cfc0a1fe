#include "support/program_run.h"

#include <stdexcept>

#include "app/chromaforger.h"

namespace chromaforger::test_support {

ProgramRun::ProgramRun(platform::FileSystem& files, const std::string& script,
                       const Prepare& prepare, const StartOptions& options) {
  std::istringstream input(script);
  auto parsed = platform::ParseScript(input);
  if (const auto* error = std::get_if<platform::ScriptError>(&parsed)) {
    throw std::invalid_argument("script line " + std::to_string(error->line) + ": " +
                                error->message);
  }
  platform_ =
      std::make_unique<platform::HeadlessPlatform>(files, std::get<0>(std::move(parsed)), console_);
  if (prepare) prepare(*platform_);
  try {
    exit_code_ = RunChromaforger(*platform_, options);
  } catch (const platform::ScriptFinished&) {
    ending_ = Ending::kScriptFinished;
  } catch (const platform::ScriptStalled& stalled) {
    ending_ = Ending::kStalled;
    stalled_line_ = stalled.line;
  }
}

}  // namespace chromaforger::test_support
