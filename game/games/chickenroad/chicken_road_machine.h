#pragma once
// ChickenRoadMachine: the game machine of the road-crossing apps. It builds the lanes of the selected
// road and risk from its pool, moves the active character one lane per step, draws at each step whether
// the character dies on the lane it lands on (before anything moves), offers the golden hay of the next
// lane, ends the round on a collect, at the end of the road or on a death, revives the character by the
// configured RetryStrategy and reports every state change and the round's completion.
//
// A drawn death ends through the contact of the kill car with the character's trigger; a contact the
// physics misses (tunnelling, a long frame) still ends the round: when the kill run is over, or at the
// latest kFallbackDeathSeconds after the draw, the machine ends it as the contact would have. A contact
// that no draw decided (a car on a lane drawn safe) changes nothing. Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/foundation/collections/object_pool.h"
#include "game/games/chickenroad/chicken_road_character.h"
#include "game/games/chickenroad/chicken_road_model.h"
#include "game/games/chickenroad/lane.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/shell/scrollviews/scroll_controller.h"

namespace tovak::game {

class ChickenRoadMachine : public BaseMachine {
 public:
  enum class GameState : int32_t { ReadyToPlay = 0, Idle = 1, Moving = 2, ChickenDied = 3, RoadEnd = 4 };

  static constexpr int32_t kPoolInitialSize = 75;
  static constexpr int32_t kPoolMaxSize = 150;
  static constexpr float kClearSeconds = 1;
  static constexpr float kLastLaneWaitSeconds = 0.65f;
  static constexpr float kWinReportSeconds = 2;
  // After the kill run has ended: time for the contact's step to be delivered.
  static constexpr float kKillRunGraceSeconds = 0.1f;
  // The latest end of a drawn death, whatever the kill run does.
  static constexpr float kFallbackDeathSeconds = 3;
  static constexpr const char* kMissedContactWarning = "ChickenRoadMachine: the car missed the character; the drawn death ends the round";

  // ---- layout data
  bool isVertical = false;
  engine::Ref<engine::RectTransform> laneContainer;
  engine::Prefab<Lane> laneTemplate;
  engine::Vector2 laneSize{180, 1000};  // the lane template's rect
  float firstLaneCenter = 500;          // along the axis, in the lane container
  float finishSize = 240;               // the room after the last lane
  engine::Ref<engine::RectTransform> finishLine;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::RectTransform> progressBar;
  engine::Ref<engine::Image> chickenIconImage;
  float movementDuration = 0.2f;
  engine::AudioClipPtr deathSound;
  engine::Ref<engine::RectTransform> roadDisplayStartingPoint;
  float xOffset = 55;
  engine::Ref<ScrollController> scrollController;
  engine::Color gradientStartColor{0.36f, 0.38f, 0.42f, 1};
  engine::Color gradientEndColor{0.22f, 0.24f, 0.3f, 1};
  engine::Ref<CharacterManager> characterManager;  // read for the character when its announcement was missed

  engine::Event<bool, float> OnGameCompleted;  // (win, multiplier)
  engine::Event<GameState> OnGameStateUpdate;

  // ---- reads
  // NOTE: not while a clear is settling: its end would set ReadyToPlay over a round started meanwhile.
  bool IsReadyToUse() const override {
    return !active_lanes_.empty() && current_state_ == GameState::ReadyToPlay && !is_clearing_;
  }
  bool IsPlaying() const { return current_state_ != GameState::ReadyToPlay; }
  bool IsMoveable() const;
  float CurrentMultiplier() const;
  int32_t CurrentLaneIndex() const { return current_lane_index_; }
  int32_t TotalLaneCount() const { return static_cast<int32_t>(active_lanes_.size()); }
  GameState CurrentState() const { return current_state_; }
  engine::Vector3 ChickenTransform() const;
  float LaneSize() const { return isVertical ? laneSize.y : laneSize.x; }
  const std::vector<Lane*>& ActiveLanes() const { return active_lanes_; }
  ChickenRoadCharacter* ActiveCharacter() const { return active_character_.get(); }
  const ChickenRoadModel* Config() const { return config_.get(); }
  // Whether the move under way lands on a lane whose drawn death sent its car (false once it ended).
  bool IsDeathPending() const { return death_pending_; }

  // ---- operations
  // Builds the road of board b and risk r (every board, risk or configuration change).
  void Setup(std::shared_ptr<const ChickenRoadModel> config, int32_t selectedRiskIndex, int32_t selectedBoardIndex);
  void Move();
  // Ends a round as won; only while the character stands still (Idle).
  void Collect();
  // The second chance after a death by the configured strategy. std::logic_error
  // "CurrentState : {0}, user can not respawn." outside ChickenDied.
  void Respawn();
  // Reports the lost round; only after a death.
  void Restart();
  void Clear(bool isRestart);
  void SetState(GameState state);
  Lane* GetIronHayLaneForTutorial() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ProcessMovement(std::optional<RetryStrategy> strategy);
  void CompleteMove(int32_t laneIndex, bool isFinishMove, bool killRun);
  void FinishGame(bool isWin);
  void FallbackDeath();
  void UpdateProgressIcon();
  void ScrollTo(int32_t laneIndex);
  void ResetLanesFrom(int32_t index);
  void PlaceLanes();
  void PlaceLane(Lane* lane, int32_t index);
  engine::RectTransform* CharacterRect() const;
  void EnsureCharacter();
  void OnLaneMoveRequested(int32_t laneIndex);
  void OnGoldenHayEarned(int32_t laneIndex);
  void OnKillRunEnded(int32_t laneIndex);
  void OnChickenDied(const ChickenDiedEvent& e);
  void OnCharacterChanged(const ChickenCharacterChangeEvent& e);
  void KillPendingCalls();

  int32_t current_lane_index_ = -1;
  engine::Vector2 initial_road_position_;
  bool has_initial_road_position_ = false;
  GameState current_state_ = GameState::ReadyToPlay;
  std::vector<const LaneModel*> lane_models_;
  std::shared_ptr<const ChickenRoadModel> config_;
  std::optional<ObjectPool<Lane>> pool_;
  std::vector<Lane*> active_lanes_;
  engine::Ref<ChickenRoadCharacter> active_character_;
  bool death_pending_ = false;
  bool is_clearing_ = false;
  engine::Tween character_tween_;
  engine::Tween road_tween_;
  engine::Tween scroll_tween_;
  engine::Tween icon_tween_;
  engine::Tween clear_call_;
  engine::Tween last_lane_call_;
  engine::Tween win_call_;
  engine::Tween fallback_call_;
  engine::Tween grace_call_;
  engine::SubscriptionSet subscriptions_;
};

std::string_view ToString(ChickenRoadMachine::GameState state);

}  // namespace tovak::game
