/*
 * Steps simulated worlds frame by frame and checks where tweened transform, UI and scroll values
 * land. Each test builds its own world, makes tweens on new components, steps some frames and
 * reads the components back. The expected midpoints show the frame length relied on: four steps
 * are half of a one second tween, so a step is an eighth of a second. Midpoint checks use a linear
 * ease; end checks don't depend on the ease.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tween_test_util.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine {
namespace {

using testing::TweenWorld;

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(ShortcutsTest, TransformTweensReachTheirEndsAndAxisTweensLeaveTheOtherAxes) {
  TweenWorld w;
  GameObject* parent = w.world.Create("Parent");
  // The parent's offset makes world and local results differ: world x 12 must come out as local x
  // 2.
  parent->transform()->SetLocalPosition({10, 0, 0});
  Transform* t = w.world.Create("Child", parent)->transform();
  tween::MoveTo(t, {12, 3, 0}, 0.5f);
  tween::ScaleTo(t, 2, 0.5f);
  Transform* u = w.world.Create("Other")->transform();
  tween::LocalMoveXTo(u, 4, 0.5f).SetEase(Ease::Linear);
  tween::ScaleYTo(u, 3, 0.5f);
  w.world.Step(2);
  // Two of four steps are done, so the x tween is still running. If it had stored the whole vector
  // at its start, the next step would put y back to 0.
  u->SetLocalPosition({u->localPosition().x, 7, 0});  // y moved by someone else meanwhile
  w.world.Step(2);
  ExpectNear(t->position(), {12, 3, 0});
  ExpectNear(t->localPosition(), {2, 3, 0});
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(u->localPosition(), Vector3(4, 7, 0));
  EXPECT_EQ(u->localScale(), Vector3(1, 3, 1));
  // Relative to where the earlier tween left it: (4, 7, 0) plus (1, 1, 0) gives (5, 8, 0).
  tween::LocalMoveTo(u, {1, 1, 0}, 0.5f).SetRelative();
  w.world.Step(4);
  EXPECT_EQ(u->localPosition(), Vector3(5, 8, 0));
}

// Checked at half time as well as at the end, because the end angle alone can't tell a 20 degree
// turn from a 340 degree one.
TEST(ShortcutsTest, RotationsTurnTheShortestWayOrAsFarAsAsked) {
  struct Case {
    float from, to;
    RotateMode mode;
    bool relative;
    float halfway;  // the z angle at half the time, linear, before wrapping to [0, 360)
  };
  const Case cases[] = {
      {350, 10, RotateMode::Fast, false, 360},            // +20 through 0
      {10, 350, RotateMode::Fast, false, 0},              // -20 through 0
      {5, 360, RotateMode::FastBeyond360, false, 182.5f},  // nearly a whole turn
      {0, 3 * 360 + 45, RotateMode::FastBeyond360, false, 562.5f},
      {30, -90, RotateMode::Fast, true, -15},             // by -90 from where it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    TweenWorld w;
    Transform* t = w.world.Create("Wheel")->transform();
    t->SetLocalEulerAngles({0, 0, c.from});
    tween::LocalRotateTo(t, {0, 0, c.to}, 1, c.mode).SetEase(Ease::Linear).SetRelative(c.relative);
    w.world.Step(4);
    // fmod keeps the sign of its first argument, so a turn is added and the remainder taken again:
    // -15 becomes 345, and 562.5 becomes 202.5.
    const float expected = std::fmod(std::fmod(c.halfway, 360.0f) + 360.0f, 360.0f);
    const float got = t->localEulerAngles().z;
    // The gap is measured round the circle, so 359.9999 against 0 counts as a tiny difference.
    EXPECT_NEAR(std::min(std::fabs(got - expected), 360 - std::fabs(got - expected)), 0, 1e-3);
    w.world.Step(4);
    const float end = std::fmod(std::fmod(c.relative ? c.from + c.to : c.to, 360.0f) + 360.0f, 360.0f);
    EXPECT_NEAR(std::min(std::fabs(t->localEulerAngles().z - end), 360 - std::fabs(t->localEulerAngles().z - end)), 0,
                1e-3);
  }
}

TEST(ShortcutsTest, APathRunsAtAnEvenSpeedThroughItsPoints) {
  TweenWorld w;
  Transform* t = w.world.Create("Pointer")->transform();
  t->SetLocalPosition({1, 1, 0});
  tween::LocalPathTo(t, {{4, 1, 0}, {4, 5, 0}}, 1).SetEase(Ease::Linear);  // 3 then 4 long
  // Half of the total length 7 is 3.5: the whole first segment, then 0.5 up the second, giving y
  // 1.5. Equal time per segment would stop at the corner (4, 1, 0).
  w.world.Step(4);
  ExpectNear(t->localPosition(), {4, 1.5f, 0});
  w.world.Step(4);
  EXPECT_EQ(t->localPosition(), Vector3(4, 5, 0));
}

TEST(ShortcutsTest, UiTweensReachTheirEnds) {
  TweenWorld w;
  GameObject* go = w.world.Create("Panel");
  auto* rect = go->AddComponent<RectTransform>();
  auto* image = go->AddComponent<Image>();
  auto* text = w.world.Create("Label")->AddComponent<Text>();
  auto* group = go->AddComponent<CanvasGroup>();
  auto* rect2 = w.world.Create("Bar")->AddComponent<RectTransform>();
  tween::AnchoredPositionTo(rect, {10, 20}, 0.25f);
  tween::SizeDeltaTo(rect, {50, 60}, 0.25f);
  tween::AnchorMinTo(rect, {0, 0}, 0.25f);
  tween::AnchorMaxTo(rect, {1, 1}, 0.25f);
  tween::PivotTo(rect, {0, 1}, 0.25f);
  tween::AnchoredYTo(rect2, -5, 0.25f);
  tween::ColorTo(image, {1, 0, 0, 1}, 0.25f);
  tween::FadeTo(text, 0.25f, 0.25f);
  tween::ColorTo(text, {0, 1, 1, 1}, 0.25f);  // made after the fade: its alpha wins
  tween::FadeTo(group, 0.4f, 0.25f);
  tween::FillAmountTo(image, 0.3f, 0.25f);
  w.world.Step(2);
  EXPECT_EQ(rect->anchoredPosition(), Vector2(10, 20));
  EXPECT_EQ(rect->sizeDelta(), Vector2(50, 60));
  EXPECT_EQ(rect->anchorMin(), Vector2(0, 0));
  EXPECT_EQ(rect->anchorMax(), Vector2(1, 1));
  EXPECT_EQ(rect->pivot(), Vector2(0, 1));
  EXPECT_EQ(rect2->anchoredPosition(), Vector2(0, -5));
  EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(text->color, (Color{0, 1, 1, 1}));
  EXPECT_FLOAT_EQ(group->alpha, 0.4f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
  auto* label = w.world.Create("Title")->AddComponent<Text>();
  tween::FontSizeTo(label, 40, 0.25f);
  auto material = std::make_shared<Material>();
  tween::TextureOffsetTo(material, {0.5f, -2}, 0.25f);
  // Made only after the anchor, position and size tweens on this rect have ended, so those don't
  // write to it at the same time.
  tween::OffsetMinTo(rect, {5, 6}, 0.25f);
  tween::OffsetMaxTo(rect, {-7, -8}, 0.25f);
  w.world.Step(2);
  EXPECT_EQ(rect->offsetMin(), Vector2(5, 6));
  EXPECT_EQ(rect->offsetMax(), Vector2(-7, -8));
  EXPECT_EQ(label->fontSize, 40.0f);
  EXPECT_EQ(material->mainTextureOffset(), Vector2(0.5f, -2));
  // Kill returns how many tweens it stopped; the offset tween, keyed by the raw material pointer,
  // is already gone.
  EXPECT_EQ(tween::Kill(material.get()), 0);  // ended
}

TEST(ShortcutsTest, KillingAComponentsTweensOrDestroyingItStopsThem) {
  TweenWorld w;
  auto* rect = w.world.Create("Fill")->AddComponent<RectTransform>();
  Tween size = tween::SizeDeltaTo(rect, {300, 10}, 1);
  Tween move = tween::AnchoredXTo(rect, 40, 1);
  w.world.Step();
  EXPECT_EQ(tween::Kill(rect), 2);
  EXPECT_FALSE(size.IsActive());
  auto* image = w.world.Create("Glow")->AddComponent<Image>();
  Tween fade = tween::FadeTo(image, 0, 1);
  w.world.Step();
  // The fade gets no kill call. Only three of its eight steps pass in this test, so it can't have
  // become inactive by completing.
  Object::Destroy(image->gameObject());
  w.world.Step(2);
  EXPECT_FALSE(fade.IsActive());
}

}  // namespace
}  // namespace tovak::engine

namespace tovak::engine {
namespace {

TEST(ShortcutsTest, AScrollViewsNormalisedPositionTweensOnItsAxes) {
  testing::UiScene ui{1000, 1000};
  ui.world.SetFrameMs(testing::kFrameMs);
  Image* viewport = testing::ImageElement(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
  RectTransform* content = testing::Element(ui.world, "Content", viewport->gameObject(), {0, 0, 0, 2000});
  // Anchored to the viewport's top edge with a top left pivot, the content has y 0 at the top and
  // a larger y the further it is scrolled.
  content->SetAnchorMin({0, 1});
  content->SetAnchorMax({1, 1});
  content->SetPivot({0, 1});
  content->SetAnchoredPosition({0, 0});
  auto* view = viewport->gameObject()->AddComponent<ScrollRect>();
  view->content = content;
  view->horizontal = false;
  view->movementType = ScrollRect::MovementType::Clamped;
  ui.world.Step();
  // Content 2000 high in a 1000 high view can scroll by 1000, and position 1 is the top. Going
  // from 1 to 0.25 passes 0.625 halfway and ends at y (1 - 0.25) * 1000 = 750.
  tween::VerticalNormalizedPositionTo(view, 0.25f, 0.5f).SetEase(Ease::Linear);
  ui.world.Step(2);
  EXPECT_NEAR(view->verticalNormalizedPosition(), 0.625f, 1e-5);
  ui.world.Step(2);
  EXPECT_NEAR(content->anchoredPosition().y, 750, 1e-3);
  tween::NormalizedPositionTo(view, {0, 1}, 0.25f);
  ui.world.Step(2);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
}

}  // namespace
}  // namespace tovak::engine
