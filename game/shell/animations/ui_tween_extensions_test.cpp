/*
 * Runs the margin and font-size tweens in a test world, steps game time past their durations and
 * reads the result back. Stretched supplies a panel anchored to all four sides of its parent, so
 * its offsets act as margins. Each test builds its own world, so no tween of one carries over into
 * another.
 */
#include "game/shell/animations/ui_tween_extensions.h"

#include <gtest/gtest.h>

#include "engine/tween/tweens.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using Ext = RectTransformTweenExtensions;

struct Stretched {
  engine::testing::UiScene ui{1000, 1000};
  engine::RectTransform* rect = engine::testing::Element(ui.world, "Panel", ui.root->gameObject(), {0, 0, 0, 0});

  Stretched() {
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // Offsets count from the anchors, so the far edges take negative values: (10, 20) and (-30,
    // -40) give left 10, right 30, top 40, bottom 20.
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
  }
};

TEST(RectTransformTweenExtensionsTest, EachMarginTweenMovesOnlyItsEdge) {
  struct Case {
    engine::Tween (*tween)(engine::RectTransform*, float, float);
    StretchMargins end;
  };
  const Case cases[] = {
      {&Ext::DOLeft, {5, 30, 40, 20}},
      {&Ext::DORight, {10, 5, 40, 20}},
      {&Ext::DOTop, {10, 30, 5, 20}},
      {&Ext::DOBottom, {10, 30, 40, 5}},
  };
  for (const Case& c : cases) {
    Stretched s;
    EXPECT_EQ(Ext::GetStretchMargins(s.rect), (StretchMargins{10, 30, 40, 20}));
    c.tween(s.rect, 5, 0.3f);
    // 50 ms more than the tween lasts, so it has ended when the margins are compared.
    s.ui.world.StepFor(350);
    const StretchMargins m = Ext::GetStretchMargins(s.rect);
    EXPECT_NEAR(m.left, c.end.left, 1e-4f);
    EXPECT_NEAR(m.right, c.end.right, 1e-4f);
    EXPECT_NEAR(m.top, c.end.top, 1e-4f);
    EXPECT_NEAR(m.bottom, c.end.bottom, 1e-4f);
  }
}

TEST(RectTransformTweenExtensionsTest, StretchMarginsRunTogetherAndDieWithTheRectsTweens) {
  Stretched s;
  Ext::DOStretchMargins(s.rect, 1, 2, 3, 4, 0.5f);
  s.ui.world.StepFor(550);
  EXPECT_EQ(Ext::GetStretchMargins(s.rect), (StretchMargins{1, 2, 3, 4}));

  Ext::DOLeft(s.rect, 100, 1);
  Ext::DOStretchMargins(s.rect, 50, 50, 50, 50, 1);
  s.ui.world.Step();
  // The count is two, not five: the four-edge tween is found under the rect as one.
  EXPECT_EQ(engine::tween::Kill(s.rect), 2);
  const StretchMargins stopped = Ext::GetStretchMargins(s.rect);
  s.ui.world.StepFor(200);
  EXPECT_EQ(Ext::GetStretchMargins(s.rect), stopped);
}

TEST(TextTweenExtensionsTest, FontSizeGoesFromThePresentSizeToTheEnd) {
  engine::testing::World world;
  auto* text = world.Create("Label")->AddComponent<engine::Text>();
  text->fontSize = 20;
  TextTweenExtensions::DOFontSize(text, 40, 1);
  world.StepFor(500);
  EXPECT_GT(text->fontSize, 20);
  EXPECT_LT(text->fontSize, 40);
  world.StepFor(600);
  EXPECT_EQ(text->fontSize, 40);
}

}  // namespace
}  // namespace tovak::game
