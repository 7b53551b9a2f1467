/*
 * Tests the tutorial pointers on a simulated 1080 x 1920 canvas with one centred target, so
 * expected positions read as plain distances from the origin. PointerScene and SwipeScene build a
 * fresh world with the pointers under test. The tests check the placement arithmetic directly,
 * then show pointers, step the world's clock and compare the pose in mid-animation and after Hide.
 * StepFor takes milliseconds, whereas the tween durations are in seconds.
 */
#include "game/tutorial/tutorial_pointer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/log_capture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_test_util.h"
#include "game/tutorial/tutorial_arrow_pointer.h"
#include "game/tutorial/tutorial_hand_pointer.h"
#include "game/tutorial/tutorial_move_and_click_pointer.h"
#include "game/tutorial/tutorial_swipe_pointer.h"

namespace tovak::game {
namespace {

using engine::Vector2;

// A 200 x 100 target centred on the screen's canvas; the canvas's local origin is the screen's centre.
struct PointerScene {
  engine::testing::UiScene ui{1080, 1920};
  // The rect starts at (440, 910), so its centre is (440 + 100, 910 + 50) = (540, 960), half the
  // screen each way.
  engine::RectTransform* target =
      engine::testing::Element(ui.world, "Target", ui.root->gameObject(), {440, 910, 200, 100});

  // A pointer under the canvas, anchored at its centre as the templates are.
  template <class T>
  T* MakePointer(const std::string& name) {
    // The object is a direct child of the canvas root, so ParentRect finds a rect and anchored
    // positions share the target's origin.
    engine::GameObject* go = ui.world.Create(name, ui.root->gameObject());
    go->AddComponent<engine::RectTransform>();
    return go->AddComponent<T>();
  }

  // A pointer with both hand images as children.
  template <class T>
  T* MakeHandPointer() {
    T* pointer = MakePointer<T>("Hand");
    pointer->rightHandImage =
        engine::testing::ImageElement(ui.world, "Right", pointer->gameObject(), {0, 0, 50, 50});
    pointer->leftHandImage = engine::testing::ImageElement(ui.world, "Left", pointer->gameObject(), {0, 0, 50, 50});
    return pointer;
  }
};

// Maps an angle into one turn so that equal directions compare equal. Facing left, atan2 may
// return 180 or -180 depending on the sign of a tiny y, which makes the rotation 90 or -270; both
// become 90 here.
float Normalized(float degrees) {
  const float r = std::fmod(degrees, 360.0f);
  return r < 0 ? r + 360 : r;
}

// The tolerance absorbs float trigonometry: 100 times the cosine of 90 degrees is a tiny number
// and not quite zero.
void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(TutorialPointerTest, StandsAtItsAngleClockwiseFromUpAndFacesTheTarget) {
  struct Case {
    float angle;
    float radiusOffset;
    Vector2 position;
    float rotation;  // facing the centre
  };
  // The larger half-extent of a 200 x 100 target is 100.
  const Case cases[] = {
      {0, 0, {0, 100}, -180},  {90, 0, {100, 0}, 90},    {180, 0, {0, -100}, 0},
      {270, 0, {-100, 0}, -90}, {0, -100, {0, 0}, -90},  // on the centre: no direction
  };
  PointerScene scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const auto placement =
        BaseTutorialPointer::ComputePlacement(scene.target, scene.ui.root, {}, c.angle, c.radiusOffset, true);
    ExpectNear(placement.position, c.position);
    EXPECT_NEAR(Normalized(placement.rotationZ), Normalized(c.rotation), 1e-3f);
  }
  // The radius is 100 + 5 and the angle points right, so x is 10 + 105 = 115 and y is the offset's
  // 20. Without facing the centre the rotation stays at its default of 0.
  const auto turned = BaseTutorialPointer::ComputePlacement(scene.target, scene.ui.root, {10, 20}, 90, 5, false);
  ExpectNear(turned.position, {115, 20});
  EXPECT_EQ(turned.rotationZ, 0);
}

TEST(TutorialPointerTest, ShowPlacesAnimatesAndHideRestoresTheStartAndDeactivates) {
  PointerScene scene;
  auto* arrow = scene.MakePointer<TutorialArrowPointer>("Arrow");
  arrow->Show(scene.target, PointerArgs(TutorialPointerType::Arrow, {}, 90));
  ExpectNear(arrow->GetRect()->anchoredPosition(), {100, 0});
  EXPECT_EQ(arrow->TargetRect(), scene.target);
  // Moves the arrow off its start, so that the checks after Hide prove a real restore and not a
  // pose that had not changed.
  scene.ui.world.StepFor(100);
  EXPECT_NE(arrow->GetRect()->anchoredPosition(), Vector2(100, 0));  // tapping towards the target
  arrow->Hide();
  ExpectNear(arrow->GetRect()->anchoredPosition(), {100, 0});
  EXPECT_EQ(arrow->GetRect()->localScale(), engine::Vector3::one());
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_EQ(arrow->TargetRect(), nullptr);
  EXPECT_FALSE(arrow->IsAnimating());
}

TEST(TutorialPointerTest, AnArrowOnTheTargetsCentreTapsStraightDown) {
  PointerScene scene;
  auto* arrow = scene.MakePointer<TutorialArrowPointer>("Arrow");
  // The radius offset of -100 cancels the half-extent of 100, which puts the arrow on the centre,
  // where DirectionToTarget is zero. The tap has to go down all the same.
  arrow->Show(scene.target, PointerArgs(TutorialPointerType::Arrow, {}, 0, -100, false));
  float lowest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    scene.ui.world.Step();
    EXPECT_NEAR(arrow->GetRect()->anchoredPosition().x, 0, 1e-3f);
    lowest = std::min(lowest, arrow->GetRect()->anchoredPosition().y);
  }
  // Positions are sampled once a frame and the deepest point can fall between two samples, hence
  // the wide tolerance.
  EXPECT_NEAR(lowest, -arrow->moveDistance, 0.5f);
}

TEST(TutorialPointerTest, TheArrowTakesTheSpriteOfItsColourOrTheFirstVariant) {
  PointerScene scene;
  auto* arrow = scene.MakePointer<TutorialArrowPointer>("Arrow");
  arrow->image = engine::testing::ImageElement(scene.ui.world, "Image", arrow->gameObject(), {0, 0, 10, 10});
  auto blue = engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, "blue");
  auto pink = engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, "pink");
  // Green is listed without a sprite and yellow is not listed at all; both are expected to fall
  // back to blue, the first entry.
  arrow->variants = {{ArrowPointerColor::Blue, blue}, {ArrowPointerColor::Pink, pink},
                     {ArrowPointerColor::Green, nullptr}};
  struct Case {
    ArrowPointerColor color;
    engine::SpritePtr expected;
  };
  for (const Case& c : {Case{ArrowPointerColor::Pink, pink}, Case{ArrowPointerColor::Green, blue},
                        Case{ArrowPointerColor::Yellow, blue}}) {
    arrow->Show(scene.target, PointerArgs(TutorialPointerType::Arrow, {}, 0, 0, true, c.color));
    EXPECT_EQ(arrow->image->sprite(), c.expected);
  }
}

TEST(TutorialPointerTest, TheLeftHandStandsPast180Degrees) {
  struct Case {
    float angle;
    bool left;
  };
  PointerScene scene;
  auto* hand = scene.MakeHandPointer<TutorialHandPointer>();
  // One pointer is shown again and again, so each Show has to switch both images and not just turn
  // one on. The cases cover the limit of 180 itself, a negative angle, and 630, which is 270 after
  // a full turn.
  for (const Case& c : {Case{270, true}, Case{190, true}, Case{180, false}, Case{90, false}, Case{-90, false},
                        Case{630, true}}) {
    SCOPED_TRACE(c.angle);
    hand->Show(scene.target, PointerArgs(TutorialPointerType::Hand, {}, c.angle));
    EXPECT_EQ(hand->IsLeftHand(), c.left);
    EXPECT_EQ(hand->leftHandImage->gameObject()->activeSelf(), c.left);
    EXPECT_EQ(hand->rightHandImage->gameObject()->activeSelf(), !c.left);
  }
}

TEST(TutorialPointerTest, TheHandsTiltInOppositeWays) {
  // During the press the right hand turns by +tilt from its start angle, the left hand by -tilt.
  for (const float angle : {90.0f, 270.0f}) {
    SCOPED_TRACE(angle);
    PointerScene scene;
    auto* hand = scene.MakeHandPointer<TutorialHandPointer>();
    hand->Show(scene.target, PointerArgs(TutorialPointerType::Hand, {}, angle));
    // Read after Show and before the first step, while the hand is still at its start angle.
    const float z0 = hand->GetRect()->localEulerAngles().z;
    float most = 0;
    for (int frame = 0; frame < 20; ++frame) {
      scene.ui.world.Step();
      float turn = Normalized(hand->GetRect()->localEulerAngles().z - z0);
      // Turns the wrapped angle back into a signed one: the left hand's 348 becomes -12.
      if (turn > 180) turn -= 360;
      // Keeps the turn of largest size together with its sign. The wind-up turns both hands by -3
      // degrees, which the 12 degrees of the press outweigh.
      if (std::fabs(turn) > std::fabs(most)) most = turn;
    }
    EXPECT_NEAR(most, angle > 180 ? -hand->tiltAngle : hand->tiltAngle, 0.5f);
  }
}

TEST(TutorialPointerTest, MoveAndClickStartsEachLoopAtItsOffsetAndNeedsItsArguments) {
  PointerScene scene;
  auto* hand = scene.MakeHandPointer<TutorialMoveAndClickPointer>();
  // Plain PointerArgs fail the cast in ConfigureVisual even though their type says Hand. The same
  // pointer must still work with proper arguments afterwards.
  EXPECT_THROW(hand->Show(scene.target, PointerArgs(TutorialPointerType::Hand)), std::invalid_argument);
  hand->Show(scene.target, MoveAndClickArgs({}, 90, 0, false, {200, 0}, 0.5f, 0));
  ExpectNear(hand->GetRect()->anchoredPosition(), {300, 0});  // 100 right, then the offset
  scene.ui.world.StepFor(500);
  // After 0.5 s the slide has just ended, so the hand is at its place by the target, x = 100.
  EXPECT_NEAR(hand->GetRect()->anchoredPosition().x, 100, 2);
  // One loop is 0.5 + 0.15 + 0.15 s without a stay; the next starts at the offset again.
  scene.ui.world.StepFor(320);
  // At 0.82 s the second loop is 0.02 s old. OutQuad has covered 1 - 0.96 * 0.96 = 0.078 of the
  // 200 units, so x is about 284.
  EXPECT_GT(hand->GetRect()->anchoredPosition().x, 250);
  hand->Hide();
  // Hide goes back to the placed position, not to the 300 where the slide begins.
  ExpectNear(hand->GetRect()->anchoredPosition(), {100, 0});
}

struct SwipeScene : PointerScene {
  // The PointerScene base is complete before this initialiser runs, so MakePointer can already use
  // the world; the constructor body then adds the image to the finished pointer.
  TutorialSwipePointer* pointer = MakePointer<TutorialSwipePointer>("Swipe");
  SwipeScene() {
    pointer->handImage = engine::testing::ImageElement(ui.world, "HandImage", pointer->gameObject(), {0, 0, 40, 40});
  }
};

TEST(TutorialSwipePointerTest, AnAngleSwipeRunsFromTheTargetOrItsEdge) {
  struct Case {
    float radiusOffset;
    Vector2 offset;
    Vector2 start;
  };
  // Without a radius offset the swipe starts on the target's centre, moved by the offset if there
  // is one. With 20 it starts beyond the edge, at 100 + 20 = 120 along the swipe's direction. The
  // end is 300 further on in each case.
  for (const Case& c : {Case{0, {}, {0, 0}}, Case{20, {}, {120, 0}}, Case{0, {5, -5}, {5, -5}}}) {
    SCOPED_TRACE(c.radiusOffset);
    SwipeScene scene;
    scene.pointer->Show(scene.target, SwipeArgs(0, 300, c.offset, c.radiusOffset));
    ASSERT_EQ(scene.pointer->LocalPath().size(), 2u);
    ExpectNear(scene.pointer->LocalPath()[0], c.start);
    ExpectNear(scene.pointer->LocalPath()[1], c.start + Vector2(300, 0));
    ExpectNear(scene.pointer->GetRect()->anchoredPosition(), c.start);
    EXPECT_TRUE(scene.pointer->IsAnimating());
  }
  SwipeScene up;
  up.pointer->Show(up.target, SwipeArgs(90, 200));
  // Swipe angles differ from placement angles: 90 means up here, whereas ComputePlacement puts 90
  // on the right.
  ExpectNear(up.pointer->LocalPath()[1], {0, 200});  // counter-clockwise from the x axis
}

TEST(TutorialSwipePointerTest, APathWithoutAnAngleOrWaypointsShowsNothing) {
  engine::testing::LogCapture log;
  SwipeScene scene;
  // A path needs at least two points, so a single waypoint is refused with a warning and nothing
  // is animated.
  auto onePoint = std::make_shared<SwipePathModel>(std::vector<engine::Ref<engine::Transform>>{scene.target});
  scene.pointer->Show(scene.target, SwipeArgs(onePoint));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TutorialSwipePointer: Cannot show, invalid path"));
  EXPECT_FALSE(scene.pointer->IsAnimating());
  scene.pointer->Show(scene.target, SwipeArgs(SwipePathModelPtr()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TutorialSwipePointer: SwipePath is null in PointerArgs"));
  // A missing path is logged, but arguments of the wrong type throw, as they do for the
  // move-and-click pointer.
  EXPECT_THROW(scene.pointer->Show(scene.target, PointerArgs(TutorialPointerType::Swipe)), std::invalid_argument);
}

TEST(TutorialSwipePointerTest, ThreeWaypointsAreFollowedAlongTheCurveTwoInAStraightLine) {
  SwipeScene scene;
  engine::GameObject* root = scene.ui.root->gameObject();
  // Centres at (0, 0), (200, 0) and (200, 200) from the screen's centre.
  auto* a = engine::testing::Element(scene.ui.world, "A", root, {530, 950, 20, 20});
  auto* b = engine::testing::Element(scene.ui.world, "B", root, {730, 950, 20, 20});
  auto* c = engine::testing::Element(scene.ui.world, "C", root, {730, 1150, 20, 20});
  auto samplesAt = [&](std::vector<engine::Ref<engine::RectTransform>> waypoints) {
    scene.pointer->Show(scene.target, SwipeArgs(std::make_shared<SwipePathModel>(std::move(waypoints))));
    // Fade in 0.2 s, pause 0.3 s, then half of the 0.8 s swipe: half-way along the path.
    scene.ui.world.StepFor(500 + 400);
    return scene.pointer->GetRect()->anchoredPosition();
  };
  // Both legs are 200 long, so half the path is the corner at b. A pointer that cut straight from
  // a to c would be near (100, 100) instead.
  const Vector2 curved = samplesAt({a, b, c});
  EXPECT_NEAR(curved.x, 200, 8);  // at the corner waypoint, not on the diagonal
  EXPECT_NEAR(curved.y, 0, 8);
  // With two waypoints the middle of the line from (0, 0) to (200, 200) is expected; the same
  // pointer is shown again without a Hide in between.
  const Vector2 straight = samplesAt({a, c});
  EXPECT_NEAR(straight.x, 100, 8);
  EXPECT_NEAR(straight.y, 100, 8);
  auto* group = scene.pointer->handImage->gameObject()->GetComponent<engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  // At 0.9 s the 0.2 s fade-in is long over, so the hand is fully opaque during the swipe.
  EXPECT_NEAR(group->alpha, 1, 1e-3f);
}

}  // namespace
}  // namespace tovak::game
