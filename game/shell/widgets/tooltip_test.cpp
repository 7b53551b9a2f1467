/*
 * Runs tooltips through a real manager in a simulated 1080 x 1920 scene and checks where they
 * stand, how long they show and where they go afterwards. Most tests build the manager with a
 * template of known size, so that the expected positions can be worked out by hand. Time moves
 * only when a test steps the world, which lets one look just before and just after a tooltip's
 * end. The last two tests use the built-in template instead, once through Instance() and once
 * through the service registry.
 */
#include "game/shell/widgets/tooltip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/testing/log_capture.h"
#include "engine/ui/ui_test_util.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

using Placement = Tooltip::Placement;
using engine::Vector2;

// A tooltip whose box is `box` large, with an arrow of height 20 (k = 2).
engine::Prefab<Tooltip> TooltipPrefab(Vector2 box) {
  // The box size is captured by value because the factory runs later, when the pool makes its
  // tooltips, and the parameter is gone by then.
  return engine::Prefab<Tooltip>::Make("Tooltip", [box](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("Tooltip", parent);
    go->AddComponent<engine::RectTransform>();
    auto* tooltip = go->AddComponent<Tooltip>();
    engine::GameObject* boxObject = engine::GameObject::Create("Box", go);
    tooltip->boxRect = boxObject->AddComponent<engine::RectTransform>();
    tooltip->boxRect->SetSizeDelta(box);
    tooltip->messageText = boxObject->AddComponent<engine::Text>();
    engine::GameObject* arrow = engine::GameObject::Create("Arrow", go);
    tooltip->arrow = arrow->AddComponent<engine::RectTransform>();
    tooltip->arrow->SetSizeDelta({20, 20});
    return tooltip;
  });
}

// Tests that step time rely on the scene being fresh for each of them, as the manager and its pool
// live in that scene.
class TooltipTest : public ::testing::Test {
 protected:
  // The template and parent are assigned while the construction scope is open, since Awake reads
  // both to build the pool and must find them set.
  void MakeManager(Vector2 box = {200, 80}) {
    engine::GameObject* go = ui.world.Create("Tooltips", ui.root->gameObject());
    go->AddComponent<engine::RectTransform>();
    engine::ConstructionScope scope;
    manager = go->AddComponent<TooltipManager>();
    manager->tooltipTemplate = TooltipPrefab(box);
    manager->parentNode = go->transform();
  }
  // A 100 x 40 control centred at (x, y) in screen pixels.
  engine::RectTransform* Control(float x, float y) {
    engine::RectTransform* rect = engine::testing::Element(ui.world, "Control", ui.root->gameObject(), {x, y, 100, 40});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition({x, y});
    return rect;
  }
  // The tooltip now shown under `target`, or null.
  Tooltip* ShownOn(engine::RectTransform* target) {
    // Only direct children are searched, as a tooltip is put directly under its target while it
    // shows. With several tooltips on one target this gives the first, which need not be the
    // latest.
    for (int i = 0; i < target->childCount(); ++i)
      if (auto* tooltip = target->GetChild(i)->gameObject()->GetComponent<Tooltip>()) return tooltip;
    return nullptr;
  }

  engine::testing::UiScene ui{1080, 1920};
  TooltipManager* manager = nullptr;
};

// Box positions are relative to the target's centre. The arrow sits on the box edge facing the
// target, moved inwards by k: half the box height is 40, so a box above has its arrow at y = -(40
// - 2) = -38, and a box to the right has it at x = -(100 - 2) = -98. At y = 1900 a box above would
// reach 1900 + 60 + 40 = 2000, beyond the 1920 of the screen, while one below spans 1800 to 1880.
TEST_F(TooltipTest, StandsOnTheFirstSideThatFitsFromTheRequestedOneAndPointsItsArrowThere) {
  MakeManager();
  struct Case {
    Vector2 centre;
    Placement requested;
    Placement shown;
    Vector2 boxCentre;
    Vector2 arrowPosition;
    float arrowAngle;
  };
  // v = 20 + 40 = 60, h = 50 + 100 = 150; W = 200, H = 80, k = 2.
  const Case cases[] = {
      {{540, 960}, Placement::Top, Placement::Top, {0, 60}, {0, -38}, 180},
      {{540, 1900}, Placement::Top, Placement::Bottom, {0, -60}, {0, 38}, 0},  // no room above
      {{540, 1900}, Placement::TopRight, Placement::Bottom, {0, -60}, {0, 38}, 0},
      {{60, 60}, Placement::BottomLeft, Placement::Right, {150, 0}, {-98, 0}, 90},  // the lower-left corner
      {{1020, 960}, Placement::Right, Placement::TopLeft, {-150, 60}, {98, -38}, -135},  // wraps round
      {{540, 960}, Placement::BottomRight, Placement::BottomRight, {150, -60}, {-98, 38}, 40},
  };
  for (const Case& c : cases) {
    // Each message has to be different, because no time passes between the cases and the manager
    // drops a text that is still showing. Two centres occur twice, so the requested side is part
    // of the text.
    const std::string message = "at " + std::to_string(c.centre.x) + "," + std::to_string(c.centre.y) +
                                " " + std::to_string(static_cast<int>(c.requested));
    engine::RectTransform* target = Control(c.centre.x, c.centre.y);
    manager->ShowTooltip(Tooltip::Args(message, target, c.requested, 1));
    Tooltip* tooltip = ShownOn(target);
    ASSERT_NE(tooltip, nullptr) << message;
    EXPECT_TRUE(tooltip->IsShowing());
    EXPECT_EQ(tooltip->messageText->text, message);
    const engine::Vector3 box = tooltip->boxRect->localPosition();
    EXPECT_NEAR(box.x, c.boxCentre.x, 1e-3f) << message;
    EXPECT_NEAR(box.y, c.boxCentre.y, 1e-3f) << message;
    EXPECT_EQ(tooltip->arrow->parent(), tooltip->boxRect.get());
    EXPECT_NEAR(tooltip->arrow->anchoredPosition().x, c.arrowPosition.x, 1e-3f) << message;
    EXPECT_NEAR(tooltip->arrow->anchoredPosition().y, c.arrowPosition.y, 1e-3f) << message;
    const float angle = tooltip->arrow->rotation().eulerAngles().z;
    // Angles are compared as a turn on the circle. An expected -135 read back as 225 gives 225 +
    // 135 + 720 = 1080, which is 0 after fmod. Adding 720 keeps the dividend positive, and the
    // smaller of turn and 360 - turn accepts 359.999 for an expected 0.
    const float turn = std::fmod(angle - c.arrowAngle + 720.0f, 360.0f);
    EXPECT_LT(std::min(turn, 360 - turn), 1e-2f) << message;
    // Asked directly with no gap, the search must name the same side that the shown tooltip took.
    EXPECT_EQ(tooltip->FindValidPlacement(c.requested, target, 0), c.shown) << message;
  }
}

// A box of 2000 x 3000 is larger than the whole screen, so every side fails and the search has to
// fall back to the request.
TEST_F(TooltipTest, ABoxThatFitsNowhereStandsOnTheRequestedSide) {
  MakeManager({2000, 3000});
  engine::RectTransform* target = Control(540, 960);
  manager->ShowTooltip(Tooltip::Args("huge", target, Placement::Left, 1));
  Tooltip* tooltip = ShownOn(target);
  ASSERT_NE(tooltip, nullptr);
  // Half the control's width plus half the box's width, to the left.
  EXPECT_NEAR(tooltip->boxRect->localPosition().x, -(50 + 1000), 1e-3f);
  EXPECT_NEAR(tooltip->boxRect->localPosition().y, 0, 1e-3f);
}

TEST_F(TooltipTest, AnOffsetWidensTheGapBetweenTargetAndBox) {
  MakeManager();
  engine::RectTransform* target = Control(540, 960);
  manager->ShowTooltip(Tooltip::Args("gap", target, Placement::Right, 1, 10));
  Tooltip* tooltip = ShownOn(target);
  ASSERT_NE(tooltip, nullptr);
  // 50 for half the control, 100 for half the box and 10 for the offset.
  EXPECT_NEAR(tooltip->boxRect->localPosition().x, 160, 1e-3f);
}

// The second request names another target on purpose: a repeat is recognised by its text alone, so
// it must not appear there either.
TEST_F(TooltipTest, TheSameMessageShowsOnceAtATimeAndAgainAfterItHasHidden) {
  MakeManager();
  engine::RectTransform* first = Control(300, 960);
  engine::RectTransform* second = Control(800, 960);
  manager->ShowTooltip(Tooltip::Args("cooling down", first, Placement::Top, 2));
  manager->ShowTooltip(Tooltip::Args("cooling down", second, Placement::Top, 2));
  Tooltip* shown = ShownOn(first);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(ShownOn(second), nullptr);
  EXPECT_TRUE(manager->IsShowing("cooling down"));

  // The show time is 2 seconds: 1900 ms is just before the end, and the next 200 ms lead to 2100,
  // just after it.
  ui.world.StepFor(1900);
  EXPECT_TRUE(shown->IsShowing());
  ui.world.StepFor(200);
  // Hidden and back under the pool's parent.
  EXPECT_FALSE(shown->IsShowing());
  EXPECT_EQ(shown->transform()->parent(), manager->parentNode.get());
  EXPECT_FALSE(manager->IsShowing("cooling down"));

  manager->ShowTooltip(Tooltip::Args("cooling down", second, Placement::Top, 2));
  EXPECT_NE(ShownOn(second), nullptr);
}

// Twenty messages use up the pool, so the next request has to take a tooltip that is still
// showing. The older run must end without hiding the newer message or freeing its slot.
TEST_F(TooltipTest, ATooltipHandedOutAgainEndsItsOlderMessageAndShowsTheNewOneItsWholeTime) {
  MakeManager();
  engine::RectTransform* target = Control(540, 960);
  for (int i = 0; i < TooltipManager::kMaxPoolSize; ++i)
    manager->ShowTooltip(Tooltip::Args("message " + std::to_string(i), target, Placement::Top, 3));
  ui.world.StepFor(1000);
  manager->ShowTooltip(Tooltip::Args("newest", target, Placement::Top, 3));
  EXPECT_FALSE(manager->IsShowing("message 0"));  // its tooltip was the oldest, taken for the newest
  EXPECT_TRUE(manager->IsShowing("message 1"));
  Tooltip* newest = nullptr;
  // The target carries many tooltips here, so the newest is found by its text.
  for (int i = 0; i < target->childCount(); ++i) {
    auto* tooltip = target->GetChild(i)->gameObject()->GetComponent<Tooltip>();
    if (tooltip && tooltip->messageText->text == "newest") newest = tooltip;
  }
  ASSERT_NE(newest, nullptr);
  // The clock now reads 3500 ms. Message 0 would have ended at 3000, while the newest started at
  // 1000 and runs until 4000.
  ui.world.StepFor(2500);  // past the older message's end
  EXPECT_TRUE(newest->IsShowing());
  EXPECT_TRUE(manager->IsShowing("newest"));
  // At 4100 ms the newest message's own 3 seconds are over.
  ui.world.StepFor(600);
  EXPECT_FALSE(newest->IsShowing());
  EXPECT_FALSE(manager->IsShowing("newest"));
}

// A tooltip taken again from a full pool goes home afterwards, not under the older target (with which it
// would die); a negative show time hides it at once instead of failing inside the wait.
TEST_F(TooltipTest, ATooltipTakenAgainGoesBackToThePoolAndANegativeShowTimeHidesAtOnce) {
  MakeManager();
  engine::RectTransform* older = Control(300, 960);
  engine::RectTransform* newer = Control(800, 960);
  for (int i = 0; i < TooltipManager::kMaxPoolSize; ++i)
    manager->ShowTooltip(Tooltip::Args("message " + std::to_string(i), older, Placement::Top, 3));
  ui.world.StepFor(500);
  manager->ShowTooltip(Tooltip::Args("newest", newer, Placement::Top, 1));
  // Held by a Ref so that the check after the older target's destruction can tell whether the
  // tooltip still exists, which a plain pointer could not.
  const engine::Ref<Tooltip> taken(ShownOn(newer));
  ASSERT_TRUE(taken);
  // The newest message ran from 500 to 1500 ms and the clock now reads 2000, so its tooltip has
  // gone home. The other nineteen run until 3000 and are still under the older target when it is
  // destroyed.
  ui.world.StepFor(1500);
  EXPECT_FALSE(taken->IsShowing());
  EXPECT_EQ(taken->transform()->parent(), manager->parentNode.get()) << "home, not under the older target";
  engine::Object::Destroy(older->gameObject());
  ui.world.StepFor(4000);
  ASSERT_TRUE(taken) << "it did not die with the older target";

  // Capturing starts here, so the count of exceptions below covers the negative show time and not
  // the steps before it.
  engine::testing::LogCapture log;
  manager->ShowTooltip(Tooltip::Args("never long", newer, Placement::Top, -2));
  Tooltip* brief = ShownOn(newer);
  ASSERT_NE(brief, nullptr);
  ui.world.StepFor(1000);
  EXPECT_FALSE(brief->IsShowing());
  EXPECT_FALSE(manager->IsShowing("never long"));
  EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0u);
}

}  // namespace
}  // namespace tovak::game

namespace tovak::game {
namespace {

// No manager is placed in the scene and no template is given, so this covers creation through
// Instance() together with DefaultTooltipTemplate and the manager's own transform as the pool's
// parent.
TEST(TooltipManagerTest, TheManagerMadeOnFirstUseShowsTheBuiltInTooltipOnTheTargetsCanvas) {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* target = engine::testing::Element(ui.world, "Button", ui.root->gameObject(), {490, 1800, 100, 40});
  target->SetPivot({0.5f, 0.5f});
  TooltipManager* manager = TooltipManager::Instance();
  ASSERT_NE(manager, nullptr);
  manager->ShowTooltip(Tooltip::Args("Locked", target, Tooltip::Placement::Top, 1));
  Tooltip* shown = nullptr;
  for (int i = 0; i < target->childCount(); ++i)
    if (auto* tooltip = target->GetChild(i)->gameObject()->GetComponent<Tooltip>()) shown = tooltip;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->messageText->text, "Locked");
  // Only the sign is checked, which leaves the built-in box free to change its height.
  EXPECT_LT(shown->boxRect->localPosition().y, 0);  // no room above: shown below
  ui.world.StepFor(1100);
  EXPECT_FALSE(shown->IsShowing());
  EXPECT_FALSE(manager->IsShowing("Locked"));
}

}  // namespace
}  // namespace tovak::game

namespace tovak::game {
namespace {

TEST(TooltipManagerTest, ShowsTheTooltipsTheLowerLayersAskForWhileItLives) {
  // The registry is shared by the whole process, so a presenter left by another test is removed
  // first, and it is cleared again once the scene is gone.
  ServiceManager::ClearForTests();
  {
    engine::testing::UiScene ui{1080, 1920};
    engine::RectTransform* target = engine::testing::Element(ui.world, "Rank", ui.root->gameObject(), {490, 900, 100, 40});
    target->SetPivot({0.5f, 0.5f});
    TooltipManager* manager = ui.world.Create("Tooltips", ui.root->gameObject())->AddComponent<TooltipManager>();
    TooltipArgs args;
    args.message = "Your rank changed";
    args.target = target;
    args.placement = TooltipPlacement::Right;
    args.showTimeSeconds = 2;
    args.offset = {10, 0};
    // The request goes through the hook rather than the manager, so it arrives only if Awake
    // registered the manager as presenter.
    MenuHooks::ShowTooltip(args);
    EXPECT_TRUE(manager->IsShowing("Your rank changed"));
    Tooltip* shown = nullptr;
    for (int i = 0; i < target->childCount(); ++i)
      if (auto* tooltip = target->GetChild(i)->gameObject()->GetComponent<Tooltip>()) shown = tooltip;
    ASSERT_NE(shown, nullptr);
    // Half the control, half the built-in box and the x part of the offset add up to 270.
    EXPECT_NEAR(shown->boxRect->localPosition().x, 50 + 210 + 10, 1e-3f);  // the built-in box is 420 wide

    engine::Object::Destroy(manager->gameObject());
    // The step lets the destruction take effect, after which OnDestroy must have withdrawn the
    // registration.
    ui.world.Step();
    ITooltipPresenter* presenter = nullptr;
    EXPECT_FALSE(ServiceManager::TryGet(presenter));
  }
  ServiceManager::ClearForTests();
}

}  // namespace
}  // namespace tovak::game
