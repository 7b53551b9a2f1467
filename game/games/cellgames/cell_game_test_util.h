#pragma once
// Pieces of the cell games' tests: small models whose safe-pick draw is fixed (every weight on one
// outcome), a bare cell template and a machine of any of the three kinds wired to a grid.

#include <memory>
#include <string>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/cellgames/cell_game_machines.h"
#include "game/games/cellgames/cell_game_models.h"

namespace tovak::game::cell_test {

inline void BindBus() {
  Bootstrapper::Initialize();
  EventBus::ClearAllSubscribersForTests();
}

// Weights of `outcomes` outcomes with everything on `k`: the sampler draws k every time.
inline std::vector<float> AllOn(int32_t k, int32_t outcomes) {
  std::vector<float> weights(static_cast<size_t>(outcomes), 0.0f);
  weights[static_cast<size_t>(k)] = 1.0f;
  return weights;
}

// One segment, one risk of `cells` cells, one board of `mines` mines whose rounds allow exactly `k` gems.
inline std::shared_ptr<MineModel> Mines(int32_t cells, int32_t mines, int32_t k, std::vector<float> multipliers = {},
                                        Consts::DecisionType type = Consts::DecisionType::Deterministic) {
  if (multipliers.empty())
    for (int32_t n = 1; n <= cells - mines; ++n) multipliers.push_back(1 + 0.5f * static_cast<float>(n));
  MineBoard board(mines, MineChanceModel(std::move(multipliers), AllOn(k, cells - mines + 1)));
  auto model = std::make_shared<MineModel>(type, 100, std::vector<MineSegmentModel>{MineSegmentModel(0, {MineRiskModel(cells, {board})})},
                                           std::vector<int64_t>{10, 100});
  model->FinishShowChance = 0;
  return model;
}

inline std::shared_ptr<ThimbleModel> Thimbles(int32_t cups, int32_t balls, float probability, float multiplier) {
  ThimbleSegmentModel segment;
  ThimbleBoardModel board;
  board.CellCount = cups;
  board.Risks = {ThimbleRiskModel{balls, probability, multiplier}};
  segment.Boards = {board};
  auto model = std::make_shared<ThimbleModel>(Consts::DecisionType::Deterministic, 1000, std::vector<ThimbleSegmentModel>{segment},
                                              std::vector<int64_t>{10, 100});
  model->FinishShowChance = 0;
  return model;
}

inline std::shared_ptr<ClassicTowerModel> Tower(int32_t rows, int32_t columns, int32_t mines, int32_t k) {
  std::vector<float> multipliers;
  for (int32_t n = 1; n <= rows; ++n) multipliers.push_back(1 + 0.5f * static_cast<float>(n));
  ClassicTowerBoardModel board(rows, columns, {ClassicTowerRiskModel(mines, ClassicTowerChanceModel(multipliers, AllOn(k, rows + 1)))});
  auto model = std::make_shared<ClassicTowerModel>(Consts::DecisionType::Deterministic, 100,
                                                   std::vector<ClassicTowerSegmentModel>{ClassicTowerSegmentModel({board}, 0)},
                                                   std::vector<int64_t>{10, 100});
  model->FinishShowChance = 0;
  return model;
}

// A reveal that takes 0.1 s; the other states change at once.
class SlowRevealAnimator final : public BaseCellAnimator {
 public:
  engine::Task<void> PlayAnimation(Cell* /*cell*/, Cell::State state, bool /*isRevealedByUser*/) override {
    if (state != Cell::State::Revealed) co_return;
    auto wait = engine::Delay(100);
    co_await wait;
  }
};

// A cell with a button and nothing to show.
inline engine::Prefab<Cell> BareCell() {
  return engine::Prefab<Cell>::Make("Cell", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Cell", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({100, 100});
    auto* image = object->AddComponent<engine::Image>();
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = image;
    auto* cell = object->AddComponent<Cell>();
    cell->button = button;
    return cell;
  });
}

// A machine of type TMachine over a 1000 x 1000 grid of bare cells, built inactive and then activated.
template <class TMachine>
TMachine* MakeMachine(engine::GameObject* parent = nullptr) {
  engine::GameObject* root = engine::GameObject::Create("Machine", parent);
  root->SetActive(false);
  auto* rect = root->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({1000, 1000});
  auto* grid = root->AddComponent<engine::GridLayoutGroup>();
  grid->SetCellSize({100, 100});
  auto* machine = root->AddComponent<TMachine>();
  machine->cellTemplate = BareCell();
  machine->cellContainer = rect;
  machine->gridLayoutGroup = grid;
  root->SetActive(true);
  return machine;
}

}  // namespace tovak::game::cell_test
