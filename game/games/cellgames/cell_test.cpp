// The board cell and its animators on the manual clock: results and states, the silent reset of a pooled
// cell, and what the Mines and Thimbles reveals show and trigger for a pick and for the end reveal.

#include "game/games/cellgames/cell.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/games/cellgames/cell_game_test_util.h"

namespace tovak::game {
namespace {

using Result = Cell::Result;
using State = Cell::State;

Cell* MakeCell() { return engine::Instantiate(cell_test::BareCell()); }

// Keeps the names of trigger requests in the order they were made and drops other kinds of
// request, so tests can compare whole lists and notice an extra trigger.
std::vector<std::string> Triggers(const engine::Animator& animator) {
  std::vector<std::string> names;
  for (const engine::AnimatorRequest& request : animator.requests())
    if (request.kind == engine::AnimatorRequest::Kind::SetTrigger) names.push_back(request.name);
  return names;
}

// Follows one cell from fresh through decided and revealed to pooled. Deactivating the object is
// all it takes to reset it; the test makes no reset call of its own.
TEST(CellTest, ResultsStatesAndTheSilentResetOfAPooledCell) {
  engine::testing::World world;
  Cell* cell = MakeCell();
  EXPECT_EQ(cell->CellResult(), Result::None);
  EXPECT_EQ(cell->CurrentState(), State::Hidden);
  EXPECT_FALSE(cell->IsRevealed());
  // An undecided cell already counts as positive, so a positive result alone does not mean that a
  // gem was set.
  EXPECT_TRUE(cell->IsPositiveResult());
  cell->SetResult(true);
  EXPECT_EQ(cell->CellResult(), Result::Gem);
  cell->SetResult(false);
  EXPECT_EQ(cell->CellResult(), Result::Bomb);
  EXPECT_FALSE(cell->IsPositiveResult());
  // A shielded bomb is positive and still a bomb.
  auto reveal = cell->RevealAsync(Result::ShieldedBomb, true);
  // The reveal is asynchronous: the world has to run it to its end before the state can be
  // checked.
  world.Run(reveal);
  EXPECT_TRUE(cell->IsPositiveResult());
  EXPECT_TRUE(cell->IsBomb());
  EXPECT_TRUE(cell->IsRevealedByUser());
  EXPECT_EQ(cell->CurrentState(), State::Revealed);
  // Back to the pool: hidden, undecided, unrevealed.
  cell->gameObject()->SetActive(false);
  EXPECT_EQ(cell->CellResult(), Result::None);
  EXPECT_EQ(cell->CurrentState(), State::Hidden);
  EXPECT_FALSE(cell->IsRevealed());
  EXPECT_FALSE(cell->IsRevealedByUser());
}

// The cover, edge and icon must end up the same in all four rows; only the explosion's triggers
// differ. It takes both a plain bomb and the player's pick to explode.
TEST(CellTest, TheMinesRevealDropsTheCoverEdgeAndExplodesOnlyABombThePlayerPicked) {
  engine::testing::World world;
  struct Row {
    Result result;
    bool byUser;
    std::vector<std::string> triggers;
  };
  const std::vector<Row> table = {{Result::Bomb, true, {"explode"}},
                                  {Result::Bomb, false, {}},
                                  {Result::Gem, true, {}},
                                  {Result::ShieldedBomb, true, {}}};
  for (const Row& row : table) {
    // Packs both inputs into one number for failure messages: a result with value 2 picked by the
    // player reads 21, and 20 when it was not picked.
    SCOPED_TRACE(static_cast<int>(row.result) * 10 + row.byUser);
    Cell* cell = MakeCell();
    auto* animator = cell->gameObject()->AddComponent<MineCellAnimator>();
    cell->cellAnimator = animator;
    auto part = [&](const char* name) {
      auto* rect = world.Create(name, cell->gameObject())->AddComponent<engine::RectTransform>();
      return rect;
    };
    animator->rootRect = part("Root");
    animator->hiddenRoot = part("Hidden");
    animator->revealedRoot = part("Revealed");
    animator->hiddenOverlay = part("Edge");
    // An offset other than zero, so that the check after the reset can tell restoring the layout
    // from merely clearing it.
    animator->hiddenOverlay->SetOffsetMin({2, 3});
    animator->gemIcon = part("Gem");
    animator->revealedIcon = part("Icon");
    animator->explosion = world.Create("Explosion", cell->gameObject())->AddComponent<engine::Animator>();
    auto reveal = cell->RevealAsync(row.result, row.byUser);
    world.Run(reveal);
    EXPECT_FLOAT_EQ(animator->hiddenOverlay->offsetMin().y, MineCellAnimator::kOverlayDropBottom);
    // The cover shrinks to scale 0 while the gem icon stands at 1, for bombs as well, since this
    // table reveals both kinds.
    EXPECT_FLOAT_EQ(animator->hiddenRoot->localScale().x, 0);
    EXPECT_FLOAT_EQ(animator->gemIcon->localScale().x, 1);
    EXPECT_EQ(Triggers(*animator->explosion), row.triggers);
    // A reset puts every part back as laid out.
    cell->ResetCell(false);
    EXPECT_FLOAT_EQ(animator->hiddenRoot->localScale().x, 1);
    EXPECT_EQ(animator->hiddenOverlay->offsetMin(), (engine::Vector2{2, 3}));
  }
}

// The third row is the telling one: a gem the player did not lift gets "idle" and shows None,
// although the cell's result is a gem.
TEST(CellTest, ACupShowsWhatLiesUnderItOnlyWhenThePlayerLiftedIt) {
  engine::testing::World world;
  struct Row {
    Result result;
    bool byUser;
    const char* trigger;
    Result shown;
  };
  const std::vector<Row> table = {{Result::Gem, true, "happy", Result::Gem},
                                  {Result::Bomb, true, "laugh", Result::Bomb},
                                  {Result::Gem, false, "idle", Result::None}};
  for (const Row& row : table) {
    SCOPED_TRACE(row.trigger);
    Cell* cell = MakeCell();
    auto* animator = cell->gameObject()->AddComponent<ThimbleCellAnimator>();
    cell->cellAnimator = animator;
    animator->animator = cell->gameObject()->AddComponent<engine::Animator>();
    auto reveal = cell->RevealAsync(row.result, row.byUser);
    world.Run(reveal);
    EXPECT_EQ(animator->LastTrigger(), row.trigger);
    // Comparing the whole list shows that a reveal sets exactly one trigger.
    EXPECT_EQ(Triggers(*animator->animator), std::vector<std::string>{row.trigger});
    EXPECT_EQ(animator->stateBy.State(), row.shown);
    // Hiding the cell again must return the cup to "idle" whatever it showed before. In the third
    // row the trigger was "idle" already, so the first two carry this check.
    auto close = cell->SetState(State::Hidden);
    world.Run(close);
    EXPECT_EQ(animator->LastTrigger(), "idle");
  }
}

}  // namespace
}  // namespace tovak::game
