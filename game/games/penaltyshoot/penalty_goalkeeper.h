#pragma once
// PenaltyGoalkeeperAnimator: the goalkeeper. It maps the goal's ten targets to four dive zones, shows the
// keeper figure of the selected risk, plays the dive into the zone the machine picks (the trigger on the
// figure's animator, whose dive state sets the length, while the figure moves and tilts into the zone's
// pose) and, after a save, sends the ball up and away. It decides nothing about the shot's result. Main
// thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator.h"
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

// Where a figure ends a dive, from its rest pose: moved by `offset` (its rect's units) and turned by
// `angle` degrees about z.
struct KeeperDivePose {
  std::string trigger;
  engine::Vector2 offset;
  float angle = 0;
};

class PenaltyGoalkeeperAnimator : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> ball;
  std::vector<engine::Ref<engine::GameObject>> goalkeeperFigures;  // one per risk index, each with an Animator
  float goalkeeperReactionDelay = 0.12f;
  std::vector<KeeperDivePose> divePoses = {
      {"LeftCatch", {-290, 10}, 55}, {"RightCatch", {290, 10}, -55}, {"MiddleCatch", {0, 70}, 0}, {"BelowCatch", {0, -90}, 0}};
  float deflectionDuration = 0.9f;
  float deflectionHeight = 0.5f;
  float deflectionExitDistance = 5;

  // Remembers the risk and shows only its figure.
  void ConfigureVisual(int32_t riskIndex);
  // Stores both and builds the lookup tables.
  void Init(float ballEndScale, int32_t riskIndex);
  void BuildLookupTables();
  engine::GameObject* CurrentFigure() const;
  engine::Animator* CurrentAnimator() const;

  // The trigger of the point's index in `shootPoints`; "" when that index is in no zone (or the point is
  // not in the list).
  std::string FindTriggerIdBy(const ShootPoint* point, const std::vector<engine::Ref<ShootPoint>>& shootPoints) const;
  // The targets of every other zone than `trigger`'s, in table order, skipping indices beyond the list.
  std::vector<ShootPoint*> FindDistantPointsBy(std::string_view trigger, const std::vector<engine::Ref<ShootPoint>>& shootPoints) const;

  // The reaction delay, the trigger on the current figure, then the dive's length (the animator's next
  // state's, else its current state's), over which the figure moves into the trigger's pose.
  engine::Task<void> DiveAsync(std::string trigger);
  // After a save: the ball rises and shrinks to nothing, spinning one and a half turns.
  engine::Task<void> DeflectBallAsync();
  // Stops a running deflection and dive.
  void Kill();
  // Every figure back in its rest pose (the one it had when first seen here).
  void ResetPose();

  const std::string& LastTrigger() const { return last_trigger_; }

 private:
  int32_t risk_index_ = 0;
  float ball_end_scale_ = 1;
  std::array<std::string_view, 10> point_index_to_trigger_{};
  struct RestPose {
    engine::Vector2 position;
    engine::Vector3 euler;
  };
  void RememberRestPoses();
  const KeeperDivePose* PoseOf(std::string_view trigger) const;

  std::string last_trigger_;
  engine::Sequence deflection_;
  engine::Tween dive_pose_;
  std::vector<RestPose> rest_poses_;  // by figure index
};

}  // namespace tovak::game
