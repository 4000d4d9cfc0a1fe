// An error as the editor shows it: a heading on the status row, the detail and
// "(Press any key)" on the prompt row, then, after a key, the status line back.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace chromaforger {

// Waits for a key and gives it.
std::string WaitForKey(platform::Platform& platform);

// "Error:" on the status row and `detail` from the prompt row on, running over
// the two rows below it as the ROM name field does (a longer detail is cut with
// "..."); after a key the
// status line is back and the rows it used are blank.
void ShowErrorUntilKey(platform::Platform& platform, std::string_view detail);

}  // namespace chromaforger
