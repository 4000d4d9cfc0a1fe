// The program-wide failure handler and the file probe that arms it.
#pragma once

#include <string_view>

#include "platform/files.h"

namespace chromaforger {

// A failing file step has no further effect, sets ProbeFlag to 1, and the
// routine goes on with its next step. Every file step of the program runs
// under it, from the start-up probe on.
class FailureTrap {
 public:
  // Takes the outcome of one file step and passes it on; a failure is absorbed.
  bool Step(bool succeeded) {
    if (!succeeded) ProbeFlag = 1;
    return succeeded;
  }

  // 0 after a probe whose open succeeded, 1 after a failed open or any absorbed failure.
  float ProbeFlag = 0;
};

// Whether `name` can be opened for reading: 0 when it can, 1 when it cannot.
float ProbeFile(platform::FileSystem& files, FailureTrap& trap, std::string_view name);

}  // namespace chromaforger
