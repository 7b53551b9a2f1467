// The first-step tutorials: they point at cells of the current board only, and a scripted tap completes
// them; Classic Tower's guides its rows from the row to pick next, and a bomb stops it uncompleted.

#include "game/games/cellgames/cell_game_tutorials.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input_script.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "engine/ui/input_script_player.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/games/cellgames/cell_game_app_test_util.h"
#include "game/games/cellgames/cell_game_test_util.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_test_util.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game {
namespace {

// The middle is index size / 2 in the active cell list: 25 / 2 and 24 / 2 both give 12, and 9 / 2
// gives 4. One machine is set up three times, so the last board is the one that leaves pooled
// cells behind.
TEST(MineFirstStepTutorialTest, ItPointsAtTheMiddleOfTheBoardsPlayableCellsNotAtPooledOnes) {
  engine::testing::World world;
  auto store = std::make_shared<engine::MemoryStore>();
  engine::Prefs::SetStore(store);
  // Prefs is reached through static calls, so the store is replaced and the cache cleared before
  // anything is read; otherwise values cached by an earlier test could show up here.
  PrefsUtils::ClearCacheForTests();
  cell_test::BindBus();
  auto* machine = cell_test::MakeMachine<MineMachine>();
  auto* tutorial = machine->gameObject()->AddComponent<MineFirstStepTutorial>();
  tutorial->machine = machine;
  machine->Setup(cell_test::Mines(25, 3, 1), nullptr, 0, 0, 0);
  EXPECT_EQ(tutorial->TargetCell(), machine->ActiveCellList()[12]);
  machine->Setup(cell_test::Mines(24, 3, 1), nullptr, 0, 0, 0);
  EXPECT_EQ(tutorial->TargetCell(), machine->ActiveCellList()[12]);
  // A smaller board leaves pooled cells inactive under the same container: none of them is pointed at.
  machine->Setup(cell_test::Mines(9, 2, 1), nullptr, 0, 0, 0);
  Cell* target = tutorial->TargetCell();
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(target->gameObject()->activeInHierarchy());
  EXPECT_EQ(target, machine->ActiveCellList()[4]);
  // Counts inactive cells too. More than 9 shows that the pool really holds leftovers, without
  // which the checks above would pass for a tutorial that ignored the difference.
  EXPECT_GT(machine->cellContainer->gameObject()->GetComponentsInChildren<Cell>(true).size(), 9u);
  engine::Prefs::SetStore(nullptr);
}

// The "tutorials" value the tests serve: a list with one entry, for FirstStepTutorial. Callers
// dump it to text and set it before the app starts.
nlohmann::json FirstStepOn() {
  return nlohmann::json{{"tutorials_data", {tutorial_test::Entry(TutorialType::FirstStepTutorial, true)}}};
}

// Runs the whole path: served settings, overlay, started round, pointer, then a tap played from a
// script. The tap goes by object name through the UI, so it also covers whether the overlay lets
// the pick reach the cell.
TEST(MineFirstStepTutorialTest, AStartedRoundGuidesTheFirstPickAndAScriptedTapCompletesIt) {
  cell_test::CellGameApp<MineMenu> app(TovakApp::Quenby);
  app.run.server->SetValue("tutorials", FirstStepOn().dump());
  tutorial_test::RegisterPlainPointerTemplates();
  TutorialOverlay overlay;
  // The overlay is filled in while the scene is being built but declared outside the callback,
  // because the test asks its controller for the current tutorial later.
  app.Start([&](ShellScene& built) { overlay = BuildTutorialOverlay(built.canvas->gameObject()); });
  // A fatal assertion inside a helper only returns from that helper, so the test has to stop
  // itself here.
  if (::testing::Test::HasFatalFailure()) return;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<MineFirstStepTutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(app.StartRound());
  // Being current is not enough: the tutorial first waits for a playable board, and the pointer
  // appears only after that. Tapping earlier would not test the guided pick.
  ASSERT_TRUE(app.run.StepUntil([&] { return overlay.controller->CurrentTutorial() == tutorial && tutorial->ActivePointer(); }, 600));
  Cell* target = tutorial->TargetCell();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target, app.Machine()->GetPlayableCells()[12]);

  auto parsed = engine::InputScript::Parse("tap \"" + target->gameObject()->name() + "\"\nwait 1s\n");
  ASSERT_TRUE(parsed.script) << parsed.error;
  engine::InputScriptPlayer player(*parsed.script);
  player.Start();
  ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 600));
  // The script's end does not mark the end of the reveal or of the tutorial's own steps, so some
  // more time passes before the results are read.
  app.run.StepFor(500);
  EXPECT_TRUE(target->IsRevealed()) << "the tap went through the tutorial to the cell";
  EXPECT_FALSE(overlay.controller->IsTutorialActive());
  // Completion is read from the account's progression, not from the tutorial component.
  const auto& done = TutorialUtils::Account()->TutorialProgression().CompletedTutorials;
  EXPECT_NE(std::find(done.begin(), done.end(), TutorialType::FirstStepTutorial), done.end());
}

// Both passes tap the same two slots. With k = 5 both are gems and the tutorial completes; with k
// = 1 the second is a bomb, the tutorial ends uncompleted, and the next round must guide again.
TEST(ClassicTowerFirstStepTutorialTest, ItGuidesTheConfiguredRowsAndCompletesOrABombStopsItToRunAgain) {
  // Rounds allowing 5 safe rows climb the 2 guided rows; rounds allowing 1 meet a bomb in the second.
  for (const int32_t k : {5, 1}) {
    SCOPED_TRACE(k);
    cell_test::CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick);
    app.run.server->SetValue("tutorials", FirstStepOn().dump());
    app.ServeModel(ClassicTowerModel::kRemoteKey, cell_test::TowerModel(k));
    tutorial_test::RegisterPlainPointerTemplates();
    TutorialOverlay overlay;
    app.Start([&](ShellScene& built) { overlay = BuildTutorialOverlay(built.canvas->gameObject()); });
    if (::testing::Test::HasFatalFailure()) return;
    auto* tutorial = app.menu->gameObject()->GetComponentInChildren<ClassicTowerFirstStepTutorial>();
    ASSERT_NE(tutorial, nullptr);
    ASSERT_TRUE(app.StartRound());
    ASSERT_TRUE(app.run.StepUntil([&] { return overlay.controller->CurrentTutorial() == tutorial && tutorial->ActivePointer(); }, 600));
    for (int32_t row = 0; row < 2; ++row) {
      // The count goes up when a row starts being guided, before its pick: it is already 1 while
      // the pointer is on row 0.
      EXPECT_EQ(tutorial->GuidedRows(), row + 1);
      // The pointer is on the middle selectable slot of the row to pick next.
      const std::vector<Cell*> cells = app.Machine()->GetSelectableCellsInRow(row);
      // With 3 selectable slots the tutorial's index is 3 / 2 = 1, which is why cells[1] is tapped
      // below.
      ASSERT_EQ(cells.size(), 3u);
      // Tapped as a person taps it, through the tutorial's overlay.
      auto parsed = engine::InputScript::Parse("tap \"" + cells[1]->gameObject()->name() + "\"\nwait 0.5s\n");
      ASSERT_TRUE(parsed.script) << parsed.error;
      engine::InputScriptPlayer player(*parsed.script);
      player.Start();
      ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 600));
      // Holds for a bomb as well as for a gem, so the check fits the second row of both passes.
      ASSERT_TRUE(cells[1]->IsRevealed());
      // Leaves time for the tutorial to notice the climb and move on to the next row, which the
      // count at the top of the loop relies on.
      app.run.StepFor(300);
    }
    const auto& done = TutorialUtils::Account()->TutorialProgression().CompletedTutorials;
    const bool completed = std::find(done.begin(), done.end(), TutorialType::FirstStepTutorial) != done.end();
    EXPECT_FALSE(overlay.controller->IsTutorialActive());
    if (k == 5) {
      EXPECT_EQ(app.Machine()->GemReveals(), 2);
      EXPECT_TRUE(completed);
      continue;
    }
    EXPECT_FALSE(completed);
    // A run stopped by a bomb must not count as played either, since the steps below expect it to
    // run once more.
    EXPECT_FALSE(tutorial->IsPlayedInSession());
    // The next round started with the play button guides again.
    ASSERT_TRUE(app.Settle());
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::MineFail; }, 600));
    // Declining the offer on the fail menu leads back to the main menu, from which the next round
    // can be started.
    dynamic_cast<MineFailMenu*>(MenuManager::Service()->GetMenu(MenuType::MineFail))->OnRejectButtonClick();
    ASSERT_TRUE(app.run.StepUntil([&] { return app.CurrentMenu() == MenuType::Main; }, 600));
    ASSERT_TRUE(app.StartRound());
    EXPECT_TRUE(app.run.StepUntil([&] { return overlay.controller->CurrentTutorial() == tutorial && tutorial->ActivePointer(); }, 600));
  }
}

}  // namespace
}  // namespace tovak::game
