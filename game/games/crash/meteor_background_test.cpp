// The meteor sky: the station's flag from the fixed registry, the sprite lists, and falls that end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "game/games/crash/meteor_background.h"

namespace tovak::game {
namespace {

// A country code selects a registry entry by name, never a file: anything else is the fall-back flag.
TEST(MeteorBackgroundTest, TheStationFlagComesFromTheRegistry) {
  struct Case {
    const char* code;
    const char* sprite;
  };
  const Case cases[] = {{"", "flag-default"},  {"DE", "flag-de"},           {"gr", "flag-gr"},
                        {"ZZ", "flag-default"}, {"../../etc/passwd", "flag-default"}, {"de/../../x", "flag-default"}};
  for (const Case& c : cases) {
    const engine::SpritePtr sprite = MeteorController::StationFlagSprite(c.code);
    ASSERT_NE(sprite, nullptr) << c.code;
    EXPECT_EQ(sprite->name, c.sprite) << c.code;
  }
}

TEST(MeteorBackgroundTest, PicturesFallOneAtATimeAndComeBackWhenTheirFallEnds) {
  engine::testing::World world{100};
  engine::GameObject* area = world.Create("Area");
  auto* rect = area->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({1000, 1000});
  MeteorController* sky = AddMeteorBackground(area, nullptr);
  sky->backgroundItemSprites = {engine::PictureSprite("meteor")};
  sky->ResetBackground();
  EXPECT_EQ(MeteorController::PopRandomSprite(*std::make_unique<std::vector<engine::SpritePtr>>()), nullptr);
  // Spawns until the one picture falls: a spawn that finds every picture falling does nothing.
  for (int i = 0; i < 60 && sky->FallingItems().empty(); ++i) sky->SpawnOnce();
  const std::vector<BackgroundItem*> falling = sky->FallingItems();
  ASSERT_FALSE(falling.empty());
  EXPECT_LE(falling.size(), 2u);  // at most the picture and the one station
  for (int i = 0; i < 20; ++i) sky->SpawnOnce();
  EXPECT_LE(sky->FallingItems().size(), 2u);
  for (BackgroundItem* item : falling) {
    // 1000 + 2 x 140 units at 260 x [0.85, 1.15] (a station at 0.35 of that).
    EXPECT_GE(item->FallDuration(), 1280 / (260 * 1.15f) - 0.01f);
    EXPECT_LE(item->FallDuration(), 1280 / (91 * 0.85f) + 0.01f);
  }
  world.StepFor(20000);
  EXPECT_TRUE(sky->FallingItems().empty());
  EXPECT_EQ(sky->AvailablePictures(), 1u);
}

}  // namespace
}  // namespace tovak::game
