#pragma once
// The Hi-Lo history strip under the table: one slot per step the board allows (card_count). Each won step
// fills the next slot with the card bet on, the bet type and the multiplier reached, and a label shows the
// latest multiplier. The machine rebuilds it at every round start and advances it on every won step. Main
// thread only.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/games/hilo/hilo_models.h"
#include "game/mainmenu/hit_history.h"

namespace tovak::game {

struct HiloHistoryItemArgs {
  bool IsNextExist = false;  // another slot follows this one
};
struct HiloHistoryItemAchievementArgs {
  int32_t CardId = 0;  // the card bet on
  float Multiplier = 0;  // the round's multiplier after the step
  HiloBetType BetType = HiloBetType::LowerOrSame;
};

class HiloHistoryItem : public BaseGameHistoryItem<HiloHistoryItemArgs, HiloHistoryItemAchievementArgs> {
 public:
  using Args = HiloHistoryItemArgs;
  using AchievementArgs = HiloHistoryItemAchievementArgs;
  enum class State : int32_t { Empty = 0, Achieved = 1 };

  // ---- layout data
  engine::Ref<engine::Text> multiplierText;
  engine::Ref<engine::Text> rankText;
  engine::Ref<engine::Image> activeOutlineImage;
  engine::Ref<engine::GameObject> betIndicatorRoot;
  StateBy<State, engine::GameObject> states;
  StateBy<HiloBetType, engine::GameObject> indicatorStates;

  void Setup(const Args& args) override;
  // The card's rank in its suit's colour, "x3.71", the bet's sign (only when another slot follows).
  void MarkAchieved(const AchievementArgs& args) override;
  void MarkSkipped() override {}
  // Empty, both texts empty, white outline and rank, no sign.
  void ResetItem() override;

  const AchievementArgs& AchArgs() const { return achievement_args_; }
  bool IsAchieved() const { return states.State() == State::Achieved; }

 private:
  Args setup_args_;
  AchievementArgs achievement_args_;
};

struct HiloHistoryControllerArgs {
  int32_t ItemCount = 0;
};

class HiloHistoryController
    : public BaseGameHistoryController<HiloHistoryControllerArgs, HiloHistoryItem, HiloHistoryItemArgs, HiloHistoryItemAchievementArgs> {
 public:
  using Args = HiloHistoryControllerArgs;

  // ---- layout data
  engine::Ref<engine::Text> lastMultiplierText;

  // The base's, then ItemCount slots set up and registered as slots 0 ... ItemCount - 1.
  void CreateItems(const Args& args) override;
  // The base's, then the label shows "x{0:0.00}" of the last achieved slot's multiplier.
  void TryNext(int32_t hitCount, const HiloHistoryItemAchievementArgs& args) override;
};

}  // namespace tovak::game
