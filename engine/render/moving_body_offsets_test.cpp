// Each object's offset is the one a walk up its parents finds first, over seeded random hierarchies with
// nested bodies, bodies listed twice and objects no body carries; and a rebuild forgets the last frame.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/moving_body_offsets.h"
#include "engine/testing/world.h"

namespace tovak::engine::render {
namespace {

// The plain answer: the first offset listed for the nearest body at or above `object`.
const Vector2* ByWalkingUp(const std::vector<DrawOffset>& offsets, const GameObject* object) {
  for (; object; object = object->parent())
    for (const DrawOffset& o : offsets)
      if (o.object == object) return &o.offset;
  return nullptr;
}

TEST(MovingBodyOffsetsTest, EveryObjectMovesWithItsNearestBodyAsAWalkUpFindsIt) {
  MovingBodyOffsets moved;
  for (const uint32_t seed : {1u, 7u, 20261229u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    engine::testing::World world;
    std::mt19937 random(seed);
    std::vector<GameObject*> objects;
    for (int i = 0; i < 300; ++i) {
      GameObject* parent = objects.empty() || random() % 8 == 0 ? nullptr : objects[random() % objects.size()];
      objects.push_back(world.Create("Object", parent));
    }
    for (int frame = 0; frame < 20; ++frame) {
      std::vector<DrawOffset> offsets;
      for (int body = static_cast<int>(random() % 60); body > 0; --body) {
        const GameObject* object = objects[random() % objects.size()];
        offsets.push_back({object, {static_cast<float>(random() % 100), static_cast<float>(frame)}});
        if (random() % 10 == 0) offsets.push_back({object, {-1, -1}});  // listed again: the first stands
      }
      if (frame % 5 == 0) offsets.push_back({nullptr, {5, 5}});
      moved.Build(offsets);
      for (const GameObject* object : objects) {
        const Vector2* expected = ByWalkingUp(offsets, object);
        const Vector2* found = moved.Of(object);
        ASSERT_EQ(found == nullptr, expected == nullptr) << "object " << object;
        if (expected) {
          ASSERT_EQ(found->x, expected->x);
          ASSERT_EQ(found->y, expected->y);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tovak::engine::render
