#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

TEST(ImageTest, FillAmountIsClampedToTheUnitRange) {
  struct Case {
    float set, read;
  };
  const Case cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-0.25f, 0}, {3, 1},
                        {std::numeric_limits<float>::quiet_NaN(), 0},
                        {std::numeric_limits<float>::infinity(), 1}};
  testing::World world;
  auto* image = world.Create("Bar")->AddComponent<Image>();
  EXPECT_EQ(image->fillAmount(), 1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    image->SetFillAmount(c.set);
    EXPECT_EQ(image->fillAmount(), c.read);
  }
}

}  // namespace
}  // namespace tovak::engine
