// Choosing the character on the started app by scripted taps: the first opening with the hand hint, the
// choice stored and the road rebuilt with the new animal, the next opening with that choice, the tooltip
// after closing without a choice, the button locked during a round and a choice made during a round
// waiting for its end.

#include "game/games/chickenroad/character_selection.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input_script.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/input_script_player.h"
#include "engine/ui/picture_sprite.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/chickenroad/chicken_road_test_util.h"
#include "game/shell/widgets/tooltip_manager.h"

namespace tovak::game {
namespace {

using chicken_road_test::ChickenRoadApp;
using chicken_road_test::RoadModel;
using GameState = ChickenRoadMachine::GameState;

// Runs a tap script until it finishes and returns false if maxFrames pass first. The parsed script
// is dereferenced unchecked, so the text must be valid.
bool Play(const std::string& text, ChickenRoadApp& app, int maxFrames = 900) {
  engine::InputScriptPlayer player(*engine::InputScript::Parse(text).script);
  player.Start();
  return app.run.StepUntil([&] { return player.IsFinished(); }, maxFrames);
}

// Waits for the menu to be current and for navigation to have ended, so that the next tap does not
// land in the middle of a transition.
bool Shown(ChickenRoadApp& app, MenuType type) {
  return app.run.StepUntil([&] { return app.CurrentMenu() == type && !MenuManager::Service()->IsNavigating(); }, 600);
}

TEST(ChickenRoadCharacterSelectionTest, AFirstChoiceIsHintedStoredAndPutOnTheRoad) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.Start();
  // A fatal assertion inside a helper leaves only that helper, so the test has to ask for it here
  // to stop as well.
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  // The test taps the item with index 1, which needs at least two characters.
  ASSERT_GT(app.menu->characterManager->Characters().size(), 1u);
  // Kept for its address alone: after the rebuild it is compared with the new character and not
  // dereferenced.
  ChickenRoadCharacter* first = app.machine->ActiveCharacter();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(app.menu->characterManager->CurrentCharacterIndex(), 0) << "the configured default";

  ASSERT_TRUE(Play("tap \"Character Button\"\nwait 1s\n", app));
  ASSERT_TRUE(Shown(app, MenuType::CharacterSelection));
  auto* popup = app.Menu<ChickenRoadCharacterSelectionMenu>(MenuType::CharacterSelection);
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->Items().size(), app.menu->characterManager->Characters().size());
  for (const auto& item : popup->Items()) EXPECT_FALSE(item->IsSelected());
  EXPECT_FALSE(popup->confirmButton->interactable);
  EXPECT_TRUE(popup->IsHandShowing()) << "a player who never chose is shown the hand";
  // Called directly because the button is disabled at this point; this reaches the guard for a
  // pending index of -1.
  popup->OnConfirmClicked();
  EXPECT_EQ(app.CurrentMenu(), MenuType::CharacterSelection) << "confirming without a choice does nothing";

  // Items are named by prefix and zero-based index, so this taps the second one.
  ASSERT_TRUE(Play("tap \"Character 1\"\nwait 0.5s\n", app));
  EXPECT_FALSE(popup->IsHandShowing());
  EXPECT_TRUE(popup->confirmButton->interactable);
  EXPECT_TRUE(popup->Items()[1]->IsSelected());
  EXPECT_FALSE(popup->Items()[0]->IsSelected());
  ASSERT_TRUE(Play("tap \"Confirm Character\"\nwait 1s\n", app));
  ASSERT_TRUE(Shown(app, MenuType::Main));
  // The account is checked before settling and the manager after it, since the choice is stored
  // first and the road is rebuilt from it later.
  EXPECT_EQ(app.menu->Account()->SelectedCharacterIndex(), 1);
  ASSERT_TRUE(app.Settle());
  EXPECT_EQ(app.menu->characterManager->CurrentCharacterIndex(), 1);
  ChickenRoadCharacter* chosen = app.machine->ActiveCharacter();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Data.Id(), 1);
  EXPECT_NE(chosen, first);
  auto* button = app.menu->gameObject()->GetComponentInChildren<CharacterSelectionButton>();
  ASSERT_NE(button, nullptr);
  // The button was not touched in between; its icon changed through the character change event.
  EXPECT_EQ(button->characterImage->sprite(), engine::PictureSprite(chosen->Data.ButtonIcon()));

  // The second opening checks the same popup object again, with its items rebuilt and the
  // selection now taken from the account instead of a tap.
  ASSERT_TRUE(Play("tap \"Character Button\"\nwait 1s\n", app));
  ASSERT_TRUE(Shown(app, MenuType::CharacterSelection));
  EXPECT_TRUE(popup->Items()[1]->IsSelected()) << "the stored choice is selected";
  EXPECT_FALSE(popup->IsHandShowing());
  EXPECT_TRUE(popup->confirmButton->interactable);
}

TEST(ChickenRoadCharacterSelectionTest, OfferedAndClosedWithoutAChoiceItPointsAtTheButton) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const std::string tooltip = LocalizationUtils::GetLocalizedString(CharacterSelectionButton::kTooltipKey);
  // The base's automatic popup step offers the choice this way.
  ASSERT_TRUE(app.menu->ShowCharacterSelection());
  ASSERT_TRUE(Shown(app, MenuType::CharacterSelection));
  // Closing leaves the popup without a stored choice, the case in which the button's OnMenuChanged
  // shows the tooltip.
  ASSERT_TRUE(Play("tap \"CloseButton\"\nwait 1s\n", app));
  ASSERT_TRUE(Shown(app, MenuType::Main));
  EXPECT_TRUE(app.run.scene.tooltipManager->IsShowing(tooltip));
  // Steps past kTooltipSeconds, so the tooltip must have gone by itself.
  app.run.StepFor(5000);
  EXPECT_FALSE(app.run.scene.tooltipManager->IsShowing(tooltip)) << "shown for 4 s";
  EXPECT_EQ(app.menu->characterManager->CurrentCharacterIndex(), 0);
}

TEST(ChickenRoadCharacterSelectionTest, TheButtonIsLockedDuringARoundAndAChoiceThenWaitsForItsEnd) {
  engine::testing::LogCapture quiet;
  ChickenRoadApp app;
  // The model is served before the app starts, so that it is in place for the first round.
  app.ServeModel(RoadModel({1, 1, 1}));
  app.Start();
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  auto* button = app.menu->gameObject()->GetComponentInChildren<CharacterSelectionButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->button->interactable);
  ASSERT_TRUE(app.menu->Play(false));
  EXPECT_FALSE(button->button->interactable) << "from the first jump";
  // Idle lies within the round and is not ReadyToPlay, so the button has to remain locked.
  ASSERT_TRUE(app.StepUntilState(GameState::Idle));
  EXPECT_FALSE(button->button->interactable);

  // With the button locked the popup cannot be opened by a tap, so the choice is raised as the
  // same kind of request that confirming sends.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::SelectedCharacterIndex), 2));
  // Gives the request time to take effect, so that the index still being 0 shows it was held back
  // and not merely unprocessed.
  app.run.StepFor(500);
  EXPECT_EQ(app.menu->characterManager->CurrentCharacterIndex(), 0) << "not during the round";
  // Collecting ends the round; only after the road has settled may the waiting index 2 replace the
  // default 0.
  app.menu->OnCollectButtonClick();
  ASSERT_TRUE(app.CollectThroughPopup());
  ASSERT_TRUE(app.Settle());
  EXPECT_TRUE(button->button->interactable) << "usable again once the road is ready";
  EXPECT_EQ(app.menu->characterManager->CurrentCharacterIndex(), 2);
  ASSERT_NE(app.machine->ActiveCharacter(), nullptr);
  EXPECT_EQ(app.machine->ActiveCharacter()->Data.Id(), 2);
}

}  // namespace
}  // namespace tovak::game
