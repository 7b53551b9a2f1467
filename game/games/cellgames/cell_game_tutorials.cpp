/*
 * Guides a player's first picks in Mines and Classic Tower. Each Build is a coroutine that yields
 * an action to wait on and, between waits, puts up or removes the highlight, text and pointer.
 * Cells are looked up again after a wait, because the board may have changed meanwhile. Mines
 * guides a single pick and waits for the click itself; Classic Tower loops over rows and watches
 * the machine's gem count instead.
 */
#include "game/games/cellgames/cell_game_tutorials.h"

#include <algorithm>
#include <vector>

#include "game/foundation/text/localization_utils.h"
#include "game/tutorial/click_action.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/wait_action.h"

namespace tovak::game {

// ---- Mines

Cell* MineFirstStepTutorial::TargetCell() const {
  if (!machine) return nullptr;
  // NOTE: the machine's playable cells, not every cell object under the board: pooled cells out of the
  // board stay there inactive, and the middle of those may be no cell of this board at all.
  const std::vector<Cell*> cells = machine->GetPlayableCells();
  if (cells.empty()) return nullptr;
  return cells[cells.size() / 2];
}

std::unique_ptr<ITutorialAction> MineFirstStepTutorial::WaitForCells() {
  // The condition holds a Ref and tests it on each check, so the wait ends if the tutorial is
  // destroyed before the board is ready.
  const engine::Ref<MineFirstStepTutorial> self(this);
  return std::make_unique<WaitForConditionAction>([self] {
    return !self || (self->machine && self->machine->IsPlaying() && !self->machine->IsPreparing() && self->TargetCell());
  });
}

// The cell must not be null; Build checks this before it calls here.
std::unique_ptr<ITutorialAction> MineFirstStepTutorial::WaitForPick(Cell* cell) const {
  return std::make_unique<WaitForClickAction>(cell->GetButton()->gameObject(), false, nullptr);
}

void MineFirstStepTutorial::Guide(Cell* cell) {
  ApplyHighlight(machine->gameObject(), false);
  ApplyHighlight(cell->GetButton()->gameObject(), true);
  if (descriptionText)
    SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(tutorialDescription), ScreenAnchorPreset::LowerCenter, {0, 400});
  if (auto* rect = cell->GetButton()->gameObject()->GetComponent<engine::RectTransform>()) ShowPointer(rect, *pointerArgs);
}

TutorialActionSequence MineFirstStepTutorial::Build() {
  // The run guides before it can end: it waits for a board with a cell to pick.
  co_yield WaitForCells();
  // Looked up afresh after the wait. Leaving here needs no cleanup, because nothing has been shown
  // yet.
  Cell* cell = TargetCell();
  if (!cell || !machine) co_return;
  Guide(cell);
  co_yield WaitForPick(cell);
  ClearPointer();
  ClearAllHighlights();
  HideDescription();
}

// ---- Classic Tower

std::unique_ptr<ITutorialAction> ClassicTowerFirstStepTutorial::WaitForRow() {
  const engine::Ref<ClassicTowerFirstStepTutorial> self(this);
  return std::make_unique<WaitForConditionAction>([self] {
    if (!self || !self->machine) return true;
    // The gem count doubles as the row index: each safe pick climbs one row, so after 0 gems the
    // row to pick is 0 and after 2 gems it is 2.
    const int32_t row = self->machine->GemReveals();
    return row >= self->machine->TotalRowCount() || !self->machine->GetSelectableCellsInRow(row).empty();
  });
}

std::unique_ptr<ITutorialAction> ClassicTowerFirstStepTutorial::WaitForClimb(int32_t from) {
  const engine::Ref<ClassicTowerFirstStepTutorial> self(this);
  return std::make_unique<WaitForConditionAction>([self, from] {
    // A gem on row 1 raises the count from 1 to 2 and ends the wait. A bomb adds no gem, so the
    // end of play has to end it too, or the wait would never finish.
    return !self || !self->machine || self->machine->GemReveals() >= from + 1 || !self->machine->IsPlaying();
  });
}

TutorialActionSequence ClassicTowerFirstStepTutorial::Build() {
  // The same component can run again in a later round, so the count starts over.
  guided_rows_ = 0;
  const ClassicTowerModel* model = machine ? machine->Model() : nullptr;
  // Without a model no row is guided: the loop is skipped and only the cleanup runs.
  const int32_t rows = model ? model->FirstStepTutorialCount : 0;
  while (machine && guided_rows_ < rows && machine->GemReveals() < machine->TotalRowCount() && machine->IsPlaying()) {
    co_yield WaitForRow();
    if (!machine) co_return;
    const int32_t row = machine->GemReveals();
    if (row >= machine->TotalRowCount()) break;
    const std::vector<Cell*> cells = machine->GetSelectableCellsInRow(row);
    // Returns to the loop's conditions without counting the row, so only rows that get a pointer
    // use up the configured number.
    if (cells.empty()) continue;
    ++guided_rows_;
    ApplyHighlight(machine->gameObject(), true);
    if (descriptionText)
      SetDescriptionWithPosition(LocalizationUtils::GetLocalizedString(kDescriptionKey), ScreenAnchorPreset::LowerCenter, descriptionOffset);
    Cell* target = cells[cells.size() / 2];
    if (auto* rect = target->GetButton()->gameObject()->GetComponent<engine::RectTransform>()) ShowPointer(rect, *pointerArgs);
    co_yield WaitForClimb(row);
    // Only the pointer goes between rows; highlight and text stay up until the loop is over.
    ClearPointer();
  }
  ClearAllHighlights();
  HideDescription();
}

}  // namespace tovak::game
