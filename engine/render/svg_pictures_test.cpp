#include "engine/render/svg_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tovak::engine::render {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(TOVAK_SOURCE_DIR) / "assets/pictures";

size_t SeenPixels(const RasterPicture& picture) {
  size_t seen = 0;
  for (size_t i = 3; i < picture.rgba.size(); i += 4) seen += picture.rgba[i] > 0;
  return seen;
}

// Every picture the game ships draws, needing no display: at a small square and at a wide rect, the
// sizes of a peg and of a button.
TEST(SvgPicturesTest, EveryShippedPictureRasterisesAtTheSizeAsked) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kShipped))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 20u);
  struct Size {
    int width, height;
    float unitsWide, unitsHigh;
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    for (const Size& size : {Size{20, 20, 20, 20}, Size{480, 165, 320, 110}}) {
      RasterPicture picture;
      std::string error;
      ASSERT_TRUE(SvgPictures::Rasterise(file, size.width, size.height, size.unitsWide, size.unitsHigh, picture, error))
          << error;
      EXPECT_EQ(picture.width, size.width);
      EXPECT_EQ(picture.height, size.height);
      ASSERT_EQ(picture.rgba.size(), static_cast<size_t>(size.width * size.height * 4));
      EXPECT_GT(SeenPixels(picture), picture.rgba.size() / 4 / 10) << "nearly nothing drawn";
    }
  }
}

// A picture without a viewBox spans its rect in the rect's units: its corners keep their radius however
// wide the rect, where a fitted picture would stretch them.
TEST(SvgPicturesTest, APictureWithoutAViewBoxKeepsItsCornersOnAWiderRect) {
  auto cornerRun = [](float unitsWide) {
    RasterPicture picture;
    std::string error;
    EXPECT_TRUE(SvgPictures::Rasterise(kShipped / "button.svg", static_cast<int>(unitsWide), 110, unitsWide, 110,
                                       picture, error))
        << error;
    // Along the top row: the transparent pixels before the rounded edge starts.
    int run = 0;
    while (run < picture.width && picture.rgba[static_cast<size_t>(run) * 4 + 3] == 0) ++run;
    return run;
  };
  const int narrow = cornerRun(160), wide = cornerRun(640);
  EXPECT_GT(narrow, 0);
  EXPECT_EQ(narrow, wide);
}

TEST(SvgPicturesTest, AMissingOrBrokenFileFailsWithItsReason) {
  const std::filesystem::path broken = std::filesystem::temp_directory_path() / "tovak_broken_picture.svg";
  { std::ofstream(broken) << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"; }
  for (const auto& file : {kShipped / "no-such-picture.svg", broken}) {
    RasterPicture picture;
    std::string error;
    EXPECT_FALSE(SvgPictures::Rasterise(file, 10, 10, 10, 10, picture, error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
  }
  std::filesystem::remove(broken);
}

}  // namespace
}  // namespace tovak::engine::render
