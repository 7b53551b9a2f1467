/*
 * Drives a lane's vehicle with tweens and switches the lane between looping traffic, a stop at the
 * barrier and a kill run. Setup stores its arguments and starts the loop, in which each finished
 * crossing schedules the next after a random pause. When HandleCarMove takes over, the loop ends
 * and the vehicle gets one last order. All of this shares loop_enabled_, move_tween_ and
 * delay_tween_, so code that takes the vehicle over has to switch the loop off and kill both
 * tweens, or a pending callback would move it again. ResetLane clears the lane and replays Setup
 * with the stored arguments.
 */
#include "game/games/chickenroad/lane.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/picture_sprite.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/identity/shell_hooks.h"

namespace tovak::game {

// ---- Vehicle

engine::RectTransform* Vehicle::RectTransform() const { return engine::AsRectTransform(transform()); }

// Vehicles run along x on a vertical road and along y on a horizontal one, so the length is the
// width or the height. Without a rect transform it is 0.
float Vehicle::Rect() const {
  const engine::RectTransform* rect = RectTransform();
  if (!rect) return 0;
  return IsVertical ? rect->rect().width : rect->rect().height;
}

float Vehicle::Pos() const {
  const engine::RectTransform* rect = RectTransform();
  if (!rect) return 0;
  return IsVertical ? rect->anchoredPosition().x : rect->anchoredPosition().y;
}

engine::Vector2 Vehicle::BarrierTargetPosition() const {
  engine::Vector2 p = barrier ? barrier->anchoredPosition() : engine::Vector2{};
  // Stops one full length before the barrier, against the direction of travel. With the barrier at
  // x = 0 and a length of 200, the target is x = -200.
  if (IsVertical) p.x -= Rect();
  else p.y += Rect();
  return p;
}

engine::Tween Vehicle::MoveTo(VehicleDestination destination, bool useKillSpeed) {
  // The speed is drawn before the destination is looked at, so even a snap to Start uses up one
  // random number unless kill speed is asked for. Moving the draw would shift every later result
  // of a seeded run.
  const float speed = useKillSpeed ? killSpeed : engine::Random::Range(minSpeed, maxSpeed);
  switch (destination) {
    case VehicleDestination::Start:
      return Move(carStart ? carStart->anchoredPosition() : engine::Vector2{}, 0);
    case VehicleDestination::End:
      return Move(carEnd ? carEnd->anchoredPosition() : engine::Vector2{}, speed);
    case VehicleDestination::Barrier:
      return Move(BarrierTargetPosition(), speed);
  }
  throw std::invalid_argument(Format("Unknown destination: {0}", {static_cast<int32_t>(destination)}));
}

engine::Tween Vehicle::Move(engine::Vector2 localPosition, float speed) {
  engine::RectTransform* rect = RectTransform();
  if (!rect) return {};
  // Written as a negation so that a NaN speed also lands here and never reaches the division
  // below. Tweens on the rect are killed first, since a running one would overwrite the new
  // position on its next update.
  if (!(speed > 0)) {
    engine::tween::Kill(rect);
    rect->SetAnchoredPosition(localPosition);
    return {};
  }
  const engine::Vector2 from = rect->anchoredPosition();
  const float distance = std::hypot(localPosition.x - from.x, localPosition.y - from.y);
  // The duration follows from the distance left, so the speed stays the same from any starting
  // point: 1000 units at 2500 take 0.4 s.
  return engine::tween::AnchoredPositionTo(rect, localPosition, distance / speed)
      .SetEase(engine::Ease::Linear)
      .SetLink(gameObject());
}

void Vehicle::SetRandomVehicleType() {
  // With no looks to choose from, ActiveVehicleIndex keeps its previous value.
  if (vehicles.empty()) return;
  ActiveVehicleIndex = engine::Random::Range(0, static_cast<int>(vehicles.size()));
  for (size_t i = 0; i < vehicles.size(); ++i)
    if (vehicles[i]) vehicles[i]->gameObject()->SetActive(static_cast<int32_t>(i) == ActiveVehicleIndex);
}

// ---- Lane

std::string Lane::MultiplierText(float multiplier) { return Format("x{0:0.##}", {multiplier}); }

// Prefers the parent's rect and falls back to the golden hay's own when the parent is missing or
// has no rect transform; null when the lane has no golden hay.
engine::RectTransform* Lane::GoldenHayRect() const {
  if (!goldenHay) return nullptr;
  engine::Transform* parent = goldenHay->parent();
  engine::RectTransform* rect = parent ? engine::AsRectTransform(parent) : nullptr;
  return rect ? rect : goldenHay.get();
}

void Lane::Setup(const LaneModel* lane, MoveRequest onMoveRequested, bool isVertical, int32_t number, engine::Color color,
                 int32_t laneIndex) {
  lane_ = lane;
  on_move_requested_ = std::move(onMoveRequested);
  is_vertical_ = isVertical;
  number_ = number;
  color_ = color;
  lane_index_ = laneIndex;
  SetGoldenHayState(GoldenHayState::InActive);
  if (multiplierText) multiplierText->text = MultiplierText(lane ? lane->Multiplier : 0);
  if (car) car->Setup(isVertical);
  // Has to be set before StartMovement, which returns at once while the loop is off. The vehicle
  // also needs its orientation by then.
  loop_enabled_ = true;
  StartMovement();
  if (laneNumber) {
    laneNumber->text = std::to_string(number) + "m";
    if (backgroundImage) backgroundImage->color = engine::Color{color.r, color.g, color.b, 1};
  }
  // Dropped before subscribing again, because Setup runs anew on each reset; it also ends the old
  // subscription when there is no button now. The callback reads the handler and the lane index
  // when the video completes, so a handler assigned after Setup still gets called.
  golden_hay_video_.Reset();
  if (goldenHayButton) {
    engine::Ref<Lane> self(this);
    golden_hay_video_ = goldenHayButton->VideoCompleted.Subscribe([self](const RewardedVideoShowCompleteArgs& args) {
      if (self && args.IsSuccess() && self->onGoldenHayEarned) self->onGoldenHayEarned(self->lane_index_);
    });
  }
}

void Lane::ResetLane() {
  Clear(true);
  // Setup takes these by value, so passing the lane's own fields back in is harmless. Both calls
  // are virtual and reach a subclass's versions.
  Setup(lane_, on_move_requested_, is_vertical_, number_, color_, lane_index_);
}

void Lane::StartMovement() {
  if (!loop_enabled_ || !car) return;
  // Drawn once per crossing, so about 40% of them bring a fish, provided the spawner and both path
  // ends exist.
  if (fishEffectSpawner && fishSpawnStart && fishSpawnEnd && engine::Random::value() < 0.4f) {
    // The path's points in the fish's own parent, which may lie outside the lane (one school for the road).
    const engine::Transform* fishParent = fishEffectSpawner->PoolParent();
    const engine::Vector3 from = fishParent->InverseTransformPoint(fishSpawnStart->position());
    const engine::Vector3 to = fishParent->InverseTransformPoint(fishSpawnEnd->position());
    fishEffectSpawner->SpawnRandomFish({from.x, from.y}, {to.x, to.y});
  }
  car->MoveTo(Vehicle::VehicleDestination::Start, false);
  car->SetRandomVehicleType();
  move_tween_.Kill();
  move_tween_ = car->MoveTo(Vehicle::VehicleDestination::End, false);
  if (!move_tween_.IsValid()) return;
  engine::Ref<Lane> self(this);
  // The loop may have been switched off during the crossing, so the flag is checked here and again
  // when StartMovement runs after the pause. The vehicle waits out the pause at the start.
  move_tween_.OnComplete([self] {
    if (!self || !self->loop_enabled_ || !self->car) return;
    self->car->MoveTo(Vehicle::VehicleDestination::Start, false);
    const float pause = engine::Random::Range(self->carLoopDelayRange.x, self->carLoopDelayRange.y);
    self->delay_tween_ = engine::tween::DelayedCall(pause, [self] {
      if (self) self->StartMovement();
    }, true);
  });
}

void Lane::StartLoopMove() {
  loop_enabled_ = true;
  StartMovement();
}

void Lane::RequestMove() {
  if (on_move_requested_) on_move_requested_(lane_index_);
}

void Lane::HandleCarMove(bool willCollide, bool isRespawn) {
  // Protection and respawn each overrule a drawn collision; such a landing ends in the normal
  // stop.
  if (!IsProtected() && !isRespawn && willCollide) {
    DoKillMove();
    return;
  }
  HandleNormalMove();
}

// Tests the front edge, half a length ahead of the position. With the barrier at x = 0 and a
// length of 200, a vehicle at -50 has its front at 50 and is past, while one stopped at -200 has
// it at -100 and is not.
bool Lane::IsCarPastBarrierOnEndDirection() const {
  if (!car || !barrier) return false;
  const engine::Vector2 b = barrier->anchoredPosition();
  if (is_vertical_) return car->Pos() + car->Rect() / 2 > b.x;
  return car->Pos() - car->Rect() / 2 < b.y;
}

void Lane::EndKillRun() {
  // The flag is cleared before the handler runs, so one run reports only once even if the handler
  // calls back into the lane. Clear and OnDisable also clear it, which ends a run without any
  // report.
  if (!kill_running_) return;
  kill_running_ = false;
  if (onKillRunEnded) onKillRunEnded(lane_index_);
}

engine::Tween Lane::DoKillMove() {
  move_tween_.Kill();
  delay_tween_.Kill();
  loop_enabled_ = false;
  if (!car) return {};
  kill_running_ = true;
  engine::Ref<Lane> self(this);
  // A vehicle already past the barrier can't hit the character on this crossing. It finishes at
  // kill speed, snaps back to the start and crosses again, and only that second crossing ends the
  // run. The caller gets the tween of the first crossing here, as the second does not exist yet.
  if (IsCarPastBarrierOnEndDirection()) {
    move_tween_ = car->MoveTo(Vehicle::VehicleDestination::End, true);
    if (move_tween_.IsValid()) {
      move_tween_.OnComplete([self] {
        if (!self || !self->car) return;
        self->car->MoveTo(Vehicle::VehicleDestination::Start, true);
        self->move_tween_ = self->car->MoveTo(Vehicle::VehicleDestination::End, true);
        if (self->move_tween_.IsValid()) self->move_tween_.OnComplete([self] {
          if (self) self->EndKillRun();
        });
        else self->EndKillRun();
      });
      return move_tween_;
    }
    // No tween was made for the first leg, so the vehicle goes back to the start and the single
    // crossing below serves as the whole run.
    car->MoveTo(Vehicle::VehicleDestination::Start, true);
  }
  move_tween_ = car->MoveTo(Vehicle::VehicleDestination::End, true);
  if (move_tween_.IsValid()) move_tween_.OnComplete([self] {
    if (self) self->EndKillRun();
  });
  else EndKillRun();
  return move_tween_;
}

void Lane::HandleNormalMove() {
  const bool past = IsCarPastBarrierOnEndDirection();
  move_tween_.Kill();
  delay_tween_.Kill();
  // A vehicle already past the barrier drives on to the end, since stopping it would mean
  // reversing.
  if (car) move_tween_ = car->MoveTo(past ? Vehicle::VehicleDestination::End : Vehicle::VehicleDestination::Barrier, false);
  loop_enabled_ = false;
  if (!IsProtected()) {
    SetGoldenHayState(GoldenHayState::InActive);
    if (barrier) {
      barrier->gameObject()->SetActive(true);
      // Completes a drop still in progress so that the position read next is the resting place.
      // Read in mid-fall, the raised position would become the new resting place and the barrier
      // would creep with each landing.
      barrier_tween_.Kill(true);
      const engine::Vector2 place = barrier->anchoredPosition();
      const engine::Vector2 raised = is_vertical_ ? engine::Vector2{place.x + 100, place.y} : engine::Vector2{place.x, place.y + 100};
      barrier->SetAnchoredPosition(raised);
      barrier_tween_ = engine::tween::AnchoredPositionTo(barrier.get(), place, 0.6f).SetEase(engine::Ease::OutBounce).SetLink(gameObject());
    }
  } else if (goldenHay) {
    engine::tween::PunchScale(goldenHay.get(), {0.3f, 0.3f, 0.3f}, 0.3f, 10, 1).SetLink(gameObject());
  }
  SetPlate(true);
}

void Lane::SetPlate(bool gained) {
  is_gained_ = gained;
  if (multiplierImage) engine::ShowPicture(multiplierImage.get(), gained ? gainedMultiplierSprite : emptyMultiplierSprite);
  if (multiplierText) multiplierText->color = gained ? gainedMultiplierColor : emptyMultiplierColor;
}

// Puts the lane back to its unplayed look with the vehicle at the start. isRestart decides whether
// the lane's object stays active afterwards.
void Lane::Clear(bool isRestart) {
  loop_enabled_ = false;
  kill_running_ = false;
  move_tween_.Kill();
  delay_tween_.Kill();
  SetGoldenHayState(GoldenHayState::InActive);
  if (barrier) {
    barrier_tween_.Kill(true);
    barrier->gameObject()->SetActive(false);
  }
  SetPlate(false);
  if (car) car->MoveTo(Vehicle::VehicleDestination::Start, false);
  gameObject()->SetActive(isRestart);
}

void Lane::PrepareAsNextLane() {
  if (!lane_ || !lane_->IsGolden()) return;
  SetGoldenHayState(GoldenHayState::Ready);
  if (tooltipParent)
    MenuHooks::ShowTooltip(TooltipArgs{LocalizationUtils::GetLocalizedString(kGoldenHayTooltipKey), tooltipParent,
                                       TooltipPlacement::Top, 2, {}});
}

void Lane::SetGoldenHayState(GoldenHayState state) {
  current_golden_hay_state_ = state;
  goldenHayState.SetState(state);
  // A protected lane is emptied at once: the loop stops and the vehicle returns to the start, from
  // where HandleNormalMove later sends it to the barrier.
  if (state == GoldenHayState::Active || state == GoldenHayState::Tutorial) {
    loop_enabled_ = false;
    move_tween_.Kill();
    delay_tween_.Kill();
    if (car) car->MoveTo(Vehicle::VehicleDestination::Start, false);
  }
  // The tutorial look is shown on top of the active one, so the Active group is switched back on
  // after SetState has chosen the Tutorial group.
  if (state == GoldenHayState::Tutorial) {
    for (const auto& group : goldenHayState.States())
      if (group.State() == GoldenHayState::Active) {
        group.Set(true);
        break;
      }
  }
}

// Leaves loop_enabled_ as it was but kills the tweens that carry the loop, so traffic resumes only
// through StartLoopMove, StartMovement or a new Setup.
void Lane::OnDisable() {
  move_tween_.Kill();
  delay_tween_.Kill();
  kill_running_ = false;
}

void Lane::OnDestroy() { golden_hay_video_.Reset(); }

// ---- PellwynLane

void PellwynLane::Awake() {
  Lane::Awake();
}

// Rest state: the coin is scaled to nothing until Pass, the carrot is full size until Land. The
// sequences are killed first so they can't overwrite the restored values.
void PellwynLane::ResetCollectables() {
  carrot_sequence_.Kill();
  coin_sequence_.Kill();
  if (coinParentRect) {
    coinParentRect->SetLocalScale({0, 0, 0});
    coinParentRect->SetAnchoredPosition(coin_position_);
    coinParentRect->SetLocalEulerAngles({0, 0, 0});
  }
  if (carrotParentRect) {
    carrotParentRect->SetLocalScale({1, 1, 1});
    carrotParentRect->SetAnchoredPosition(carrot_position_);
    carrotParentRect->SetLocalEulerAngles({0, 0, 0});
  }
}

void PellwynLane::Setup(const LaneModel* lane, MoveRequest onMoveRequested, bool isVertical, int32_t number, engine::Color color,
                        int32_t laneIndex) {
  // Records wherever the two parts stand now as their rest positions, before Clear writes those
  // back. They must therefore be at rest when Setup runs, which ResetLane ensures by clearing
  // first.
  if (carrotParentRect) carrot_position_ = carrotParentRect->anchoredPosition();
  if (coinParentRect) coin_position_ = coinParentRect->anchoredPosition();
  Clear(true);
  Lane::Setup(lane, std::move(onMoveRequested), isVertical, number, color, laneIndex);
}

void PellwynLane::ResetLane() {
  Clear(true);
  Lane::ResetLane();
}

Lane* PellwynLane::Land() {
  ResetCollectables();
  if (!carrotParentRect) return this;
  engine::RectTransform* carrot = carrotParentRect.get();
  // The carrot moves and tilts together for 0.2 s, then shrinks away for another 0.2 s.
  carrot_sequence_ = engine::tween::NewSequence()
                         .Append(engine::tween::AnchoredPositionTo(carrot, {0, 0}, 0.2f).SetEase(engine::Ease::OutSine))
                         .Join(engine::tween::LocalRotateTo(carrot, {0, 0, 65}, 0.2f).SetEase(engine::Ease::OutSine))
                         .Append(engine::tween::ScaleTo(carrot, 0.0f, 0.2f).SetEase(engine::Ease::InBack));
  carrot_sequence_.SetLink(gameObject());
  return this;
}

Lane* PellwynLane::Pass() {
  if (!coinParentRect) return this;
  engine::RectTransform* coin = coinParentRect.get();
  const engine::Vector2 at = coin->anchoredPosition();
  // Starts 100 units below so that the coin springs up to its rest position. The three joined
  // tweens start together, so the sequence lasts as long as the longest, 0.35 s.
  coin->SetAnchoredPosition({at.x, at.y - 100});
  coin_sequence_ = engine::tween::NewSequence()
                       .Append(engine::tween::ScaleTo(coin, 1.0f, 0.15f).SetEase(engine::Ease::OutBack))
                       .Join(engine::tween::AnchoredPositionTo(coin, coin_position_, 0.25f).SetEase(engine::Ease::OutBack))
                       .Join(engine::tween::LocalRotateTo(coin, {0, 0, 360}, 0.35f, engine::RotateMode::FastBeyond360)
                                 .SetEase(engine::Ease::OutBack));
  coin_sequence_.SetLink(gameObject());
  return this;
}

// Only places the vehicle and picks its look, whatever the loop flag says; no crossing is started
// and no callback is left pending.
void PellwynLane::StartMovement() {
  if (!car) return;
  car->MoveTo(Vehicle::VehicleDestination::Start, false);
  car->SetRandomVehicleType();
}

void PellwynLane::HandleCarMove(bool willCollide, bool isRespawn) {
  if (willCollide && !isRespawn && !IsProtected()) {
    const engine::Tween run = DoKillMove();
    // The barrier breaks a quarter of the way through the run: 0.1 s into one of 0.4 s. Without a
    // valid tween the delay is 0.
    const float quarter = run.IsValid() ? run.Duration() / 4 : 0;
    engine::Ref<PellwynLane> self(this);
    break_tween_.Kill();
    break_tween_ = engine::tween::DelayedCall(quarter, [self] {
      if (self) self->barrierStates.SetState(BarrierState::Broken);
    }, true);
    return;
  }
  // Passes false because the kill case was handled above, so the base can only make the normal
  // stop.
  Lane::HandleCarMove(false, isRespawn);
}

void PellwynLane::Clear(bool isRestart) {
  loop_enabled_ = false;
  kill_running_ = false;
  move_tween_.Kill();
  delay_tween_.Kill();
  // A break still pending from the last death would otherwise shatter the barrier after it has
  // been restored below.
  break_tween_.Kill();
  barrierStates.SetState(BarrierState::Regular);
  // NOTE: the bought golden hay goes with the round: it protects here, so it must not carry over to the
  // next round on this lane.
  if (IsProtected()) SetGoldenHayState(GoldenHayState::InActive);
  SetPlate(false);
  if (car) car->MoveTo(Vehicle::VehicleDestination::Start, false);
  ResetCollectables();
  gameObject()->SetActive(isRestart);
}

}  // namespace tovak::game
