// chromaforger-patch's work once its command line is read: the palettes and the
// loader code, the ROM read and patched, and the patched ROM written.
#pragma once

#include "patch_options.h"

namespace chromaforger {

// Exit codes: done; the ROM refused or not read or written (nothing changed);
// bad usage, or palettes or loader code that cannot be used (nothing changed).
inline constexpr int kPatchDone = 0;
inline constexpr int kRomFailed = 1;
inline constexpr int kUsageFailed = 2;

// Runs what `options` ask for; standard input and output are the ROM "-" and
// the output "-". Each message names its file and goes to the descriptor `err`.
// Gives the exit code.
int RunPatchCommand(const PatchOptions& options, int err);

}  // namespace chromaforger
