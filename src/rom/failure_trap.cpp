#include "rom/failure_trap.h"

namespace chromaforger {

float ProbeFile(platform::FileSystem& files, FailureTrap& trap, std::string_view name) {
  trap.ProbeFlag = 0;
  // The file is closed again as soon as the probe has it.
  trap.Step(files.OpenForInput(name) != nullptr);
  return trap.ProbeFlag;
}

}  // namespace chromaforger
