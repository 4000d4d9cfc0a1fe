#include "desktop/editor_window_fixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "app/chromaforger.h"
#include "support/rom_fixtures.h"

namespace chromaforger::test_support {
namespace {

using namespace std::chrono_literals;

// Rows (or columns) of the window: returns how many are blended.
int ExpectCrispLines(int offset, int length, int count,
                     const std::function<bool(int window_line, int picture_line)>& exact) {
  int blended_lines = 0;
  std::vector<int> blended(static_cast<std::size_t>(count + 1), 0);
  for (int line = 0; line < length; ++line) {
    const double centre = line + 0.5;
    const double position = centre * count / length;
    const int screen_line = static_cast<int>(position);
    const double to_border =
        std::min(position - screen_line, screen_line + 1 - position) * length / count;
    if (exact(offset + line, screen_line)) continue;
    ++blended_lines;
    EXPECT_LT(to_border, 0.5) << "a blurred or misplaced line inside screen line " << screen_line;
    const int border = static_cast<int>(std::lround(position));
    EXPECT_LE(++blended[static_cast<std::size_t>(border)], 1) << "border " << border;
  }
  return blended_lines;
}

}  // namespace

int StressRuns(int sample, int full) {
  const char* stress = std::getenv("CHROMAFORGER_STRESS");
  return stress != nullptr && std::string_view(stress) == "full" ? full : sample;
}

std::string Farewell() {
  return std::string("Loading code...\n") + kFarewellTitle + "\n" + kFarewellLine + "\n";
}

void ExpectCrispPicture(const Screenshot& shot, const ScreenRect& picture, int width, int height,
                        const std::function<std::uint32_t(int x, int y)>& expected) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool in_picture = x >= picture.x && x < picture.x + picture.width && y >= picture.y &&
                              y < picture.y + picture.height;
      if (!in_picture) {
        ASSERT_EQ(shot.At(x, y), 0u) << "bar pixel " << x << "," << y;
      }
    }
  }
  const int blended_rows =
      ExpectCrispLines(picture.y, picture.height, height, [&](int window_y, int row) {
        for (int x = 0; x < width; ++x) {
          if (shot.At(CentreOf(x, picture.x, picture.width, width), window_y) != expected(x, row)) {
            return false;
          }
        }
        return true;
      });
  const int blended_columns =
      ExpectCrispLines(picture.x, picture.width, width, [&](int window_x, int column) {
        for (int y = 0; y < height; ++y) {
          if (shot.At(window_x, CentreOf(y, picture.y, picture.height, height)) !=
              expected(column, y)) {
            return false;
          }
        }
        return true;
      });
  EXPECT_GT(blended_rows, 0);
  EXPECT_GT(blended_columns, 0);
}

void DesktopWindowTest::SetUp() {
  ASSERT_TRUE(display_.ok()) << "Xvfb did not start";
  for (const std::filesystem::path& folder : {desktop_dir_.path(), headless_.Path("")}) {
    WriteFileBytes(folder / "opcode.dat", LoaderBytes());
    WriteFileBytes(folder / "test.gb", MakeRom(0x8000));
  }
}

void DesktopWindowTest::Start() {
  program_.emplace(program_file_, desktop_dir_.path(), display_.name(),
                   ProgramProcess::Environment{}, arguments_);
  const auto window = display_.FindWindow(kTitle);
  ASSERT_TRUE(window.has_value()) << program_->Errors();
  window_ = *window;
  UpdateGeometry();
}

void DesktopWindowTest::UpdateGeometry() {
  geometry_ = display_.Geometry(window_);
  picture_ = PictureIn(geometry_.width, geometry_.height);
}

RgbImage DesktopWindowTest::Expected(const std::string& script) {
  const DriverResult result = headless_.Run(script, arguments_);
  EXPECT_EQ(result.exit_code, 0) << result.errors;
  return headless_.Picture();
}

void DesktopWindowTest::ClearNameField(std::string& script) {
  const std::size_t length = arguments_.empty() ? 4 : arguments_.front().size();
  std::string keys;
  std::string script_keys = "key";
  for (std::size_t i = 0; i < length; ++i) {
    keys += " BackSpace";
    script_keys += " Backspace";
  }
  Keys(keys);
  script += script_keys + "\n";
}

void DesktopWindowTest::ExpectFarewellAndExitCodeZero() {
  EXPECT_EQ(program_->WaitForExit(10s), 0) << program_->Errors();
  EXPECT_EQ(program_->Output(), Farewell());
}

}  // namespace chromaforger::test_support
