#pragma once
// The first-step tutorials of the cell games (type FirstStepTutorial), components of their game screens:
// - MineFirstStepTutorial points at the middle one of the machine's playable cells and waits for that
//   cell's pick.
// - ClassicTowerFirstStepTutorial points, row after row, at a selectable slot of the row to pick next,
//   for the model's first_step_tutorial_count rows or until the tower's top.
// Both guide only cells of the current board: a run begins once the board has a cell to pick. Main thread
// only.

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "game/games/cellgames/cell_game_machines.h"
#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/tutorial_action.h"

namespace tovak::game {

class MineFirstStepTutorial final : public BaseTutorial {
 public:
  static constexpr const char* kDescriptionKey = "MINE.FIRST_STEP";

  // ---- layout data
  engine::Ref<MineMachine> machine;
  std::string tutorialDescription = kDescriptionKey;
  PointerArgsPtr pointerArgs = std::make_shared<PointerArgs>(TutorialPointerType::Hand, engine::Vector2{0, 0}, 90, -20, true,
                                                             ArrowPointerColor::Blue);

  game::TutorialType TutorialType() const override { return game::TutorialType::FirstStepTutorial; }
  TutorialActionSequence Build() override;
  // The cell a run points at: the middle one of the machine's playable cells; null when there is none.
  Cell* TargetCell() const;

 private:
  std::unique_ptr<ITutorialAction> WaitForCells();
  std::unique_ptr<ITutorialAction> WaitForPick(Cell* cell) const;
  void Guide(Cell* cell);
};

class ClassicTowerFirstStepTutorial final : public BaseTutorial {
 public:
  static constexpr const char* kDescriptionKey = "CLASSIC_TOWER.FIRST_STEP";

  // ---- layout data
  engine::Ref<ClassicTowerMachine> machine;
  PointerArgsPtr pointerArgs = std::make_shared<PointerArgs>(TutorialPointerType::Hand, engine::Vector2{0, 0}, 90, -20, true,
                                                             ArrowPointerColor::Blue);
  engine::Vector2 descriptionOffset{0, 750};

  game::TutorialType TutorialType() const override { return game::TutorialType::FirstStepTutorial; }
  TutorialActionSequence Build() override;
  // Rows guided in the current run.
  int32_t GuidedRows() const { return guided_rows_; }

 private:
  std::unique_ptr<ITutorialAction> WaitForRow();
  std::unique_ptr<ITutorialAction> WaitForClimb(int32_t from);
  int32_t guided_rows_ = 0;
};

}  // namespace tovak::game
