// The first-step tutorials: they point at cells of the current board only, and a scripted tap completes
// them; Classic Tower's guides its rows from the row to pick next.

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
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_overlay.h"
#include "game/tutorial/tutorial_test_util.h"
#include "game/tutorial/tutorial_utils.h"

namespace tovak::game {
namespace {

TEST(MineFirstStepTutorialTest, ItPointsAtTheMiddleOfTheBoardsPlayableCellsNotAtPooledOnes) {
  engine::testing::World world;
  auto store = std::make_shared<engine::MemoryStore>();
  engine::Prefs::SetStore(store);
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
  EXPECT_GT(machine->cellContainer->gameObject()->GetComponentsInChildren<Cell>(true).size(), 9u);
  engine::Prefs::SetStore(nullptr);
}

nlohmann::json FirstStepOn() {
  return nlohmann::json{{"tutorials_data", {tutorial_test::Entry(TutorialType::FirstStepTutorial, true)}}};
}

TEST(MineFirstStepTutorialTest, AStartedRoundGuidesTheFirstPickAndAScriptedTapCompletesIt) {
  cell_test::CellGameApp<MineMenu> app(TovakApp::Quenby);
  app.run.server->SetValue("tutorials", FirstStepOn().dump());
  tutorial_test::RegisterPlainPointerTemplates();
  TutorialOverlay overlay;
  app.Start([&](ShellScene& built) { overlay = BuildTutorialOverlay(built.canvas->gameObject()); });
  if (::testing::Test::HasFatalFailure()) return;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<MineFirstStepTutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(app.StartRound());
  ASSERT_TRUE(app.run.StepUntil([&] { return overlay.controller->CurrentTutorial() == tutorial && tutorial->ActivePointer(); }, 600));
  Cell* target = tutorial->TargetCell();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target, app.Machine()->GetPlayableCells()[12]);

  auto parsed = engine::InputScript::Parse("tap \"" + target->gameObject()->name() + "\"\nwait 1s\n");
  ASSERT_TRUE(parsed.script) << parsed.error;
  engine::InputScriptPlayer player(*parsed.script);
  player.Start();
  ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 600));
  app.run.StepFor(500);
  EXPECT_TRUE(target->IsRevealed()) << "the tap went through the tutorial to the cell";
  EXPECT_FALSE(overlay.controller->IsTutorialActive());
  const auto& done = TutorialUtils::Account()->TutorialProgression().CompletedTutorials;
  EXPECT_NE(std::find(done.begin(), done.end(), TutorialType::FirstStepTutorial), done.end());
}

TEST(ClassicTowerFirstStepTutorialTest, ItGuidesTheConfiguredRowsFromTheRowToPickNextAndCompletes) {
  cell_test::CellGameApp<ClassicTowerMenu> app(TovakApp::Varrick);
  app.run.server->SetValue("tutorials", FirstStepOn().dump());
  tutorial_test::RegisterPlainPointerTemplates();
  TutorialOverlay overlay;
  app.Start([&](ShellScene& built) { overlay = BuildTutorialOverlay(built.canvas->gameObject()); });
  if (::testing::Test::HasFatalFailure()) return;
  auto* tutorial = app.menu->gameObject()->GetComponentInChildren<ClassicTowerFirstStepTutorial>();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_EQ(app.Machine()->Model()->FirstStepTutorialCount, 2);
  ASSERT_TRUE(app.StartRound());
  ASSERT_TRUE(app.run.StepUntil([&] { return overlay.controller->CurrentTutorial() == tutorial && tutorial->ActivePointer(); }, 600));
  // The packaged towers allow a safe pick with weight: play on until the tutorial ends or the round does.
  for (int row = 0; row < 2 && app.menu->GameInProgress(); ++row) {
    EXPECT_EQ(tutorial->GuidedRows(), row + 1);
    const std::vector<Cell*> cells = app.Machine()->GetSelectableCellsInRow(app.Machine()->GemReveals());
    ASSERT_FALSE(cells.empty());
    app.Tap(cells[cells.size() / 2]);
    app.run.StepFor(300);
  }
  if (app.Machine()->GemReveals() >= 2) {
    EXPECT_FALSE(overlay.controller->IsTutorialActive());
    const auto& done = TutorialUtils::Account()->TutorialProgression().CompletedTutorials;
    EXPECT_NE(std::find(done.begin(), done.end(), TutorialType::FirstStepTutorial), done.end());
  } else {
    // A bomb stopped it without completing it, and it may run again in this run of the app.
    EXPECT_FALSE(tutorial->IsPlayedInSession());
  }
}

}  // namespace
}  // namespace tovak::game
