/*
 * Plays a penalty shot from setup to result message. Setup copies the selected risk into `risk_`,
 * and the random pick and the targets' configuration both read that copy until the next Setup.
 * ShootAsync settles goal or save, then HandleShootAsync runs the dive beside the flight, plays
 * the ending that fits the result, restores the scene and raises the event. `is_animating_` covers
 * that whole stretch and turns away further shots.
 */
#include "game/games/penaltyshoot/penalty_machine.h"

#include <cmath>
#include <string>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/penaltyshoot/penalty_events.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

namespace {

// With no provider registered the call does nothing, so a shot plays the same without feedback.
void Feed(Feedback feedback, float volume = -1) {
  IFeedbackProvider* provider = nullptr;
  if (ServiceManager::TryGet(provider) && provider) provider->Feed(feedback, 1, volume);
}

}  // namespace

// The result points into `model_`, so don't keep it past the next Setup, which may release that
// model.
const PenaltyShootBoardModel* PenaltyShootMachine::CurrentBoardModel() const {
  if (!model_ || segment_index_ < 0 || static_cast<size_t>(segment_index_) >= model_->Segments.size()) return nullptr;
  const auto& boards = model_->Segments[static_cast<size_t>(segment_index_)].Boards;
  if (board_index_ < 0 || static_cast<size_t>(board_index_) >= boards.size()) return nullptr;
  return &boards[static_cast<size_t>(board_index_)];
}

const PenaltyShootRiskModel* PenaltyShootMachine::CurrentRiskModel() const {
  const PenaltyShootBoardModel* board = CurrentBoardModel();
  if (!board || risk_index_ < 0 || static_cast<size_t>(risk_index_) >= board->Risks.size()) return nullptr;
  return &board->Risks[static_cast<size_t>(risk_index_)];
}

// A negative id turns into a huge number in the cast and fails the same bound check as one that is
// too large. An id listed twice would be returned twice and so be drawn twice as often.
std::vector<ShootPoint*> PenaltyShootMachine::PointsInPlay() const {
  std::vector<ShootPoint*> points;
  for (const ShootPointModel& model : risk_.ShootPoints) {
    const auto index = static_cast<size_t>(model.Id);
    if (index < shootPoints.size() && shootPoints[index]) points.push_back(shootPoints[index].get());
  }
  return points;
}

// PutBallBack restores this scale after each shot, so it has to be read before a flight has shrunk
// the ball. Until then the default of 1 on each axis stands.
void PenaltyShootMachine::Start() {
  if (ball) ball_start_scale_ = ball->localScale();
}

void PenaltyShootMachine::OnDestroy() { StopAnimations(); }

void PenaltyShootMachine::Setup(std::shared_ptr<const PenaltyShootModel> model, int32_t segmentIndex, int32_t boardIndex,
                                int32_t riskIndex) {
  model_ = std::move(model);
  segment_index_ = segmentIndex;
  board_index_ = boardIndex;
  risk_index_ = riskIndex;
  const PenaltyShootRiskModel* risk = CurrentRiskModel();
  // Indices that match no risk leave an empty one: no target comes into play and a random shot
  // ends at once. `risk_` must be filled before ResetMachine below, which configures the targets
  // from it.
  risk_ = risk ? *risk : PenaltyShootRiskModel{};
  const float endScale = BallEndScale();
  if (goalkeeperAnimator) {
    goalkeeperAnimator->ConfigureVisual(riskIndex);
    goalkeeperAnimator->Init(endScale, riskIndex);
  }
  if (ballPostImpact) ballPostImpact->Init(endScale);
  ResetMachine();
}

void PenaltyShootMachine::ResetMachine() {
  // Animations stop first, since one still running could move the ball or the keeper again after
  // they were put back.
  StopAnimations();
  PutBallBack();
  if (goalkeeperAnimator) goalkeeperAnimator->ResetPose();
  // All targets go dark first, because the new risk may leave out targets the old one showed.
  for (const auto& point : shootPoints)
    if (point) point->gameObject()->SetActive(false);
  // A configuration was checked at load: every id names one of the ten targets.
  for (ShootPointModel& model : risk_.ShootPoints) {
    const auto index = static_cast<size_t>(model.Id);
    if (index < shootPoints.size() && shootPoints[index]) shootPoints[index]->Configure(&model);
  }
}

engine::Task<void> PenaltyShootMachine::ShootAsync(ShootPoint* point) {
  if (is_animating_) co_return;
  if (!point) {
    const std::vector<ShootPoint*> inPlay = PointsInPlay();
    if (inPlay.empty()) co_return;
    // With three targets in play the range is 0 to 3, and the pick relies on 3 being left out.
    point = inPlay[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(inPlay.size())))];
  }
  // The result is fixed here, before anything moves.
  const bool isGoal = point->IsGoal();
  auto shot = HandleShootAsync(engine::Ref<ShootPoint>(point), isGoal);
  co_await shot;
}

engine::Task<void> PenaltyShootMachine::HandleShootAsync(engine::Ref<ShootPoint> point, bool isGoal) {
  // Set before the first wait, so a second call in the same frame already finds the machine busy.
  is_animating_ = true;
  SetTargetsInteractable(false);
  std::string trigger;
  if (goalkeeperAnimator) {
    trigger = goalkeeperAnimator->FindTriggerIdBy(point.get(), shootPoints);
    if (isGoal) {
      // The keeper dives elsewhere: a zone with more targets is chosen more often.
      const std::vector<ShootPoint*> distant = goalkeeperAnimator->FindDistantPointsBy(trigger, shootPoints);
      // Drawing a target rather than a zone gives the weighting. With ten targets, a goal at 5,
      // the one target of MiddleCatch, leaves nine to draw from. With none left, the keeper keeps
      // the shot's own zone.
      if (!distant.empty())
        trigger = goalkeeperAnimator->FindTriggerIdBy(distant[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(distant.size())))],
                                                      shootPoints);
    }
  }
  // Starts true without a keeper, so the wait near the end passes at once. The flag is shared
  // because the wrapper coroutine and that wait both hold it.
  auto diveDone = std::make_shared<bool>(!goalkeeperAnimator);
  engine::Task<void> dive;
  if (goalkeeperAnimator) {
    // The lambda takes parameters instead of captures: the closure is gone after this statement,
    // while parameters live on in the coroutine's frame.
    dive = [](engine::Task<void> inner, std::shared_ptr<bool> done) -> engine::Task<void> {
      co_await inner;
      *done = true;
    }(goalkeeperAnimator->DiveAsync(trigger), diveDone);
  }
  // The flight and the dive run together; the shot goes on when the first of them has ended.
  engine::Task<void> flight;
  if (ballFlight) flight = ballFlight->AnimateAsync(point.get(), isGoal);
  if (goalkeeperAnimator && ballFlight) {
    auto first = engine::WhenAny(flight, dive);
    co_await first;
  } else if (ballFlight) {
    co_await flight;
  } else if (goalkeeperAnimator) {
    co_await dive;
  }

  if (isGoal) {
    Feed(Feedback::PegCollision);
    if (ballPostImpact) {
      auto drop = ballPostImpact->AnimateAsync();
      co_await drop;
    }
  } else {
    Feed(Feedback::BallCatch);
    if (goalkeeperAnimator) {
      auto deflect = goalkeeperAnimator->DeflectBallAsync();
      co_await deflect;
    }
  }
  Feed(isGoal ? Feedback::Success : Feedback::Fail, 0.1f);
  // When the flight ended first, the dive may still be running; without this wait ResetPose would
  // cut it short.
  auto diveEnd = engine::WaitUntil([diveDone] { return *diveDone; });
  co_await diveEnd;
  auto rest = engine::Delay(static_cast<int>(std::lround(kAfterDiveSeconds * 1000)));
  co_await rest;

  // The scene is restored and the machine is free again before the event goes out, so a listener
  // may start the next shot from its handler.
  PutBallBack();
  if (goalkeeperAnimator) goalkeeperAnimator->ResetPose();
  SetTargetsInteractable(true);
  is_animating_ = false;
  Raise(PenaltyShootCompleteEvent(point, isGoal));
}

// Without a flight component nothing shrinks the ball, so the keeper and the drop work from full
// size.
float PenaltyShootMachine::BallEndScale() const { return ballFlight ? ballFlight->BallEndScale() : 1.0f; }

void PenaltyShootMachine::PutBallBack() {
  if (!ball) return;
  ball->SetAnchoredPosition({0, 0});
  ball->SetLocalScale(ball_start_scale_);
  ball->SetLocalEulerAngles({0, 0, 0});
}

void PenaltyShootMachine::StopAnimations() {
  if (ballFlight) ballFlight->Kill();
  if (ballPostImpact) ballPostImpact->Kill();
  if (goalkeeperAnimator) goalkeeperAnimator->Kill();
}

void PenaltyShootMachine::SetTargetsInteractable(bool value) {
  if (shootPointsCanvasGroup) shootPointsCanvasGroup->interactable = value;
}

}  // namespace tovak::game
