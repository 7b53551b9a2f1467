/*
 * Checks that the panel shows one main button at a time and that the collect button follows its
 * interactable flag in both of its modes, the fade and the image swap. Each test builds a fresh
 * world and a small panel in it, calls the setters and reads the objects back, stepping the world
 * where a fade needs time.
 */
#include "game/games/shared/lane_game_control_group.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using engine::GameObject;
using Buttons = ChickenRoadGameControlGroup::ButtonStates;

// A panel wired by hand with bare objects in place of the real buttons. The world passed in
// creates the objects and must outlive the raw pointers kept here.
struct Panel {
  explicit Panel(engine::testing::World& world, bool imageSwap) {
    GameObject* object = world.Create("Panel");
    panel = object->AddComponent<ChickenRoadGameControlGroup>();
    play = world.Create("Play", object);
    go = world.Create("Go", object);
    active = world.Create("Active", object);
    inactive = world.Create("Inactive", object);
    panel->collectCanvasGroup = world.Create("Collect", object)->AddComponent<engine::CanvasGroup>();
    panel->buttonState = StateBy<Buttons, GameObject>({{Buttons::Play, {play}}, {Buttons::Go, {go}}});
    panel->collectButtonState = StateBy<CollectButtonState, GameObject>(
        {{CollectButtonState::Active, {active}}, {CollectButtonState::Inactive, {inactive}}});
    panel->useImageSwap = imageSwap;
  }
  ChickenRoadGameControlGroup* panel;
  GameObject *play, *go, *active, *inactive;
};

TEST(ChickenRoadGameControlGroupTest, TheMainButtonShowsGoWhileARoundRuns) {
  engine::testing::World world;
  Panel p(world, false);
  p.panel->SetButton(true);
  // The repeated call checks that setting the state already shown leaves Go visible instead of
  // toggling it.
  p.panel->SetButton(true);
  EXPECT_TRUE(p.go->activeSelf());
  EXPECT_FALSE(p.play->activeSelf());
  p.panel->SetButton(false);
  EXPECT_TRUE(p.play->activeSelf());
  EXPECT_FALSE(p.go->activeSelf());
}

TEST(ChickenRoadGameControlGroupTest, WithoutImageSwapTheCollectButtonFadesAndStaysVisible) {
  engine::testing::World world;
  Panel p(world, false);
  p.panel->SetCollectState(false);
  // The step has to outlast kFadeDuration, or alpha would be read halfway through the tween.
  world.StepFor(400);
  EXPECT_FALSE(p.panel->collectCanvasGroup->interactable);
  EXPECT_NEAR(p.panel->collectCanvasGroup->alpha, 0.4f, 1e-4f);
  p.panel->SetCollectState(true);
  world.StepFor(400);
  EXPECT_TRUE(p.panel->collectCanvasGroup->interactable);
  EXPECT_NEAR(p.panel->collectCanvasGroup->alpha, 1.0f, 1e-4f);
}

TEST(ChickenRoadGameControlGroupTest, WithImageSwapOnlyTheShownLookChanges) {
  engine::testing::World world;
  Panel p(world, true);
  p.panel->SetCollectState(false);
  world.StepFor(400);
  EXPECT_FALSE(p.panel->collectCanvasGroup->interactable);
  // An exact comparison works here because alpha is assigned directly; no tween approaches it.
  EXPECT_EQ(p.panel->collectCanvasGroup->alpha, 1.0f);
  EXPECT_TRUE(p.inactive->activeSelf());
  EXPECT_FALSE(p.active->activeSelf());
  p.panel->SetCollectState(true);
  // No step is needed before this check, since the swap takes effect within the call.
  EXPECT_TRUE(p.active->activeSelf());
  EXPECT_FALSE(p.inactive->activeSelf());
}

}  // namespace
}  // namespace tovak::game
