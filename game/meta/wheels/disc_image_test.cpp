/*
 * Checks the mesh of DiscImage by its area and bounds, and that UprightTransform keeps an object
 * level under a turning parent. The disc cases reuse one image, changing its type, direction and
 * fill amount and rebuilding it before each look at the mesh.
 */
#include "game/meta/wheels/disc_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/ui_test_util.h"
#include "game/meta/wheels/upright_transform.h"

namespace tovak::game {
namespace {

using engine::Image;

// Adds up half the cross product of two sides for each triangle. The absolute value makes the
// winding irrelevant, so this measures coverage and not orientation; overlapping triangles would
// count twice.
float MeshArea(const engine::UIMesh& mesh) {
  float area = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const engine::Vector3 a = mesh.vertices[static_cast<size_t>(mesh.indices[i])].position;
    const engine::Vector3 b = mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])].position;
    const engine::Vector3 c = mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

TEST(DiscImageTest, DrawsTheInscribedDiscOrTheSectorItsRadialFillSweeps) {
  struct Case {
    const char* name;
    Image::Type type;
    float amount;
    bool clockwise;
    float share;       // of the disc
    float xMin, yMin;  // the sector's bounds, the centre at (50, 50)
  };
  // The plain image carries an amount of 0.3 and still expects the whole disc, as the amount
  // matters only when filled. A clockwise quarter runs from 90 to 0 degrees, so neither coordinate
  // falls below 50; a counter-clockwise one runs to 180 and reaches x = 0.
  const Case cases[] = {
      {"a plain image: the whole disc", Image::Type::Simple, 0.3f, true, 1, 0, 0},
      {"a quarter clockwise from the top", Image::Type::Filled, 0.25f, true, 0.25f, 50, 50},
      {"a quarter counter-clockwise from the top", Image::Type::Filled, 0.25f, false, 0.25f, 0, 50},
      {"an eighth, a wheel slice", Image::Type::Filled, 0.125f, true, 0.125f, 50, 50},
  };
  engine::testing::UiScene ui;
  engine::GameObject* object = engine::testing::Element(ui.world, "Slice", ui.root->gameObject(), {0, 0, 100, 100})->gameObject();
  auto* disc = object->AddComponent<DiscImage>();
  disc->fillMethod = Image::FillMethod::Radial360;
  disc->fillOrigin = static_cast<int>(Image::Origin360::Top);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    disc->type = c.type;
    disc->fillClockwise = c.clockwise;
    disc->SetFillAmount(c.amount);
    disc->Rebuild();
    const engine::UIMesh& mesh = disc->mesh();
    // The radius is 50, so the full disc is about 7854. Its 96 straight edges enclose about 5.6
    // less, well within the tolerance of 25.
    EXPECT_NEAR(MeshArea(mesh), std::numbers::pi_v<float> * 2500 * c.share, 2500 * 0.01f);
    for (const engine::UIVertex& v : mesh.vertices) {
      EXPECT_LE(std::hypot(v.position.x - 50, v.position.y - 50), 50.001f);  // round: no corner sticks out
      EXPECT_GE(v.position.x, c.xMin - 0.001f);
      EXPECT_GE(v.position.y, c.yMin - 0.001f);
    }
  }
  // The last case left a sector in the mesh, so this also shows that an empty fill clears what was
  // drawn before.
  disc->type = Image::Type::Filled;
  disc->SetFillAmount(0);
  disc->Rebuild();
  EXPECT_TRUE(disc->mesh().indices.empty());
}

TEST(UprightTransformTest, StaysLevelWhileItsParentTurns) {
  engine::testing::World world;
  engine::GameObject* wheel = world.Create("Wheel");
  engine::GameObject* amount = world.Create("Amount", wheel);
  amount->transform()->SetLocalPosition({0, 200, 0});
  amount->AddComponent<UprightTransform>();
  for (float degrees : {30.0f, 135.0f, 250.0f}) {
    wheel->transform()->SetLocalEulerAngles({0, 0, degrees});
    // The step lets the component answer the wheel's new angle before the rotation is read.
    world.Step();
    EXPECT_NEAR(amount->transform()->rotation().eulerAngles().z, 0, 0.01f) << degrees;
    const engine::Vector3 at = amount->transform()->position();  // it still rides round with the wheel
    // Turning by d moves the point from straight up to (-200 sin d, 200 cos d), so atan2(-x, y)
    // gives d back. Its range ends at 180, hence 250 is expected as -110.
    EXPECT_NEAR(std::atan2(-at.x, at.y) * engine::Mathf::Rad2Deg, degrees > 180 ? degrees - 360 : degrees, 0.01f);
  }
}

}  // namespace
}  // namespace tovak::game
