// The Hi-Lo control panel's labels and looks for the card on the table, the collect caption, and the
// history strip's slots.

#include "game/games/hilo/hilo_control_group.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "game/games/hilo/hilo_menu_layout.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

// Builds a panel by hand under one root, with plain texts and one bare object per look. The
// setters write to these directly, so a test reads the labels and activeSelf right after the call,
// without stepping the world.
class HiloControlGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::GameObject::Create("Panel");
    root->AddComponent<engine::RectTransform>();
    panel = root->AddComponent<HiloGameControlGroup>();
    panel->lowerOrSameBetText = PlainText(root, "Lower", {100, 40}, {}, 20);
    panel->higherOrSameBetText = PlainText(root, "Higher", {100, 40}, {}, 20);
    panel->collectTexts = {PlainText(root, "Collect", {100, 40}, {}, 20)};
    // Each pair holds the address of a fixture pointer, so the loop can store the object it
    // creates in the member that the tests read.
    for (auto [type, object] : {std::pair{HiloBetType::LowerSame, &lowerSame}, {HiloBetType::HigherSame, &higherSame},
                                {HiloBetType::HigherOrSame, &orSame}}) {
      *object = engine::GameObject::Create("State", root);
      bets.emplace_back(type, std::vector<engine::Ref<engine::GameObject>>{*object});
    }
    panel->betStates = StateBy<HiloBetType, engine::GameObject>(bets);
    active = engine::GameObject::Create("Active", root);
    inactive = engine::GameObject::Create("Inactive", root);
    panel->collectStates = StateBy<CollectButtonState, engine::GameObject>(
        {{CollectButtonState::Active, {active}}, {CollectButtonState::Inactive, {inactive}}});
  }
  // Runs before the fixture's members are destroyed, so the panel goes while its world still
  // exists.
  void TearDown() override {
    engine::Object::Destroy(root);
    world.Step();
  }

  engine::testing::World world;
  engine::GameObject* root = nullptr;
  HiloGameControlGroup* panel = nullptr;
  engine::GameObject *lowerSame = nullptr, *higherSame = nullptr, *orSame = nullptr, *active = nullptr, *inactive = nullptr;
  std::vector<ItemsBy<HiloBetType, engine::GameObject>> bets;
};

// The expected figures match 52 divided by the other cards that fit. On a 7 that is 24 lower cards
// and 3 more sevens, 52 / 27 = 1.93, and the same on the higher side. On a 1 the other three ones
// are left, 52 / 3 = 17.33.
TEST_F(HiloControlGroupTest, TheBetLabelsAndLooksFollowTheCardOnTheTable) {
  panel->SetBets(CardMovedNextEvent(CalculateHiloBet(7, 1, 0)));
  EXPECT_EQ(panel->lowerOrSameBetText->text, "x1.93");
  EXPECT_EQ(panel->higherOrSameBetText->text, "x1.93");
  EXPECT_TRUE(orSame->activeSelf());
  panel->SetBets(CardMovedNextEvent(CalculateHiloBet(1, 1, 0)));
  EXPECT_EQ(panel->lowerOrSameBetText->text, "x17.33");
  EXPECT_TRUE(lowerSame->activeSelf());
  EXPECT_FALSE(orSame->activeSelf());
  panel->SetBets(CardMovedNextEvent(CalculateHiloBet(13, 1, 0)));
  EXPECT_TRUE(higherSame->activeSelf());
}

// Without an amount the caption keeps the space that stands before it, hence the trailing blank in
// the expected text.
TEST_F(HiloControlGroupTest, TheCollectCaptionShowsTheWinOrNothing) {
  panel->SetInGameControls(false, false, 0);
  EXPECT_EQ(panel->collectTexts[0]->text, "TAKE ");
  EXPECT_TRUE(inactive->activeSelf());
  panel->SetInGameControls(true, true, 370);
  EXPECT_EQ(panel->collectTexts[0]->text, "TAKE <sprite name=\"gem\">370");
  EXPECT_TRUE(active->activeSelf());
  EXPECT_TRUE(panel->InGameEnabled());
}

}  // namespace
}  // namespace tovak::game
