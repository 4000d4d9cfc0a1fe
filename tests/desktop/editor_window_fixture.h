// What the tests of the real program's windows share: the program, its run folder,
// the editor's window compared with what the headless driver draws for the same
// input, and the check that a resized window stays crisp.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/x_session.h"
#include "support/driver_run.h"
#include "support/unprivileged.h"

namespace chromaforger::test_support {

inline constexpr const char* kProgram = CHROMAFORGER_DESKTOP_PROGRAM;
inline constexpr const char* kTitle = "Chromaforger";

// What the program prints on standard output from start to farewell.
std::string Farewell();

// How many times a stress loop repeats: `full` when CHROMAFORGER_STRESS=full (as
// `scripts/test.sh --full` runs them), else the short `sample` of every run.
int StressRuns(int sample, int full);

// A screenshot of a window that shows a picture of `width` x `height` pixels at
// `picture`, enlarged by factors that are not whole: black bars around it, and every
// row and column whose middle lies half a pixel or more from a border between two
// picture pixels shows exactly the pixels it covers, at most one next to each border
// blended (and some are: plain nearest scaling would blend none).
void ExpectCrispPicture(const Screenshot& shot, const ScreenRect& picture, int width, int height,
                        const std::function<std::uint32_t(int x, int y)>& expected);

class DesktopWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the program with arguments_ and finds the editor's window.
  void Start();
  void UpdateGeometry();

  // What the headless driver shows after the script (the steps so far), started
  // with arguments_ too.
  RgbImage Expected(const std::string& script);
  int WaitForPicture(const RgbImage& expected) const {
    return test_support::WaitForPicture(display_, geometry_, expected);
  }

  void PointAt(int column, int row) { test_support::PointAt(display_, window_, column, row); }
  void Click() { display_.Xdotool("click 1"); }
  void Type(const std::string& text) { display_.Xdotool("type --delay 1 '" + text + "'"); }
  void Keys(const std::string& names) { display_.Xdotool("key " + names); }
  // Empties the ROM name field, which starts with the ROM named or "*.GB"; the
  // script gets the same keys.
  void ClearNameField(std::string& script);

  void ExpectFarewellAndExitCodeZero();

  VirtualDisplay display_;
  // The editor's file: the build tree's unless a test runs a copy.
  std::string program_file_ = kProgram;
  // The program's own settings, beside the software renderer the tests choose.
  ProgramProcess::Environment environment_;
  // The program's and the driver's command line.
  std::vector<std::string> arguments_;
  SharedTempDir desktop_dir_;
  DriverFolder headless_;
  std::optional<ProgramProcess> program_;
  Window window_ = 0;
  ScreenRect geometry_;
  ScreenRect picture_;
};

}  // namespace chromaforger::test_support
