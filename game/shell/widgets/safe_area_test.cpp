/*
 * Checks how a panel's anchors follow the screen's safe area, whether that area is set directly or
 * comes from a simulated device. The fixture builds panels inactive, sets their axes and then
 * activates them, because activation is when a panel reads the area. Screen size, safe area and
 * the simulated device are shared state, so each test sets them before the panel goes active. The
 * static helpers for anchors and point shifts are checked against the same screens.
 */
#include "game/shell/widgets/safe_area.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::Rect;
using engine::ScreenOrientation;
using engine::Vector2;
using engine::Vector3;
using Sim = SafeArea::SimDevice;

class SafeAreaTest : public ::testing::Test {
 protected:
  // The simulated device is static and would otherwise carry over into the next test.
  ~SafeAreaTest() override { SafeArea::Sim = Sim::None; }

  SafeArea* Panel(bool conformX = true, bool conformY = true) {
    // The object stays inactive while it is put together, so the first refresh already finds a
    // RectTransform and the chosen axes.
    engine::GameObject* object = world.Create("Panel");
    object->SetActive(false);
    object->AddComponent<engine::RectTransform>();
    auto* area = object->AddComponent<SafeArea>();
    area->ConformX = conformX;
    area->ConformY = conformY;
    object->SetActive(true);
    return area;
  }
  static void Landscape(int width, int height) {
    engine::Screen::SetSize(width, height);
    engine::Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
  }

  // Declared before the world, so it is constructed first and destroyed last. Tests that set no
  // size of their own divide by these 1000 by 2000 pixels: a safe area starting at y = 100 gives
  // an anchor of 0.05.
  engine::testing::ScreenScope screen{1000, 2000};
  engine::testing::World world;
  engine::testing::LogCapture log;
};

void ExpectNear(Vector2 actual, Vector2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

// Each simulated screen in both orientations: the anchors the panel takes and the shift of a point at
// x = 100 for a notch on one side.
TEST_F(SafeAreaTest, TheSimulatedNotchedScreensGiveTheirAnchorsAndOneSidedShifts) {
  // lower and upper are the expected anchorMin and anchorMax; shiftedX is where the point at x =
  // 100 should end up. It stays at 100 when the safe area is inset equally on both sides or not at
  // all in x.
  struct Case {
    Sim device;
    bool portrait;
    Vector2 lower, upper;
    float shiftedX;
  };
  // The share lost to the cutout, 1 - 0.94222973. On the 2000-pixel width the shift is 1884.4595 *
  // 0.05777 / 4, about 27.2 pixels: to x = 72.8 for a cutout on the right edge and to 127.2 for
  // one on the left.
  const float cut = 0.05777027f;
  const std::vector<Case> cases = {
      {Sim::NotchedPhone, true, {0, 0.04187192f}, {1, 0.94581284f}, 100},
      {Sim::NotchedPhone, false, {0.05418719f, 0.056f}, {0.94581283f, 1}, 100},
      {Sim::NotchedPhoneLarge, true, {0, 0.03794643f}, {1, 0.95089283f}, 100},
      {Sim::NotchedPhoneLarge, false, {0.04910714f, 0.05072464f}, {0.95089287f, 1.00000001f}, 100},
      {Sim::CutoutLandscapeLeft, true, {0, 0}, {1, 0.94222975f}, 100},
      // Landscape on a 2000-pixel-wide screen: a safe width of 1884.46 pixels.
      {Sim::CutoutLandscapeLeft, false, {0, 0}, {0.94222975f, 1}, 100 - (1884.4595f - 1884.4595f * 0.94222975f) * 0.25f},
      {Sim::CutoutLandscapeRight, false, {cut, 0}, {1, 1}, 100 + 1884.4595f * cut * 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.device)) + (c.portrait ? " portrait" : " landscape"));
    // Must come before Panel(), which applies the simulated area as it activates the object.
    SafeArea::Sim = c.device;
    if (c.portrait) engine::Screen::SetSize(1000, 2000);
    else Landscape(2000, 1000);
    SafeArea* area = Panel();
    ExpectNear(area->Panel()->anchorMin(), c.lower);
    ExpectNear(area->Panel()->anchorMax(), c.upper);
    ExpectNear(SafeArea::GetAnchorValue(true), c.lower);
    EXPECT_NEAR(SafeArea::GetUnsymmetricalNotchScreenOffset(Vector3{100, 7, 0}).x, c.shiftedX, 1e-2f);
  }
}

// The left anchor is 50 / 1000 = 0.05; of the 950 safe pixels that is 47.5, and a quarter of it is
// 11.875. The y coordinate passes through unchanged.
TEST_F(SafeAreaTest, ALeftOnlyNotchMovesAPointRightByAQuarterOfItsShare) {
  engine::Screen::SetSize(1000, 500);
  engine::Screen::SetSafeArea(Rect{50, 0, 950, 500});
  const Vector3 moved = SafeArea::GetUnsymmetricalNotchScreenOffset(Vector3{10, 20, 0});
  EXPECT_FLOAT_EQ(moved.x, 10 + 11.875f);
  EXPECT_FLOAT_EQ(moved.y, 20);
}

// In x the anchors are 20 / 1000 and (20 + 960) / 1000. In y the area would give 0.05 and 0.9, but
// the axis that does not conform takes 0 and 1.
TEST_F(SafeAreaTest, AnAxisThatDoesNotConformSpansTheScreen) {
  engine::Screen::SetSafeArea(Rect{20, 100, 960, 1700});
  SafeArea* area = Panel(/*conformX=*/true, /*conformY=*/false);
  ExpectNear(area->Panel()->anchorMin(), {0.02f, 0});
  ExpectNear(area->Panel()->anchorMax(), {0.98f, 1});
  EXPECT_EQ(area->LastSafeArea(), (Rect{20, 100, 960, 1700})) << "the area as the screen gave it";
}

TEST_F(SafeAreaTest, TheSameAreaAgainChangesNothingAndAChangeWaitsForTheNextEnable) {
  engine::Screen::SetSafeArea(Rect{0, 100, 1000, 1800});
  SafeArea* area = Panel();
  area->Panel()->SetAnchorMin({0.3f, 0.3f});  // moved by hand: a refresh with nothing new leaves it
  area->gameObject()->SetActive(false);
  area->gameObject()->SetActive(true);
  ExpectNear(area->Panel()->anchorMin(), {0.3f, 0.3f});

  // The new area would put the lower anchor at 200 / 2000 = 0.1, which shows up only after the
  // panel is disabled and enabled again.
  engine::Screen::SetSafeArea(Rect{0, 200, 1000, 1600});
  world.Step();
  ExpectNear(area->Panel()->anchorMin(), {0.3f, 0.3f});  // not every frame
  area->gameObject()->SetActive(false);
  area->gameObject()->SetActive(true);
  ExpectNear(area->Panel()->anchorMin(), {0, 0.1f});
}

TEST_F(SafeAreaTest, AtTheEndOfTheFrameWhenAskedAndNeverOnAScreenWithoutSize) {
  engine::Screen::SetSafeArea(Rect{0, 100, 1000, 1800});
  engine::GameObject* object = world.Create("Late");
  object->SetActive(false);
  auto* rect = object->AddComponent<engine::RectTransform>();
  object->AddComponent<SafeArea>()->WaitForEndOfFrame = true;
  object->SetActive(true);
  // Still the untouched default anchors: with WaitForEndOfFrame set, enabling alone applies
  // nothing. After one step the top anchor is (100 + 1800) / 2000 = 0.95.
  ExpectNear(rect->anchorMax(), {0.5f, 0.5f});
  world.Step();
  ExpectNear(rect->anchorMax(), {1, 0.95f});

  // With a width of zero there is nothing to divide by: the panel keeps its default anchors, while
  // the static helper throws.
  engine::Screen::SetSize(0, 2000);
  SafeArea* flat = Panel();
  ExpectNear(flat->Panel()->anchorMin(), {0.5f, 0.5f});
  EXPECT_THROW(SafeArea::GetAnchorValue(true), std::runtime_error);
}

TEST_F(SafeAreaTest, WithoutARectItLogsAndRemovesItsObject) {
  // The Ref turns false once its object is destroyed, which is how the removal is observed after
  // the step.
  engine::Ref<engine::GameObject> object(world.Create("NoRect"));
  object->AddComponent<SafeArea>();
  world.Step();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cannot apply safe area - no RectTransform found on NoRect"));
  EXPECT_FALSE(object);
}

}  // namespace
}  // namespace tovak::game
