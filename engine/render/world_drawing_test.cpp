#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/render_test_util.h"
#include "engine/resources/resources.h"
#include "engine/ui/renderer.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::ImageElement;
using engine::testing::UiScene;
using testing::Near;
using testing::Rgba;

SpriteRenderer* WorldSprite(const std::string& name, Vector2 at, const std::string& spriteName, float size, Color color) {
  GameObject* object = GameObject::Create(name);
  object->transform()->SetPosition({at.x, at.y, 0});
  auto* renderer = object->AddComponent<SpriteRenderer>();
  auto texture = std::make_shared<Texture2D>();
  texture->name = spriteName;
  texture->width = 8;
  texture->height = 8;
  renderer->sprite = Sprite::Create(texture, {}, {0.5f, 0.5f}, 8 / size);
  renderer->color = color;
  return renderer;
}

Rgba PixelAt(const testing::Picture& picture, Vector3 at) { return picture.At(static_cast<int>(at.x), static_cast<int>(at.y)); }

// Sprite renderers in the world: a picture where one exists, else the collider's shape in their colour,
// by sorting order, where the physics has moved them, and under the canvas.
TEST(WorldDrawingTest, SpritesAndPhysicsObjectsAreDrawnWhereTheyAreUnderTheCanvas) {
  UiScene ui{200, 200};
  const std::filesystem::path savedRoot = Resources::Root();
  Resources::SetRoot(std::filesystem::path(TOVAK_SOURCE_DIR) / "engine/render/testdata");

  WorldSprite("Crate", {150, 50}, "checker", 64, Color::white());
  WorldSprite("Mirrored", {150, 150}, "checker", 64, Color::white())->flipX = true;
  SpriteRenderer* ball = WorldSprite("Ball", {50, 150}, "ball-without-picture", 40, {0.9f, 0.1f, 0.1f, 1});
  ball->gameObject()->AddComponent<CircleCollider2D>()->SetRadius(20);
  auto* body = ball->gameObject()->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetVelocity({0, -200});
  // Made later but ordered below the crate: its part under the crate is hidden.
  SpriteRenderer* under = WorldSprite("Under", {150, 50}, "no-picture", 80, {0.1f, 0.9f, 0.1f, 1});
  under->gameObject()->AddComponent<BoxCollider2D>()->SetSize({80, 80});
  under->sortingOrder = -1;
  ImageElement(ui.world, "Overlay", ui.root->gameObject(), {170, 0, 30, 30})->color = {0.1f, 0.1f, 0.9f, 1};

  const Vector3 start = ball->transform()->position();
  ui.world.StepFor(500);
  const Vector3 now = ball->transform()->position();
  ASSERT_LT(now.y, start.y - 50);

  const testing::Picture picture = testing::DrawOffscreen(200, 200);
  ASSERT_EQ(picture.width, 200);
  EXPECT_TRUE(Near(PixelAt(picture, now), {230, 26, 26}, 3)) << "the ball where the physics put it";
  EXPECT_TRUE(Near(PixelAt(picture, start), {0, 0, 0}, 3)) << "nothing where it started";
  EXPECT_TRUE(Near(PixelAt(picture, now + Vector3{17, 17, 0}), {0, 0, 0}, 3)) << "the ball is round";
  EXPECT_TRUE(Near(PixelAt(picture, {122, 78, 0}), {250, 250, 250}, 3)) << "the crate's picture, its top left";
  EXPECT_TRUE(Near(PixelAt(picture, {178, 178, 0}), {250, 250, 250}, 3)) << "the mirrored crate's top right";
  EXPECT_TRUE(Near(PixelAt(picture, {122, 178, 0}), {20, 160, 170}, 3)) << "the mirrored crate's top left";
  EXPECT_TRUE(Near(PixelAt(picture, {114, 50, 0}), {26, 230, 26}, 3)) << "the box beside the crate";
  EXPECT_TRUE(Near(PixelAt(picture, {190, 10, 0}), {26, 26, 230}, 3)) << "the canvas over the world";
  Resources::SetRoot(savedRoot);
}

}  // namespace
}  // namespace tovak::engine::render
