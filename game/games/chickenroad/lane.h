#pragma once
// One lane of the road and its vehicle. A Lane shows its multiplier plate and distance label, runs its
// vehicle across itself in a loop until the character gets there and, when the character lands, either
// sends the vehicle through the character at kill speed (a drawn death) or stops it at the barrier and
// lights the plate. It also shows the golden hay, the rewarded protection of the next lane: the Ready
// look carries the rewarded-video button, and only a video that button asked for and that succeeded
// reaches the machine (onGoldenHayEarned). PellwynLane is the Pellwyn app's variant: its vehicles wait
// at their start until a death sends one through the character, breaking the barrier.
//
// Roads: on a vertical road lanes stack upwards and vehicles run towards +x; on a horizontal road lanes
// stand side by side and vehicles run towards -y. Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/chickenroad/road_effects.h"
#include "game/games/shared/lane_models.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {

class Vehicle : public TovakBehaviour {
 public:
  enum class VehicleDestination : int32_t { Start = 0, End = 1, Barrier = 2 };

  // ---- layout data
  std::vector<engine::Ref<engine::RectTransform>> vehicles;  // the looks, one shown at a time
  engine::Ref<engine::RectTransform> carStart;
  engine::Ref<engine::RectTransform> carEnd;
  engine::Ref<engine::RectTransform> barrier;
  float killSpeed = 2500;  // layout units per second
  float minSpeed = 200;
  float maxSpeed = 600;

  bool IsVertical = false;
  int32_t ActiveVehicleIndex = -1;

  virtual float Rect() const;  // the vehicle's length along its run
  // Start snaps to the start (no tween); End and Barrier run there at kill speed or a random speed.
  // std::invalid_argument "Unknown destination: {0}" for any other value.
  virtual engine::Tween MoveTo(VehicleDestination destination, bool useKillSpeed);
  // A linear move at `speed` when it is above 0; else placed there at once (no tween).
  virtual engine::Tween Move(engine::Vector2 localPosition, float speed);
  virtual void SetRandomVehicleType();

  void Setup(bool isVertical) { IsVertical = isVertical; }
  float Pos() const;  // along the run: local x on a vertical road, else local y
  engine::Vector2 BarrierTargetPosition() const;
  engine::RectTransform* RectTransform() const;
};

class Lane : public TovakBehaviour {
 public:
  enum class GoldenHayState : int32_t { Active = 0, Ready = 1, InActive = 2, Tutorial = 3 };
  using MoveRequest = std::function<void(int32_t laneIndex)>;

  static constexpr const char* kGoldenHayTooltipKey = "GOLDEN_HAY.TOOLTIP";

  // ---- layout data
  engine::Ref<engine::Text> multiplierText;
  engine::Ref<engine::Image> multiplierImage;
  std::string gainedMultiplierSprite = "plate-gained";  // picture names
  std::string emptyMultiplierSprite = "plate-empty";
  engine::Color gainedMultiplierColor = engine::Color::white();
  engine::Color emptyMultiplierColor{0.85f, 0.85f, 0.85f, 1};
  engine::Ref<Vehicle> car;
  engine::Vector2 carLoopDelayRange{0, 2};
  engine::Ref<engine::RectTransform> barrier;
  engine::Ref<engine::Image> backgroundImage;
  engine::Ref<engine::Text> laneNumber;  // may be absent
  engine::Ref<FishEffectSpawner> fishEffectSpawner;  // may be absent
  engine::Ref<engine::Transform> fishSpawnStart;
  engine::Ref<engine::Transform> fishSpawnEnd;
  StateBy<GoldenHayState, engine::GameObject> goldenHayState;
  engine::Ref<engine::RectTransform> goldenHay;
  engine::Ref<engine::RectTransform> tooltipParent;
  engine::Ref<BaseRewardedVideoBtn> goldenHayButton;  // on the Ready look, place chicken_road_golden_hay

  // Called with the lane index after a successful video of this lane's own golden-hay button.
  std::function<void(int32_t laneIndex)> onGoldenHayEarned;
  // Called once when a kill run has ended (the vehicle reached the end).
  std::function<void(int32_t laneIndex)> onKillRunEnded;

  virtual void Setup(const LaneModel* lane, MoveRequest onMoveRequested, bool isVertical, int32_t number, engine::Color color,
                     int32_t laneIndex);
  virtual void ResetLane();
  virtual Lane* Land() { return this; }
  virtual Lane* Pass() { return this; }
  // The car loop; nothing while the loop is off.
  virtual void StartMovement();
  // A kill run when willCollide, not isRespawn and the lane is not protected; otherwise the normal stop.
  virtual void HandleCarMove(bool willCollide, bool isRespawn);
  virtual void Clear(bool isRestart);

  void Stop() { loop_enabled_ = false; }
  void StartLoopMove();
  void RequestMove();
  void PrepareAsNextLane();
  void SetGoldenHayState(GoldenHayState state);

  bool IsLoopEnabled() const { return loop_enabled_; }
  void SetLoopEnabled(bool enabled) { loop_enabled_ = enabled; }
  GoldenHayState CurrentGoldenHayState() const { return current_golden_hay_state_; }
  bool IsGoldenHayReady() const { return current_golden_hay_state_ == GoldenHayState::Ready; }
  bool IsProtected() const {
    return current_golden_hay_state_ == GoldenHayState::Active || current_golden_hay_state_ == GoldenHayState::Tutorial;
  }
  engine::GameObject* MultiplierSceneObject() const { return multiplierImage ? multiplierImage->gameObject() : nullptr; }
  engine::RectTransform* GoldenHayRect() const;
  const LaneModel* Model() const { return lane_; }
  int32_t LaneIndex() const { return lane_index_; }
  bool IsGained() const { return is_gained_; }
  bool IsKillRunning() const { return kill_running_; }
  // The plate's text for a multiplier: "x{0:0.##}".
  static std::string MultiplierText(float multiplier);

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  // The base kill run; the run's last tween.
  engine::Tween DoKillMove();
  void HandleNormalMove();
  void SetPlate(bool gained);
  bool IsCarPastBarrierOnEndDirection() const;
  void EndKillRun();

  engine::Tween move_tween_;
  engine::Tween delay_tween_;
  engine::Tween barrier_tween_;
  bool loop_enabled_ = false;
  bool kill_running_ = false;
  bool is_gained_ = false;
  const LaneModel* lane_ = nullptr;
  bool is_vertical_ = false;
  int32_t number_ = 0;
  engine::Color color_;
  int32_t lane_index_ = 0;
  MoveRequest on_move_requested_;
  GoldenHayState current_golden_hay_state_ = GoldenHayState::InActive;
  engine::Subscription golden_hay_video_;
};

class PellwynLane final : public Lane {
 public:
  enum class BarrierState : int32_t { Regular = 0, Broken = 1 };

  // ---- layout data
  StateBy<BarrierState, engine::GameObject> barrierStates;
  engine::Ref<engine::RectTransform> carrotParentRect;
  engine::Ref<engine::RectTransform> coinParentRect;

  void Setup(const LaneModel* lane, MoveRequest onMoveRequested, bool isVertical, int32_t number, engine::Color color,
             int32_t laneIndex) override;
  void ResetLane() override;
  Lane* Land() override;
  Lane* Pass() override;
  void StartMovement() override;
  // NOTE: a bought golden hay protects this lane too (the base offers it here as on every road), so a
  // protected lane stops its vehicle instead of killing.
  void HandleCarMove(bool willCollide, bool isRespawn) override;
  void Clear(bool isRestart) override;

  BarrierState CurrentBarrierState() const { return barrierStates.State(); }

 protected:
  void Awake() override;

 private:
  void ResetCollectables();

  engine::Vector2 carrot_position_;
  engine::Vector2 coin_position_;
  engine::Sequence carrot_sequence_;
  engine::Sequence coin_sequence_;
  engine::Tween break_tween_;
};

}  // namespace tovak::game
