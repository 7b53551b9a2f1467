/*
 * Runs a round on the road: it lays out lanes from a config, moves the character lane by lane and
 * settles whether the round is won or lost. Move raises the lane index and ProcessMovement starts
 * the jump, the car and the scroll; the end of the jump leads to CompleteMove, which opens the
 * next move or goes on to the finish. After a drawn death the contact event, or a timer if none
 * comes, leads to FinishGame instead. current_state_ decides which calls are accepted, and
 * clearing the road kills the round's timers, so an old round cannot act on a new one.
 */
#include "game/games/chickenroad/chicken_road_machine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/picture_sprite.h"
#include "game/foundation/runtime/engine_utils.h"
#include "game/foundation/text/format.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

// There is no default case, so a compiler can warn when a state is added and forgotten here. A
// value outside the enum ends at "Unknown". Respawn puts this text into its error.
std::string_view ToString(ChickenRoadMachine::GameState state) {
  switch (state) {
    case ChickenRoadMachine::GameState::ReadyToPlay: return "ReadyToPlay";
    case ChickenRoadMachine::GameState::Idle: return "Idle";
    case ChickenRoadMachine::GameState::Moving: return "Moving";
    case ChickenRoadMachine::GameState::ChickenDied: return "ChickenDied";
    case ChickenRoadMachine::GameState::RoadEnd: return "RoadEnd";
  }
  return "Unknown";
}

// ---- reads

bool ChickenRoadMachine::IsMoveable() const {
  // Move has one condition more than this: in ReadyToPlay it also refuses while the road is still
  // being cleared.
  const bool scrolling = scrollController && scrollController->IsScrolling();
  return (current_state_ == GameState::ReadyToPlay || current_state_ == GameState::Idle) && !scrolling;
}

float ChickenRoadMachine::CurrentMultiplier() const {
  // After the step to the finish the index is one past the last lane, hence the clamp: with 10
  // lanes, index 10 still gives lane 9's multiplier. Before the first lane, or with no lanes, i is
  // -1 and the neutral multiplier 1 is returned.
  const int32_t i = std::min(current_lane_index_, static_cast<int32_t>(lane_models_.size()) - 1);
  if (i < 0) return 1;
  return lane_models_[static_cast<size_t>(i)]->Multiplier;
}

// Without a character the result is the origin, which a caller cannot tell from a character
// standing there.
engine::Vector3 ChickenRoadMachine::ChickenTransform() const {
  const ChickenRoadCharacter* character = active_character_.get();
  return character ? character->transform()->position() : engine::Vector3{};
}

engine::RectTransform* ChickenRoadMachine::CharacterRect() const {
  ChickenRoadCharacter* character = active_character_.get();
  return character ? engine::AsRectTransform(character->transform()) : nullptr;
}

// ---- lifetime

void ChickenRoadMachine::OnEnable() {
  // Cleared first, so that enabling again does not subscribe twice. A character chosen while the
  // machine was not subscribed was announced unheard, so EnsureCharacter asks the manager for it.
  subscriptions_.Clear();
  subscriptions_.Add(Subscribe(&ChickenRoadMachine::OnChickenDied));
  subscriptions_.Add(Subscribe(&ChickenRoadMachine::OnCharacterChanged));
  EnsureCharacter();
}

void ChickenRoadMachine::OnDisable() { subscriptions_.Clear(); }

void ChickenRoadMachine::OnDestroy() {
  KillPendingCalls();
  subscriptions_.Clear();
}

// The timers of a running round. clear_call_ is left out because it belongs to the clearing
// itself, and Clear replaces it separately.
void ChickenRoadMachine::KillPendingCalls() {
  last_lane_call_.Kill();
  win_call_.Kill();
  fallback_call_.Kill();
  grace_call_.Kill();
}

// Keeps a character it already has; a change comes through the event. ProcessMovement calls this
// again, since the manager may have had no character when the machine was enabled.
void ChickenRoadMachine::EnsureCharacter() {
  if (active_character_ || !characterManager) return;
  if (ChickenRoadCharacter* character = characterManager->ActiveCharacter()) active_character_ = character;
}

// ---- setup and clear

void ChickenRoadMachine::Setup(std::shared_ptr<const ChickenRoadModel> config, int32_t selectedRiskIndex, int32_t selectedBoardIndex) {
  if (!laneContainer) return;
  // Recorded at the first Setup, since by a later one the road may have been scrolled. Clear
  // brings the road back to this point.
  if (!has_initial_road_position_) {
    initial_road_position_ = laneContainer->anchoredPosition();
    has_initial_road_position_ = true;
  }
  if (!pool_ && laneTemplate)
    pool_.emplace(laneTemplate, laneContainer.get(), kPoolInitialSize, kPoolMaxSize, true);
  // Done before the config is replaced: the old lanes were given pointers to its lane models, and
  // config_ is what keeps the model alive for them.
  Clear(false);
  config_ = std::move(config);
  lane_models_.clear();
  // A missing config or a board index outside the list leaves the road without lanes, and Move
  // then does nothing.
  if (!config_ || selectedBoardIndex < 0 || static_cast<size_t>(selectedBoardIndex) >= config_->Roads.size()) return;
  const RoadModel& road = config_->Roads[static_cast<size_t>(selectedBoardIndex)];
  for (const LaneChanceItem& item : road.ChanceItems) lane_models_.push_back(&item.GetLaneByRisk(selectedRiskIndex));
  if (scrollController) scrollController->interval = config_->ScrollIntervalSeconds;
  const int32_t count = static_cast<int32_t>(lane_models_.size());
  const std::vector<engine::Color> colors = EngineUtils::GenerateGradientPoints({gradientStartColor, gradientEndColor}, count);
  engine::Ref<ChickenRoadMachine> self(this);
  for (int32_t i = 0; i < count && pool_; ++i) {
    Lane* lane = pool_->GetObject();
    if (!lane) break;
    PlaceLane(lane, i);  // before its setup: the lane's decorations start from where it stands
    // The callbacks hold a Ref that is tested before use, because a lane may call back when the
    // machine is gone.
    lane->onGoldenHayEarned = [self](int32_t index) {
      if (self) self->OnGoldenHayEarned(index);
    };
    lane->onKillRunEnded = [self](int32_t index) {
      if (self) self->OnKillRunEnded(index);
    };
    // count - i falls towards the finish: with 10 lanes the first gets 10 and the last 1. If the
    // gradient has fewer colours than there are lanes, the remaining lanes reuse its last colour.
    lane->Setup(lane_models_[static_cast<size_t>(i)], [self](int32_t index) {
      if (self) self->OnLaneMoveRequested(index);
    }, isVertical, count - i, colors[static_cast<size_t>(std::min<int32_t>(i, static_cast<int32_t>(colors.size()) - 1))], i);
    active_lanes_.push_back(lane);
  }
  PlaceLanes();
  if (finishLine) {
    finishLine->gameObject()->SetActive(true);
    finishLine->SetParent(laneContainer.get(), false);
    finishLine->SetAsLastSibling();
  }
  UpdateProgressIcon();
}

// With the layout's 385 and 180, lane 3 is centred at 385 + 540 = 925.
void ChickenRoadMachine::PlaceLane(Lane* lane, int32_t index) {
  engine::RectTransform* rect = engine::AsRectTransform(lane->transform());
  if (!rect) return;
  const float at = firstLaneCenter + LaneSize() * static_cast<float>(index);
  rect->SetAnchoredPosition(isVertical ? engine::Vector2{0, at} : engine::Vector2{at, 0});
}

void ChickenRoadMachine::PlaceLanes() {
  const float size = LaneSize();
  // firstLaneCenter already reaches the middle of lane 0, so half a lane is taken off. With 10
  // lanes of 180 from 385, the last lane ends at 385 + 1710 = 2095; the finish begins there, with
  // its centre half its size further on. The container's other dimension is kept.
  const float length = firstLaneCenter + size * (static_cast<float>(active_lanes_.size()) - 0.5f) + finishSize;
  engine::Vector2 content = laneContainer->sizeDelta();
  if (isVertical) content.y = length;
  else content.x = length;
  laneContainer->SetSizeDelta(content);
  for (size_t i = 0; i < active_lanes_.size(); ++i) PlaceLane(active_lanes_[i], static_cast<int32_t>(i));
  if (finishLine) {
    const float at = firstLaneCenter + size * (static_cast<float>(active_lanes_.size()) - 0.5f) + finishSize / 2;
    finishLine->SetAnchoredPosition(isVertical ? engine::Vector2{0, at} : engine::Vector2{at, 0});
  }
}

// Takes the character and the road back to the start within kClearSeconds. With isRestart the
// lanes stay and their cars start again afterwards; without it the list is emptied for Setup to
// fill. The state remains what it was until the delayed call sets ReadyToPlay.
void ChickenRoadMachine::Clear(bool isRestart) {
  KillPendingCalls();
  death_pending_ = false;
  for (Lane* lane : active_lanes_) lane->Clear(isRestart);
  if (!isRestart) active_lanes_.clear();
  current_lane_index_ = -1;
  if (scroll) scroll->SetEnabled(true);
  UpdateProgressIcon();
  if (ChickenRoadCharacter* character = active_character_.get()) character_tween_ = character->MoveToInitialPosition(kClearSeconds);
  if (laneContainer) {
    road_tween_.Kill();
    road_tween_ = engine::tween::AnchoredPositionTo(laneContainer.get(), initial_road_position_, kClearSeconds).SetLink(gameObject());
  }
  // A second Clear within the waiting time replaces the first one's call, so the later isRestart
  // counts. The flag is for a Clear that starts in ReadyToPlay, such as a new Setup before a
  // round: the state alone would let Move through while the road is still moving back.
  clear_call_.Kill();
  is_clearing_ = true;
  engine::Ref<ChickenRoadMachine> self(this);
  clear_call_ = engine::tween::DelayedCall(kClearSeconds, [self, isRestart] {
    if (!self) return;
    self->is_clearing_ = false;
    if (isRestart)
      for (Lane* lane : self->active_lanes_) lane->StartLoopMove();
    self->SetState(GameState::ReadyToPlay);
  }, true);
}

// The state is stored before the listeners run, so they read the new value. They are called within
// this step, before the caller goes on, and also when the state is set to the value it already
// had.
void ChickenRoadMachine::SetState(GameState state) {
  current_state_ = state;
  OnGameStateUpdate.Invoke(state);
}

// ---- moves

void ChickenRoadMachine::Move() {
  // A refused call leaves the index untouched. An accepted one raises it, and ProcessMovement then
  // switches to Moving at once, so a quick second tap cannot skip a lane.
  const bool scrolling = scrollController && scrollController->IsScrolling();
  if ((current_state_ == GameState::ReadyToPlay || current_state_ == GameState::Idle) && !scrolling) {
    if (active_lanes_.empty() || (current_state_ == GameState::ReadyToPlay && is_clearing_)) return;
    ++current_lane_index_;
    ProcessMovement(std::nullopt);
    return;
  }
  // The road is scrolled back first and the move is tried again afterwards, with its conditions
  // tested anew.
  if (scrolling) {
    engine::Ref<ChickenRoadMachine> self(this);
    scrollController->ResetToStart(true).OnComplete([self] {
      if (self) self->Move();
    });
  }
}

void ChickenRoadMachine::OnLaneMoveRequested(int32_t laneIndex) {
  // Before the first jump the index is -1, so lane 0 is the one that can be tapped.
  if (laneIndex == current_lane_index_ + 1) Move();
}

// Expects current_lane_index_ to name the target already. An empty strategy is an ordinary move.
// The two respawn values continue after a death: the target lane is not drawn again, and the state
// goes to Idle without waiting for a tween.
void ChickenRoadMachine::ProcessMovement(std::optional<RetryStrategy> strategy) {
  const bool respawn = strategy == RetryStrategy::RespawnNextState || strategy == RetryStrategy::RespawnSameState;
  if (scroll) scroll->SetEnabled(false);
  EnsureCharacter();
  ChickenRoadCharacter* character = active_character_.get();
  if (character) character->SetState(ChickenRoadCharacter::CharacterState::Jump);
  SetState(GameState::Moving);
  engine::Ref<ChickenRoadMachine> self(this);

  // Reached when the character died on lane 0 and RespawnSameState puts it back: the target is the
  // start itself, so no lane or car takes part. CompleteMove with -1 then prepares lane 0 as the
  // next one.
  if (current_lane_index_ == -1) {
    if (laneContainer) {
      road_tween_.Kill();
      road_tween_ = engine::tween::AnchoredPositionTo(laneContainer.get(), initial_road_position_, kClearSeconds).SetLink(gameObject());
    }
    UpdateProgressIcon();
    if (!character) {
      CompleteMove(-1, false, false);
      return;
    }
    character_tween_ = character->MoveToInitialPosition(kClearSeconds);
    character_tween_.OnComplete([self] {
      if (self) self->CompleteMove(-1, false, false);
    });
    if (strategy == RetryStrategy::RespawnSameState) SetState(GameState::Idle);
    return;
  }

  const int32_t i = current_lane_index_;
  const int32_t n = TotalLaneCount();
  // Index n is the step from the last lane onto the finish, which has no lane, no car and no draw.
  const bool finishMove = i >= n;
  const bool drawnDeath = respawn || finishMove ? false : lane_models_[static_cast<size_t>(i)]->IsDead();
  bool killRun = false;
  if (i < n) {
    Lane* lane = active_lanes_[static_cast<size_t>(i)];
    lane->Land();
    // NOTE: a protected lane takes its draw but stops its car: only a car that was sent ends the move.
    killRun = drawnDeath && !lane->IsProtected();
    lane->HandleCarMove(drawnDeath, respawn);
  }
  // On the step to the finish this still passes the last lane, n - 1.
  if (i > 0 && i - 1 < n) active_lanes_[static_cast<size_t>(i - 1)]->Pass();
  if (killRun) {
    // Set before the jump starts, because the car may hit while the character is still moving. The
    // timer ends the round if no contact comes at all; without it the state would stay at Moving.
    death_pending_ = true;
    fallback_call_.Kill();
    fallback_call_ = engine::tween::DelayedCall(kFallbackDeathSeconds, [self] {
      if (self) self->FallbackDeath();
    }, true);
  }

  float distance = LaneSize();
  bool tween = true;
  // The first jump is longer by xOffset because the start lies further back. RespawnSameState goes
  // one lane back: after a death on lane 3 the index is 2 and the distance -180. A return from
  // lane 1 to lane 0 has index 0 too, so respawn is tested before the longer distance is used.
  // RespawnNextState stays on the lane of the death and needs no tween.
  if (!respawn && i == 0) distance = LaneSize() + xOffset;
  if (strategy == RetryStrategy::RespawnNextState) tween = false;
  if (strategy == RetryStrategy::RespawnSameState) distance = -LaneSize();
  if (tween && character) {
    character_tween_ = character->MoveTo(distance, isVertical, movementDuration, engine::Ease::OutQuad);
    character_tween_.OnComplete([self, i, finishMove, killRun] {
      if (self) self->CompleteMove(i, finishMove, killRun);
    });
  }
  if (respawn) SetState(GameState::Idle);
  ScrollTo(i);
  UpdateProgressIcon();
  // Without a character there is no tween whose end could complete the move, so it is completed
  // here.
  if (tween && !character) CompleteMove(i, finishMove, killRun);
}

void ChickenRoadMachine::ScrollTo(int32_t laneIndex) {
  if (!scroll || !laneContainer) return;
  const engine::RectTransform* viewport = scroll->viewRect();
  const float content = isVertical ? laneContainer->rect().height : laneContainer->rect().width;
  const float view = viewport ? (isVertical ? viewport->rect().height : viewport->rect().width) : 0;
  const float d = content - view;
  // The target is a share of the scrollable length, content minus view. With a content of 2160 and
  // a view of 1080, lane 3 gives 540 / 1080 = 0.5, and from lane 6 on the road rests at its end.
  // If the whole road fits into the view, d is not positive and the target is 0, which also avoids
  // a division by zero.
  const float target = d <= 0 ? 0 : engine::Mathf::Clamp01(LaneSize() * static_cast<float>(laneIndex) / d);
  scroll_tween_.Kill();
  scroll_tween_ = (isVertical ? engine::tween::VerticalNormalizedPositionTo(scroll.get(), target, movementDuration)
                              : engine::tween::HorizontalNormalizedPositionTo(scroll.get(), target, movementDuration))
                      .SetEase(engine::Ease::OutQuad)
                      .SetLink(gameObject());
}

void ChickenRoadMachine::CompleteMove(int32_t laneIndex, bool isFinishMove, bool killRun) {
  // A kill run has to stay in Moving after the jump, because OnChickenDied and FallbackDeath
  // accept the death in that state alone. If the car hit during the jump, the round is already
  // over and must not fall back to Idle.
  if (current_state_ == GameState::ChickenDied || current_state_ == GameState::RoadEnd || killRun) return;
  const int32_t n = TotalLaneCount();
  engine::Ref<ChickenRoadMachine> self(this);
  // From the last lane the character goes on to the finish without another tap. The state is still
  // Moving during the wait, so Collect is refused; Idle is set just before Move because Move does
  // not accept a step from Moving.
  if (n == laneIndex + 1) {
    last_lane_call_.Kill();
    last_lane_call_ = engine::tween::DelayedCall(kLastLaneWaitSeconds, [self] {
      if (!self) return;
      self->SetState(GameState::Idle);
      self->Move();
    }, true);
    return;
  }
  if (scroll) scroll->SetEnabled(true);
  if (isFinishMove) {
    FinishGame(true);
    return;
  }
  if (laneIndex + 1 >= 0 && laneIndex + 1 < n) active_lanes_[static_cast<size_t>(laneIndex + 1)]->PrepareAsNextLane();
  SetState(GameState::Idle);
}

// ---- the end of a round

void ChickenRoadMachine::OnChickenDied(const ChickenDiedEvent&) {
  // NOTE: only a drawn death ends the round; a car that touches the character on a lane drawn safe does not.
  if (current_state_ != GameState::Moving || !death_pending_) return;
  // FinishGame drops death_pending_, so further contacts with the same car are ignored.
  FinishGame(false);
}

void ChickenRoadMachine::OnKillRunEnded(int32_t laneIndex) {
  // The car has ended its run and the death is still open. A contact that is reported late gets
  // kKillRunGraceSeconds before the death is forced. The index test keeps the cars of other lanes
  // out.
  if (!death_pending_ || laneIndex != current_lane_index_) return;
  engine::Ref<ChickenRoadMachine> self(this);
  grace_call_.Kill();
  grace_call_ = engine::tween::DelayedCall(kKillRunGraceSeconds, [self] {
    if (self) self->FallbackDeath();
  }, true);
}

void ChickenRoadMachine::FallbackDeath() {
  // Tested again because a contact may have ended the round since the timer was started.
  if (!death_pending_ || current_state_ != GameState::Moving) return;
  engine::Debug::LogWarning(kMissedContactWarning);
  FinishGame(false);
}

// A win is reported after kWinReportSeconds, with the multiplier read at that moment; Clear kills
// the call, so it cannot report a round that has been cleared. A loss is not reported here, since
// a respawn may still continue the round: Restart reports it.
void ChickenRoadMachine::FinishGame(bool isWin) {
  death_pending_ = false;
  fallback_call_.Kill();
  grace_call_.Kill();
  last_lane_call_.Kill();
  SetState(isWin ? GameState::RoadEnd : GameState::ChickenDied);
  if (ChickenRoadCharacter* character = active_character_.get())
    character->SetState(isWin ? ChickenRoadCharacter::CharacterState::Happy : ChickenRoadCharacter::CharacterState::Lose);
  if (scroll) scroll->SetEnabled(false);
  for (Lane* lane : active_lanes_) lane->SetLoopEnabled(false);
  if (isWin) {
    engine::Ref<ChickenRoadMachine> self(this);
    win_call_.Kill();
    win_call_ = engine::tween::DelayedCall(kWinReportSeconds, [self] {
      if (self) self->OnGameCompleted.Invoke(true, self->CurrentMultiplier());
    }, true);
  } else if (deathSound) {
    FeedbackManager::Provider().Feed(deathSound, 1, 1, false);
  }
}

void ChickenRoadMachine::Collect() {
  // NOTE: only while the character stands still: a collect during a jump or after the end would pay a
  // round that the draw already decided, or pay it twice.
  if (current_state_ != GameState::Idle) return;
  FinishGame(true);
}

void ChickenRoadMachine::Restart() {
  // Reports the lost round and leaves the road and the state as they are; Clear is what brings
  // them back to the start.
  if (current_state_ != GameState::ChickenDied) return;
  OnGameCompleted.Invoke(false, CurrentMultiplier());
}

void ChickenRoadMachine::Respawn() {
  if (current_state_ != GameState::ChickenDied)
    throw std::logic_error(Format("CurrentState : {0}, user can not respawn.", {std::string(ToString(current_state_))}));
  // Without a config the round is treated as one that starts over.
  const RetryStrategy strategy = config_ ? config_->RetryStrategy : RetryStrategy::RestartFromBeginning;
  // Kept because the index may change before the lanes are reset. After a death on lane 4,
  // RespawnSameState sets the index to 3, moves the character back and resets lanes 4 and up;
  // RespawnNextState stays at 4 and resets from 5. CollectReward ends the round as a win with the
  // multiplier of the lane of the death.
  const int32_t k = current_lane_index_;
  switch (strategy) {
    case RetryStrategy::RestartFromBeginning:
      FinishGame(false);
      return;
    case RetryStrategy::CollectReward:
      FinishGame(true);
      return;
    case RetryStrategy::RespawnSameState:
      current_lane_index_ = k - 1;
      ProcessMovement(strategy);
      ResetLanesFrom(k);
      return;
    case RetryStrategy::RespawnNextState:
      ProcessMovement(strategy);
      ResetLanesFrom(k + 1);
      return;
  }
}

void ChickenRoadMachine::ResetLanesFrom(int32_t index) {
  // An index equal to the lane count, as after a death on the last lane with RespawnNextState,
  // resets nothing.
  for (int32_t i = std::max(index, 0); i < TotalLaneCount(); ++i) active_lanes_[static_cast<size_t>(i)]->ResetLane();
}

// ---- golden hay, the character, the progress icon and the tutorial lane

void ChickenRoadMachine::OnGoldenHayEarned(int32_t laneIndex) {
  // The reward may arrive when the character has already moved on or the round has ended; it
  // counts while its lane is still the next one.
  if (!IsPlaying() || laneIndex != current_lane_index_ + 1 || laneIndex >= TotalLaneCount()) return;
  active_lanes_[static_cast<size_t>(laneIndex)]->SetGoldenHayState(Lane::GoldenHayState::Active);
}

void ChickenRoadMachine::OnCharacterChanged(const ChickenCharacterChangeEvent& e) {
  ChickenRoadCharacter* character = e.Character.get();
  if (!character) return;
  // The new character is placed at its own start point below, whatever lane the old one had
  // reached.
  active_character_ = character;
  if (chickenIconImage) engine::ShowPicture(chickenIconImage.get(), character->Data.ProgressIcon());
  character->SetState(ChickenRoadCharacter::CharacterState::Happy);
  if (engine::RectTransform* rect = CharacterRect()) rect->SetAnchoredPosition(character->InitialPosition());
}

void ChickenRoadMachine::UpdateProgressIcon() {
  if (!chickenIconImage) return;
  engine::RectTransform* icon = engine::AsRectTransform(chickenIconImage->transform());
  if (!icon) return;
  const int32_t n = TotalLaneCount();
  // The icon stands at 0 before the first lane, at the start marker on lane 0, and after that at
  // equal shares of the bar. With a bar of 900 and 10 lanes, index 3 gives 270, and index 10, the
  // finish, gives 900.
  float end = 0;
  if (current_lane_index_ == 0 && roadDisplayStartingPoint) {
    const engine::Vector2 start = roadDisplayStartingPoint->anchoredPosition();
    end = isVertical ? start.y : start.x;
  } else if (current_lane_index_ > 0 && progressBar && n > 0) {
    const float bar = isVertical ? progressBar->rect().height : progressBar->rect().width;
    end = bar / static_cast<float>(n) * static_cast<float>(std::clamp(current_lane_index_, 0, n));
  }
  icon_tween_.Kill();
  icon_tween_ = (isVertical ? engine::tween::AnchoredYTo(icon, end, 0.3f) : engine::tween::AnchoredXTo(icon, end, 0.3f))
                    .SetEase(engine::Ease::OutCubic)
                    .SetLink(gameObject());
}

Lane* ChickenRoadMachine::GetIronHayLaneForTutorial() const {
  if (current_state_ != GameState::Idle || !config_) return nullptr;
  // The hay is offered on the lane ahead, which must lie beyond IronHayTutorialMinLane: with a
  // value of 2, lane 3 is the first that qualifies. Null means that there is nothing to show now.
  const int32_t j = current_lane_index_ + 1;
  if (j >= TotalLaneCount() || config_->IronHayTutorialMinLane >= j) return nullptr;
  Lane* lane = active_lanes_[static_cast<size_t>(j)];
  return lane->IsGoldenHayReady() ? lane : nullptr;
}

}  // namespace tovak::game
