/*
 * Checks the flag sprites against the picture files in the source tree, and that showing a flag
 * resets the image's tint.
 */
#include "game/meta/profile/profile_flags.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/image.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

// Every flag the leaderboard and the profile offer, and the fall-back, has its picture in the package.
TEST(FlagSpritesTest, EveryOfferedFlagHasItsPicture) {
  const std::filesystem::path pictures = std::filesystem::path(TOVAK_SOURCE_DIR) / "assets/pictures";
  // The one extra sprite is the fall-back; the exact count also keeps the loop below from passing
  // on an empty atlas.
  ASSERT_EQ(FlagSprites::Atlas()->spriteCount(), static_cast<int>(FlagSprites::Offered().size()) + 1);
  for (const engine::SpritePtr& flag : FlagSprites::Atlas()->sprites())
    EXPECT_TRUE(std::filesystem::is_regular_file(pictures / (flag->name + ".svg"))) << flag->name;
}

TEST(FlagSpritesTest, AShownFlagKeepsThePicturesOwnColours) {
  engine::testing::UiScene ui{100, 100};
  engine::Image* image = engine::testing::ImageElement(ui.world, "Flag", ui.root->gameObject(), {0, 0, 60, 40});
  // Starts from a colour other than white, so the last check can pass only if ShowFlag changed it.
  image->color = {0.2f, 0.3f, 0.4f, 1};
  ShowFlag(image, FlagSprites::Offered().front());
  EXPECT_EQ(image->sprite(), FlagSprites::Offered().front());
  EXPECT_EQ(image->color, engine::Color::white());
}

}  // namespace
}  // namespace tovak::game
