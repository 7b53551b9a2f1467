#pragma once
// The balloon crash (Fyndel): BalloonCrashMachine draws the pop multiplier first (a row of the board's
// stored sampler "bc_r{risk}_b{board}", then a value in the row), computes the pop time from the board's
// curve, and inflates and raises the balloon in game time until it pops; a collect while it flies reports
// the current multiplier (never above the pop point), the pop reports the pop multiplier after the pop
// delay. BalloonInflateImage scales the balloon picture with the inflation, its bottom kept in place.
// Main thread only.

#include <cstdint>
#include <memory>

#include "engine/animation/animation_curve.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/shared/flight_models.h"
#include "game/games/shared/flight_multiplier.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/shell/animations/looped_group_move_animation.h"

namespace tovak::game {

class BalloonInflateImage : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Image> targetImage;
  engine::Ref<engine::RectTransform> targetRect;
  float inflateAmount = 1;
  engine::Vector3 minScale{0.82f, 0.9f, 1};
  engine::Vector3 maxScale{1.05f, 1.16f, 1};

  void SetColor(engine::Color color);
  // The inflation clamped to [0, 1], applied at once.
  void SetInflation(float inflation);
  void ResetVisuals();
  // The scale of an inflation: height grows ahead of width, each eased by smoothstep.
  engine::Vector3 ScaleFor(float inflation) const;
  // The lift that keeps the bottom edge where it is at minScale.
  float GetBottomCompensation(float scaleY) const;

 protected:
  void OnEnable() override;

 private:
  void ApplyTransform();
  void CaptureCollapsedPose();

  engine::Vector2 collapsed_anchored_position_;
  bool has_collapsed_pose_ = false;
};

class BalloonCrashMachine : public BaseMachine {
 public:
  enum class State : int32_t { Idle = 0, Flying = 1, Collected = 2, Popped = 3 };
  static constexpr int32_t kSamplesPerBatch = 1000;

  // ---- layout data
  engine::Ref<engine::RectTransform> balloonRoot;
  engine::Ref<engine::RectTransform> baseRect;  // the ground
  engine::Ref<BalloonInflateImage> balloonVisual;
  engine::Ref<engine::GameObject> popEffect;  // shown from the pop to the reset; may be absent
  engine::Ref<LoopedGroupMoveAnimation> loopedMoveAnimation;  // the sky drifting by while it rises; may be absent
  engine::Ref<MultiplierController> multiplierController;
  engine::Ref<PlanePhaseController> planePhaseController;
  engine::Ref<engine::Text> boardMultiplierText;
  engine::Ref<engine::RectTransform> progressBar;
  engine::Ref<engine::RectTransform> progressIndicator;
  float riseDistance = 700;
  float backgroundTravelFactor = 180;
  float popCompletionDelay = 0.85f;
  float baseWidthTweenDuration = 2;
  float balloonTargetScale = 0.7f;
  float balloonDownwardOffset = -50;
  float balloonScaleTweenDuration = 2;
  float fastInflateThreshold = 0.2f;
  float fastInflateDuration = 3;

  engine::Event<float> OnCollected;
  engine::Event<float> OnPopped;

  // Configures the board (indices clamped to the lists) and resets the round. A model without that board
  // leaves the machine not ready.
  void Setup(std::shared_ptr<const FlightModel> model, int32_t riskIndex, int32_t boardIndex);
  // Starts a round; ignored unless ready.
  void StartFlight();
  // Cashes out while flying: reports the current multiplier once.
  void Collect();
  // Back to idle at once: no pop is reported.
  void ResetRound();

  bool IsReadyToUse() const override { return is_configured_ && state_ == State::Idle; }
  bool IsFlying() const { return state_ == State::Flying; }
  State CurrentState() const { return state_; }
  float CurrentMultiplier() const { return current_multiplier_; }
  float TargetMultiplier() const { return target_multiplier_; }
  float PopTime() const { return pop_time_; }
  float Elapsed() const { return elapsed_; }
  int32_t LastDrawnRow() const { return last_drawn_row_; }
  CachedRandomDistribution* Distribution() const { return distribution_.get(); }

  // start + (max - start) x curve(elapsed / total duration), unrounded.
  float CalculateExactMultiplier(float elapsed) const;
  // Fast to fastInflateThreshold in fastInflateDuration, then slowly to full size at the end of the flight.
  float GetInflationProgress(float elapsed) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void UpdateVisuals(float elapsed);
  void Pop();

  std::shared_ptr<const FlightModel> model_;
  const FlightBoardModel* current_board_ = nullptr;
  std::unique_ptr<CachedRandomDistribution> distribution_;
  engine::AnimationCurve ease_curve_;
  engine::Vector2 balloon_start_position_;
  engine::Vector3 balloon_start_scale_{1, 1, 1};
  engine::Vector2 base_start_position_;
  engine::Vector3 base_start_scale_{1, 1, 1};
  engine::Vector2 indicator_start_position_;
  float total_fly_duration_ = 0;
  float target_multiplier_ = 0;
  float start_multiplier_ = 1;
  float max_multiplier_ = 1;
  float current_multiplier_ = 1;
  float pop_time_ = 0;
  float elapsed_ = 0;
  float pop_delay_remaining_ = 0;
  bool is_configured_ = false;
  State state_ = State::Idle;
  int32_t last_drawn_row_ = -1;
  engine::Subscription colour_subscription_;
};

}  // namespace tovak::game
