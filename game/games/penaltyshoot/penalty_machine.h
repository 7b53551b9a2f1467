#pragma once
// PenaltyShootMachine: plays one penalty shot. It shows the targets of the selected risk in the goal,
// draws the shot's result from the target's model before anything moves, flies the ball while the keeper
// dives (elsewhere for a goal, into the shot's zone for a save), lets the ball drop in the net or the
// keeper deflect it, and raises PenaltyShootCompleteEvent with the result. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/games/penaltyshoot/penalty_ball_flight.h"
#include "game/games/penaltyshoot/penalty_ball_post_impact.h"
#include "game/games/penaltyshoot/penalty_goalkeeper.h"
#include "game/games/penaltyshoot/penalty_models.h"
#include "game/games/penaltyshoot/shoot_point.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

class PenaltyShootMachine : public BaseMachine {
 public:
  static constexpr float kAfterDiveSeconds = 0.5f;

  // ---- layout data
  std::vector<engine::Ref<ShootPoint>> shootPoints;  // index = shoot-point id = keeper-zone index
  engine::Ref<engine::RectTransform> ball;
  engine::Ref<engine::RectTransform> floor;
  engine::Ref<engine::CanvasGroup> shootPointsCanvasGroup;
  engine::Ref<PenaltyGoalkeeperAnimator> goalkeeperAnimator;
  engine::Ref<PenaltyBallFlight> ballFlight;          // the flight to the target (and the net's impact)
  engine::Ref<PenaltyBallPostImpact> ballPostImpact;  // a scored ball's way down to the floor

  // ---- reads
  bool IsReadyToUse() const override { return !is_animating_; }
  const PenaltyShootBoardModel* CurrentBoardModel() const;
  const PenaltyShootRiskModel* CurrentRiskModel() const;
  // The targets configured for the current risk, in the risk's order.
  std::vector<ShootPoint*> PointsInPlay() const;

  // ---- operations
  // Stores the configuration, shows the risk's keeper and puts the goal in order (ResetMachine).
  void Setup(std::shared_ptr<const PenaltyShootModel> model, int32_t segmentIndex, int32_t boardIndex, int32_t riskIndex);
  // Stops every animation, puts the ball back, deactivates every target and configures those of the
  // current risk.
  void ResetMachine();
  // A shot at `point`, or at a random target in play when null; the result is drawn at once. Ignored
  // (completes at once) while a shot is under way or with no target in play.
  engine::Task<void> ShootAsync(ShootPoint* point);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Task<void> HandleShootAsync(engine::Ref<ShootPoint> point, bool isGoal);
  float BallEndScale() const;
  void PutBallBack();
  void StopAnimations();
  void SetTargetsInteractable(bool value);

  std::shared_ptr<const PenaltyShootModel> model_;
  int32_t segment_index_ = 0;
  int32_t board_index_ = 0;
  int32_t risk_index_ = 0;
  // The current risk's shoot points: copies that draw from the configuration's samplers.
  PenaltyShootRiskModel risk_;
  engine::Vector3 ball_start_scale_{1, 1, 1};
  bool is_animating_ = false;
};

}  // namespace tovak::game
