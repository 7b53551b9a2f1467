#pragma once
// PenaltyGoalkeeperAnimator: the goalkeeper. It maps the goal's ten targets to four dive zones, shows the
// keeper figure of the selected risk, plays the dive into the zone the machine picks and, after a save,
// sends the ball up and away. It decides nothing about the shot's result. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class ShootPoint;

// The dive triggers and the target indices each covers, in this order.
struct KeeperZone {
  std::string_view trigger;
  std::vector<int32_t> pointIndices;
};
const std::vector<KeeperZone>& KeeperZones();

class PenaltyGoalkeeperAnimator : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> ball;
  std::vector<engine::Ref<engine::GameObject>> goalkeeperFigures;  // one per risk index
  float goalkeeperReactionDelay = 0.12f;
  float diveDuration = 0.6f;  // the length of a dive of the figures
  float deflectionDuration = 0.9f;
  float deflectionHeight = 0.5f;
  float deflectionExitDistance = 5;

  // Remembers the risk and shows only its figure.
  void ConfigureVisual(int32_t riskIndex);
  // Stores both and builds the lookup tables.
  void Init(float ballEndScale, int32_t riskIndex);
  void BuildLookupTables();
  engine::GameObject* CurrentFigure() const;

  // The trigger of the point's index in `shootPoints`; "" when that index is in no zone (or the point is
  // not in the list).
  std::string FindTriggerIdBy(const ShootPoint* point, const std::vector<engine::Ref<ShootPoint>>& shootPoints) const;
  // The targets of every other zone than `trigger`'s, in table order, skipping indices beyond the list.
  std::vector<ShootPoint*> FindDistantPointsBy(std::string_view trigger, const std::vector<engine::Ref<ShootPoint>>& shootPoints) const;

  // The reaction delay, the trigger on the current figure, then the dive's length.
  engine::Task<void> DiveAsync(std::string trigger);
  // After a save: the ball rises and shrinks to nothing, spinning one and a half turns.
  engine::Task<void> DeflectBallAsync();
  void Kill();

  const std::string& LastTrigger() const { return last_trigger_; }

 private:
  int32_t risk_index_ = 0;
  float ball_end_scale_ = 1;
  std::array<std::string_view, 10> point_index_to_trigger_{};
  std::string last_trigger_;
  engine::Sequence deflection_;
};

}  // namespace tovak::game
