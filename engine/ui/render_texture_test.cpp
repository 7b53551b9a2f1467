// RenderTexture: filling, a picture at full strength, soft-edged erasing inside the target only, and the
// version that tells a renderer to upload again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ui/render_texture.h"

namespace tovak::engine {
namespace {

TEST(RenderTextureTest, ClearsErasesAndCountsItsChanges) {
  RenderTexture target(40, 20);
  EXPECT_EQ(target.MeanAlpha(), 0);
  const uint64_t fresh = target.version();
  target.Clear(Color::white());
  EXPECT_GT(target.version(), fresh);
  EXPECT_EQ(target.GetPixel(0, 0), Color::white());
  EXPECT_EQ(target.GetPixel(40, 0), Color::clear()) << "outside";

  const uint64_t cleared = target.version();
  // The left half's inscribed ellipse: its centre gone, its outside and the right half untouched.
  EXPECT_TRUE(target.EraseEllipse({0, 0, 0.5f, 1}));
  EXPECT_GT(target.version(), cleared);
  EXPECT_EQ(target.GetPixel(10, 10).a, 0);
  EXPECT_EQ(target.GetPixel(0, 0).a, 1) << "a corner outside the ellipse";
  EXPECT_EQ(target.GetPixel(30, 10).a, 1);
  const float afterOne = target.MeanAlpha();
  EXPECT_LT(afterOne, 1);
  EXPECT_GT(afterOne, 0.5f);

  // The same place again changes nothing; an area off the target or empty does nothing.
  const uint64_t erased = target.version();
  EXPECT_FALSE(target.EraseEllipse({0.1f, 0.3f, 0.3f, 0.4f}, 0));
  EXPECT_FALSE(target.EraseEllipse({2, 2, 0.5f, 0.5f}));
  EXPECT_FALSE(target.EraseEllipse({0.5f, 0.5f, 0, 0.5f}));
  EXPECT_EQ(target.version(), erased);

  // Half inside: only its part on the target goes.
  EXPECT_TRUE(target.EraseEllipse({0.9f, 0.25f, 0.2f, 0.5f}, 0.9f));
  EXPECT_EQ(target.GetPixel(39, 10).a, 0);
}

TEST(RenderTextureTest, APictureIsShownAtFullStrengthUntilTheNextClear) {
  RenderTexture target(8, 8);
  auto picture = std::make_shared<const Texture2D>(Texture2D{"foil", 0, 0});
  target.DrawPicture(picture);
  EXPECT_EQ(target.picture(), picture);
  EXPECT_EQ(target.GetPixel(3, 3), Color::white());
  target.Clear(Color::clear());
  EXPECT_EQ(target.picture(), nullptr);
  EXPECT_EQ(target.MeanAlpha(), 0);
  // Sizes are kept in range, and each target has its own id.
  RenderTexture tiny(0, -5);
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_EQ(tiny.height(), 1);
  EXPECT_NE(tiny.id(), target.id());
}

}  // namespace
}  // namespace tovak::engine
