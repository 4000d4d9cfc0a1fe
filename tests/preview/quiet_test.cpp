// The emulator's own messages never reach the terminal the editor runs in.
// clang-format off
#include <mgba/flags.h>  // before every other mgba header: it sets the layout of their structs
// clang-format on
#include <gtest/gtest.h>
#include <mgba/core/log.h>

#include "preview/preview_fixture.h"

namespace chromaforger {
namespace {

TEST(QuietTest, TheEmulatorsMessagesStayOffStandardOutputAndError) {
  mLogSetDefaultLogger(nullptr);  // as in a program that never ran the emulator before
  Bytes rom = BuiltDemo();
  rom[0x0100] = 0xD3;  // an opcode the processor lacks: the emulator reports it every frame
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  {
    GamePreview preview;
    Start(preview, rom, DefaultTable());
    RunFrames(preview, 3);
  }
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(out.empty()) << "it begins: " << out.substr(0, 80);
  EXPECT_TRUE(err.empty()) << "it begins: " << err.substr(0, 80);
}

}  // namespace
}  // namespace chromaforger
