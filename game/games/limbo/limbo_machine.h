#pragma once
// LimboMachine: decides each Limbo round and plays its ball. For the selected segment, risk and board it
// keeps a stored row sampler (key "l_s{segment}_r{risk}_b{board}_t{target}"); a spin draws a row, rolls a
// multiplier inside it, rounded to two decimals, and compares it with the player's target. The ball is
// launched by a spring while the scenery sinks, rises with the menu's counter, and leaves at the end.
//
// Also LimboMultiplierController: the big readout that counts up to the roll and turns green or red.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/animation/animation_curve.h"
#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/limbo/limbo_models.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

class LimboMachine : public BaseMachine {
 public:
  enum class VisualState : int32_t { Idle = 0, Launching = 1, InAir = 2, Exiting = 3 };

  struct LimboResult {
    float GeneratedMultiplier = 0;
    bool IsWin = false;
  };

  // ---- layout data
  engine::Ref<engine::Transform> ball;
  engine::Ref<engine::Transform> spring;
  engine::Ref<engine::Transform> environment;
  float ballLaunchHeight = 70;
  float ballLaunchDuration = 0.22f;
  float springPushHeight = 42;
  float springPushDuration = 0.05f;
  float minFlightHeight = 120;
  engine::Vector2 swayAmount{8, 3};
  engine::Vector2 swaySpeed{6, 9};
  float ballExitHeight = 220;
  float ballExitDuration = 0.18f;
  float resetDelayAfterExit = 0.06f;
  float environmentDropY = 140;
  float environmentDropDuration = 0.2f;
  float environmentResetDuration = 0.24f;

  // The sampler's key: "l_s{0}_r{1}_b{2}_t{3:0.##}" (segment 0, risk 1, board 2, target 2.5 give
  // l_s0_r1_b2_t2.5). Any thread.
  static std::string SampleKey(int32_t minPlayCount, int32_t riskIndex, int32_t boardIndex, float targetMultiplier);

  // Keeps the segment and indices and makes the board's row sampler (restoring its stored batch).
  void Setup(std::shared_ptr<const LimboModel> model, const LimboSegmentModel& segment, int32_t riskIndex, int32_t boardIndex);
  // One roll against `selectedTargetMultiplier`; the draw does not depend on the target. Only when ready.
  LimboResult Spin(float selectedTargetMultiplier);

  // Tweens killed; ball, spring and scenery back at their starts; ball shown; Idle.
  void ResetRoundVisuals();
  // The spring pushes and the ball rises while the scenery sinks; ends InAir. Cancelled with the machine.
  engine::Task<void> PlayLaunchAsync();
  // The ball leaves and the scene returns; ends Idle. Cancelled with the machine.
  engine::Task<void> PlayExitAndReturnToIdleAsync();
  // The ball's flight while InAir: its height follows counter / roll, with a sway.
  void UpdateVisualsByMultiplier(float currentMultiplier, float generatedMultiplier);
  void KillAllTweens();

  bool IsReadyToUse() const override { return segment_ != nullptr && distribution_ != nullptr; }
  const LimboRiskModel* RiskModel() const;
  const LimboBoardModel* Board() const;
  VisualState GetVisualState() const { return visual_state_; }
  bool IsInAir() const { return visual_state_ == VisualState::InAir; }
  engine::Vector3 BallPosition() const;
  CachedRandomDistribution* Distribution() const { return distribution_.get(); }
  int32_t RiskIndex() const { return risk_index_; }
  int32_t BoardIndex() const { return board_index_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Task<void> Wait(float seconds);

  std::shared_ptr<const LimboModel> model_;
  std::unique_ptr<LimboSegmentModel> segment_;
  int32_t risk_index_ = 0;
  int32_t board_index_ = 0;
  std::unique_ptr<CachedRandomDistribution> distribution_;
  engine::Vector3 ball_start_{}, spring_start_{}, environment_start_{}, ball_air_start_{};
  engine::Tween ball_tween_, spring_tween_, environment_tween_;
  VisualState visual_state_ = VisualState::Idle;
  double in_air_start_time_ = 0;
};

class LimboMultiplierController : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> multiplierText;
  engine::Color inGameColor{1, 1, 1, 1};
  engine::Color winColor{0, 1, 0, 1};
  engine::Color loseColor{1, 0, 0, 1};

  // Every shown value while counting.
  engine::Event<float> OnMultiplierUpdated;

  void PrepareRound();
  // Counts from startMultiplier to endValue over `duration` seconds of the engine's real-time clock along
  // the curve, from `startTime` seconds in; stops at targetValue when the curve overshoots it.
  // completionDelay is the caller's to wait.
  void Evaluate(float targetValue, float endValue, float startTime, float duration, float completionDelay,
                engine::AnimationCurve easeCurve, float startMultiplier);
  void ShowResultColor(bool isWin);
  void ResetColor();
  void UpdateColor(engine::Color color);

  bool IsCounting() const { return counting_; }
  float ShownValue() const { return shown_; }

 protected:
  void Update() override;

 private:
  void Step();

  double start_time_ = 0;
  float duration_ = 0;
  float target_ = 0;
  float start_multiplier_ = 0;
  float end_value_ = 0;
  float shown_ = 0;
  bool counting_ = false;
  engine::AnimationCurve ease_curve_;
  engine::Color active_color_{0, 0, 0, 0};
};

}  // namespace tovak::game
