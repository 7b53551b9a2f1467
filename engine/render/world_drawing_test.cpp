#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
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

// Sprites of one sorting order overlap in creation order, the later on top, whatever else is listed.
TEST(WorldDrawingTest, SpritesOfOneOrderAreDrawnInCreationOrder) {
  UiScene ui{100, 100};
  for (int i = 0; i < 12; ++i) {
    const float shade = static_cast<float>(i) / 11.0f;
    WorldSprite("Square" + std::to_string(i), {50, 50}, "no-picture-" + std::to_string(i), 40, {shade, 0.2f, 1 - shade, 1})
        ->sortingOrder = i % 2 == 0 ? 3 : -3;
  }
  ui.world.Step();
  const testing::Picture picture = testing::DrawOffscreen(100, 100);
  ASSERT_EQ(picture.width, 100);
  // The last of order 3 is the eleventh made (shade 10/11).
  EXPECT_TRUE(Near(picture.At(50, 50), {232, 51, 23}, 3));
}

// A listed frame makes the draw list a drawn one would (one primitive per shown graphic) and leaves the
// output as it was: the window's CPU share, without the rasterising.
TEST(WorldDrawingTest, AListedFrameRasterisesNothing) {
  UiScene ui{100, 100};
  Image* left = ImageElement(ui.world, "Left", ui.root->gameObject(), {10, 10, 30, 30});
  left->color = {1, 0, 0, 1};
  ImageElement(ui.world, "Right", ui.root->gameObject(), {60, 60, 30, 30})->color = {0, 1, 0, 1};
  ui.world.Step();
  std::string error;
  std::unique_ptr<OffscreenPicture> output = OffscreenPicture::Create(100, 100, error);
  ASSERT_TRUE(output) << error;
  output->Draw();
  EXPECT_TRUE(Near(testing::FromSurface(output->Surface()).At(20, 20), {255, 0, 0}, 3));

  left->color = {0, 0, 1, 1};
  ui.world.Step();
  EXPECT_EQ(output->List(), 2);
  EXPECT_TRUE(Near(testing::FromSurface(output->Surface()).At(20, 20), {255, 0, 0}, 3)) << "nothing drawn";
  output->Draw();
  EXPECT_TRUE(Near(testing::FromSurface(output->Surface()).At(20, 20), {0, 0, 255}, 3));
}

// Walks ten units to the right at every fixed step, as a chip replaying its recorded path does.
class StepWalker final : public Behaviour {
 protected:
  void FixedUpdate() override {
    auto* rect = static_cast<RectTransform*>(transform());
    rect->SetAnchoredPosition(rect->anchoredPosition() + Vector2{10, 0});
  }
};

// The left edge of `colour` on row y, or -1.
int LeftEdge(const testing::Picture& picture, int y, Rgba colour) {
  for (int x = 0; x < picture.width; ++x)
    if (Near(picture.At(x, y), colour, 3)) return x;
  return -1;
}

// A moving body's graphics glide with it between the fixed steps, and so do the graphics under it at any
// depth; a graphic beside it is drawn where it is. Frame after frame, as the offsets change, and once the
// body stops while another still moves.
TEST(WorldDrawingTest, GraphicsUnderAMovingBodyAreDrawnWithItsGlide) {
  PhysicsWorld2D::SetKeepsDrawnMotion(true);
  {
    UiScene ui{200, 200};
    Image* chip = ImageElement(ui.world, "Chip", ui.root->gameObject(), {20, 150, 20, 20});
    chip->color = {1, 0, 0, 1};
    Image* other = ImageElement(ui.world, "Other", ui.root->gameObject(), {0, 180, 10, 10});
    for (Image* walker : {chip, other}) {
      walker->gameObject()->AddComponent<CircleCollider2D>()->SetRadius(5);
      walker->gameObject()->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
      walker->gameObject()->AddComponent<StepWalker>();
    }
    GameObject* badge = ImageElement(ui.world, "Badge", chip->gameObject(), {0, -40, 20, 20})->gameObject();
    ImageElement(ui.world, "Dot", badge, {0, -40, 20, 20})->color = {0, 0, 1, 1};
    ImageElement(ui.world, "Beside", ui.root->gameObject(), {20, 30, 20, 20})->color = {0, 1, 0, 1};

    std::string error;
    std::unique_ptr<OffscreenPicture> output = OffscreenPicture::Create(200, 200, error);
    ASSERT_TRUE(output) << error;
    ui.world.Step(3);
    int glided = 0;
    for (int frame = 0; frame < 11; ++frame) {
      SCOPED_TRACE(frame);
      if (frame == 6) chip->GetComponent<StepWalker>()->SetEnabled(false);
      ui.world.Step();
      output->Draw();
      const testing::Picture picture = testing::FromSurface(output->Surface());
      const int chipAt = LeftEdge(picture, 160, {255, 0, 0});
      EXPECT_EQ(LeftEdge(picture, 80, {0, 0, 255}), chipAt) << "two levels under the body";
      EXPECT_EQ(LeftEdge(picture, 40, {0, 255, 0}), 20) << "beside it";
      const float placed = chip->rectTransform()->GetWorldCorners()[0].x;
      EXPECT_LE(chipAt, placed + 1);
      EXPECT_GE(chipAt, placed - 11) << "at most a step behind";
      if (chipAt < placed - 1) ++glided;
      if (frame >= 7) {
        EXPECT_NEAR(chipAt, placed, 1) << "at rest";
      }
    }
    EXPECT_GT(glided, 0) << "some frames fall between the steps";
  }
  PhysicsWorld2D::SetKeepsDrawnMotion(false);
}

}  // namespace
}  // namespace tovak::engine::render
