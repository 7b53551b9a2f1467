// Vector pictures made at stepped sizes and kept: a picture growing frame by frame is rasterised once per
// step, small sizes that come back after a while are found made, large idle ones are dropped. Off the
// frame, a new size is drawn by the worker while the nearest made size stands in.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/render/picture_sizes.h"
#include "engine/render/sdl_session.h"
#include "engine/render/sprite_textures.h"
#include "engine/render/svg_pictures.h"
#include "engine/resources/resources.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine::render {
namespace {

const std::filesystem::path kTestData = std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata";

// testdata/pictures/disc.svg through a software renderer of its own.
class SpriteTexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Resources::SetRoot(kTestData);
    std::string error;
    session_ = SdlSession::Open(false, {}, error);
    ASSERT_TRUE(session_) << error;
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(surface_);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    ASSERT_TRUE(renderer_);
    textures_ = std::make_unique<SpriteTextures>(renderer_);
  }
  void TearDown() override {
    textures_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    Resources::SetRoot(saved_);
  }

  SDL_Texture* Disc(float wide, float high) { return textures_->Find("disc", wide, high, 100, 100); }
  static std::pair<int, int> SizeOf(SDL_Texture* texture) {
    int w = 0, h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    return {w, h};
  }
  void IdleFrames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) textures_->EndFrame();
  }

  std::filesystem::path saved_ = Resources::Root();
  std::unique_ptr<SdlSession> session_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SpriteTextures> textures_;
};

TEST_F(SpriteTexturesTest, APictureIsMadeAtTheStepOfItsLargerSideTheOtherInProportion) {
  struct Case {
    float wide, high;
    int width, height;
  } cases[] = {
      {10, 10, 10, 10},       // exact up to 16
      {15.2f, 7.6f, 16, 8},   // the larger side's 16 pixels
      {16.5f, 16.5f, 18, 18}, // steps of 2 from 16
      {60, 60, 60, 60},       // on a step
      {61, 30.5f, 64, 32},    // steps of 4 from 32
      {100.2f, 50.1f, 104, 52},
      {30, 180, 32, 192},     // the larger side high
      {9000, 40, SpriteTextures::kMaxSide, 41},  // no side beyond the largest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.wide) + " x " + std::to_string(c.high));
    SDL_Texture* texture = Disc(c.wide, c.high);
    ASSERT_TRUE(texture);
    EXPECT_EQ(SizeOf(texture), std::make_pair(c.width, c.height));
  }
}

TEST_F(SpriteTexturesTest, AGrowingPictureIsRasterisedOncePerStepAndFoundMadeWhenItComesBack) {
  const auto grow = [&] {
    for (float wide = 10; wide <= 200; wide += 0.7f) {
      ASSERT_TRUE(Disc(wide, wide / 2));
      textures_->EndFrame();
    }
  };
  std::set<long> steps;
  for (float wide = 10; wide <= 200; wide += 0.7f) steps.insert(SteppedPixels(static_cast<long>(std::ceil(wide - 0.01f))));
  grow();
  EXPECT_EQ(textures_->Rasterised(), steps.size());
  IdleFrames(10 * SpriteTextures::kIdleFrames);
  grow();
  EXPECT_EQ(textures_->Rasterised(), steps.size()) << "the small sizes were kept";
}

TEST_F(SpriteTexturesTest, ALargeSizeIsDroppedWhenIdleAndSmallOnesBeyondTheBudgetOldestFirst) {
  ASSERT_TRUE(Disc(1024, 1024));  // above the largest kept idle size
  IdleFrames(SpriteTextures::kIdleFrames);
  ASSERT_TRUE(Disc(1024, 1024));
  EXPECT_EQ(textures_->Rasterised(), 1u) << "used again within the idle frames";
  IdleFrames(SpriteTextures::kIdleFrames + 2);
  ASSERT_TRUE(Disc(1024, 1024));
  EXPECT_EQ(textures_->Rasterised(), 2u) << "dropped once idle";

  // Forty small sizes of 256 x 200 .. 239, one a frame: about twice what is kept once idle.
  for (int high = 200; high < 240; ++high) {
    ASSERT_TRUE(Disc(256, static_cast<float>(high)));
    textures_->EndFrame();
  }
  IdleFrames(SpriteTextures::kIdleFrames + 2);
  const uint64_t made = textures_->Rasterised();
  ASSERT_TRUE(Disc(256, 239));
  EXPECT_EQ(textures_->Rasterised(), made) << "the newest kept";
  ASSERT_TRUE(Disc(256, 200));
  EXPECT_EQ(textures_->Rasterised(), made + 1) << "the oldest dropped";
}

// ---- new sizes off the frame ----

class OffFrameSizesTest : public SpriteTexturesTest {
 protected:
  void SetUp() override {
    SpriteTexturesTest::SetUp();
    textures_->SetNewSizesOffFrame(true);
  }
  // A resource root of the test's own, with copies of the disc under `names` (and what WriteSvg adds).
  void OwnRoot(std::initializer_list<const char*> names) {
    std::filesystem::create_directories(root_ / "pictures");
    for (const char* name : names)
      std::filesystem::copy_file(kTestData / "pictures/disc.svg", root_ / "pictures" / (std::string(name) + ".svg"),
                                 std::filesystem::copy_options::overwrite_existing);
    Resources::SetRoot(root_);
  }
  void WriteSvg(const char* name, const std::string& text) {
    std::ofstream(root_ / "pictures" / (std::string(name) + ".svg")) << text;
  }
  void TearDown() override {
    SpriteTexturesTest::TearDown();
    std::filesystem::remove_all(root_);
  }
  int SideOf(SDL_Texture* texture) { return SizeOf(texture).first; }

  std::filesystem::path root_ = std::filesystem::temp_directory_path() / "tovak_off_frame_sizes_test";
};

TEST_F(OffFrameSizesTest, ANewSizeShowsTheNearestMadeSizeUntilTheWorkersResultIsTakenThenItsOwn) {
  // The first size is made in the frame: a first showing is never blank.
  ASSERT_TRUE(Disc(20, 20));
  EXPECT_EQ(SideOf(Disc(20, 20)), 20);
  EXPECT_EQ(textures_->Rasterised(), 1u);
  struct Case {
    float side;
    int standIn, made;  // the side shown until the worker's result is taken, then the side made
  } cases[] = {
      {60, 20, 60},
      {24, 20, 24},
      {50, 60, 52},    // the nearest made, above
      {150, 60, 160},
      {200, 160, 208},
      {17, 20, 18},
  };
  uint64_t made = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.side);
    EXPECT_EQ(SideOf(Disc(c.side, c.side)), c.standIn);
    textures_->WaitForRasters();
    EXPECT_EQ(SideOf(Disc(c.side, c.side)), c.made);
    EXPECT_EQ(textures_->Rasterised(), ++made);
  }
  // Turned off with a job waiting: its size is taken, and a new one is made when asked.
  EXPECT_EQ(SideOf(Disc(100, 100)), 60);
  textures_->SetNewSizesOffFrame(false);
  EXPECT_EQ(SideOf(Disc(100, 100)), 104);
  EXPECT_EQ(SideOf(Disc(120, 120)), 120);
  EXPECT_EQ(textures_->Rasterised(), made + 2);
}

TEST_F(OffFrameSizesTest, ManyAsksOfOnePendingSizeQueueOneJobAndItsResultIsTakenAtTheFramesEnd) {
  ASSERT_TRUE(Disc(40, 40));
  for (int frame = 0; frame < 3; ++frame) {
    for (int ask = 0; ask < 50; ++ask) {
      const int side = SideOf(Disc(100, 100));
      EXPECT_TRUE(side == 40 || side == 104) << side;
    }
    textures_->EndFrame();
  }
  textures_->WaitForRasters();
  textures_->EndFrame();  // taken here, not at an ask
  EXPECT_EQ(textures_->Rasterised(), 2u);
  EXPECT_EQ(SideOf(Disc(100, 100)), 104);
  EXPECT_EQ(textures_->Rasterised(), 2u);
}

TEST_F(OffFrameSizesTest, SizesDroppedWhileAJobOfTheirPictureWaitsLeaveNothingBehind) {
  // 1024 is above the largest size kept idle: it goes kIdleFrames after its last use, with the job for
  // 1152 (asked as 1100) waiting or done, whichever the worker's speed gives.
  ASSERT_EQ(SideOf(Disc(1024, 1024)), 1024);
  EXPECT_EQ(SideOf(Disc(1100, 1100)), 1024);
  IdleFrames(SpriteTextures::kIdleFrames + 2);
  textures_->WaitForRasters();
  IdleFrames(SpriteTextures::kIdleFrames + 2);  // 1152 was taken by the first of these: dropped too
  // No size left: the next ask is made in the frame, and a new size again off it.
  EXPECT_EQ(SideOf(Disc(1100, 1100)), 1152);
  EXPECT_EQ(textures_->Rasterised(), 3u);
  EXPECT_EQ(SideOf(Disc(1024, 1024)), 1152);
  textures_->WaitForRasters();
  EXPECT_EQ(SideOf(Disc(1024, 1024)), 1024);
  EXPECT_EQ(textures_->Rasterised(), 4u);
}

TEST_F(OffFrameSizesTest, TheCacheGoesCleanlyWithJobsQueuedAndOneBeingDrawn) {
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  OwnRoot({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  for (const char* name : names) ASSERT_TRUE(textures_->Find(name, 10, 10, 100, 100));
  // More pictures than jobs: those past the last job keep their stand-in and are asked again later.
  for (const char* name : names) EXPECT_EQ(SideOf(textures_->Find(name, 1500, 1500, 100, 100)), 10);
  textures_.reset();
}

TEST_F(OffFrameSizesTest, APictureThatFailsIsSaidOnceWhereverItFails) {
  engine::testing::LogCapture log;
  OwnRoot({"flaky"});
  WriteSvg("broken", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
  // Broken from the start: its first size fails in the frame.
  // Broken later: a new size fails on the worker (the document read anew after it was forgotten).
  ASSERT_EQ(SideOf(textures_->Find("flaky", 30, 30, 100, 100)), 30);
  WriteSvg("flaky", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
  SvgPictures::Clear();
  for (const char* name : {"broken", "flaky"}) {
    SCOPED_TRACE(name);
    for (int frame = 0; frame < 4; ++frame) {
      for (float side : {30.0f, 64.0f, 200.0f}) textures_->Find(name, side, side, 100, 100);
      textures_->WaitForRasters();
      textures_->EndFrame();
    }
    EXPECT_FALSE(textures_->Find(name, 64, 64, 100, 100)) << "drawn in its colour from then on";
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    log.Clear();
  }
}

}  // namespace
}  // namespace tovak::engine::render
