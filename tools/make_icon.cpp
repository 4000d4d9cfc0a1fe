// Build-time tool: the program's icon, cut from a picture of the editor.
//
//   make_icon IN.png OUT.png LEFT TOP SIDE SIZE
//
// Takes the square of SIDE pixels whose top left corner is LEFT, TOP, and scales
// it to SIZE x SIZE: each output pixel is the mean of the picture's pixels under
// it, weighted by how much of each it covers, so any ratio keeps the grid lines
// even.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 3;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
};

bool ReadPicture(const char* path, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

bool WritePicture(const char* path, const Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_RGB;
  const int written = png_image_write_to_file(&image, path, 0, picture.rgb.data(),
                                              picture.width * kChannels, nullptr);
  png_image_free(&image);
  return written != 0;
}

// How much of source pixel `source` the output pixel `target` covers, along one
// axis, when `side` source pixels become `size` output pixels.
double Overlap(int source, int target, int side, int size) {
  const double scale = static_cast<double>(side) / size;
  const double start = std::max<double>(source, target * scale);
  const double end = std::min<double>(source + 1, (target + 1) * scale);
  return std::max(0.0, end - start);
}

Picture Scale(const Picture& in, int left, int top, int side, int size) {
  Picture out{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 3)};
  const double scale = static_cast<double>(side) / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sums[kChannels] = {};
      for (int sy = static_cast<int>(y * scale); sy < std::ceil((y + 1) * scale); ++sy) {
        for (int sx = static_cast<int>(x * scale); sx < std::ceil((x + 1) * scale); ++sx) {
          const double weight = Overlap(sx, x, side, size) * Overlap(sy, y, side, size);
          const std::size_t at =
              (static_cast<std::size_t>(top + sy) * in.width + left + sx) * kChannels;
          for (int c = 0; c < kChannels; ++c) sums[c] += weight * in.rgb[at + c];
        }
      }
      const std::size_t at = (static_cast<std::size_t>(y) * size + x) * kChannels;
      for (int c = 0; c < kChannels; ++c) {
        out.rgb[at + c] = static_cast<std::uint8_t>(std::lround(sums[c] / (scale * scale)));
      }
    }
  }
  return out;
}

int Fail(const std::string& message) {
  std::cerr << "make_icon: " << message << '\n';
  return EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 7) return Fail("usage: make_icon IN.png OUT.png LEFT TOP SIDE SIZE");
  const int left = std::atoi(argv[3]);
  const int top = std::atoi(argv[4]);
  const int side = std::atoi(argv[5]);
  const int size = std::atoi(argv[6]);
  Picture picture;
  if (!ReadPicture(argv[1], picture)) return Fail(std::string("cannot read ") + argv[1]);
  if (left < 0 || top < 0 || side <= 0 || size <= 0 || left + side > picture.width ||
      top + side > picture.height) {
    return Fail("the square lies outside the picture");
  }
  if (!WritePicture(argv[2], Scale(picture, left, top, side, size))) {
    return Fail(std::string("cannot write ") + argv[2]);
  }
  return EXIT_SUCCESS;
}
