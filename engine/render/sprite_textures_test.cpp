// Vector pictures made at stepped sizes and kept: a picture growing frame by frame is rasterised once per
// step, small sizes that come back after a while are found made, large idle ones are dropped.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/render/picture_sizes.h"
#include "engine/render/sdl_session.h"
#include "engine/render/sprite_textures.h"
#include "engine/resources/resources.h"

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

}  // namespace
}  // namespace tovak::engine::render
