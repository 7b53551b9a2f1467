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

void Feed(Feedback feedback, float volume = -1) {
  IFeedbackProvider* provider = nullptr;
  if (ServiceManager::TryGet(provider) && provider) provider->Feed(feedback, 1, volume);
}

auto UntilEnded(const engine::Tween& tween) {
  return engine::WaitUntil([tween] { return !tween.IsActive() || tween.IsComplete(); });
}

}  // namespace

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

std::vector<ShootPoint*> PenaltyShootMachine::PointsInPlay() const {
  std::vector<ShootPoint*> points;
  for (const ShootPointModel& model : risk_.ShootPoints) {
    const auto index = static_cast<size_t>(model.Id);
    if (index < shootPoints.size() && shootPoints[index]) points.push_back(shootPoints[index].get());
  }
  return points;
}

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
  risk_ = risk ? *risk : PenaltyShootRiskModel{};
  if (goalkeeperAnimator) {
    goalkeeperAnimator->ConfigureVisual(riskIndex);
    goalkeeperAnimator->Init(ballEndScale, riskIndex);
  }
  ResetMachine();
}

void PenaltyShootMachine::ResetMachine() {
  StopAnimations();
  PutBallBack();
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
    point = inPlay[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(inPlay.size())))];
  }
  // The result is fixed here, before anything moves.
  const bool isGoal = point->IsGoal();
  auto shot = HandleShootAsync(engine::Ref<ShootPoint>(point), isGoal);
  co_await shot;
}

engine::Task<void> PenaltyShootMachine::HandleShootAsync(engine::Ref<ShootPoint> point, bool isGoal) {
  is_animating_ = true;
  SetTargetsInteractable(false);
  std::string trigger;
  if (goalkeeperAnimator) {
    trigger = goalkeeperAnimator->FindTriggerIdBy(point.get(), shootPoints);
    if (isGoal) {
      // The keeper dives elsewhere: a zone with more targets is chosen more often.
      const std::vector<ShootPoint*> distant = goalkeeperAnimator->FindDistantPointsBy(trigger, shootPoints);
      if (!distant.empty())
        trigger = goalkeeperAnimator->FindTriggerIdBy(distant[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(distant.size())))],
                                                      shootPoints);
    }
  }
  auto diveDone = std::make_shared<bool>(!goalkeeperAnimator);
  engine::Task<void> dive;
  if (goalkeeperAnimator) {
    dive = [](engine::Task<void> inner, std::shared_ptr<bool> done) -> engine::Task<void> {
      co_await inner;
      *done = true;
    }(goalkeeperAnimator->DiveAsync(trigger), diveDone);
  }
  // The flight and the dive run together; the shot goes on when the first of them has ended.
  engine::Task<void> flight = FlyAsync(point.get());
  if (goalkeeperAnimator) {
    auto first = engine::WhenAny(flight, dive);
    co_await first;
  } else {
    co_await flight;
  }

  if (isGoal) {
    Feed(Feedback::PegCollision);
    if (goalNet && ball) goalNet->ApplyBallImpactAtWorld(ball->position());
    auto drop = PostImpactAsync();
    co_await drop;
  } else {
    Feed(Feedback::BallCatch);
    if (goalkeeperAnimator) {
      auto deflect = goalkeeperAnimator->DeflectBallAsync();
      co_await deflect;
    }
  }
  Feed(isGoal ? Feedback::Success : Feedback::Fail, 0.1f);
  auto diveEnd = engine::WaitUntil([diveDone] { return *diveDone; });
  co_await diveEnd;
  auto rest = engine::Delay(static_cast<int>(std::lround(kAfterDiveSeconds * 1000)));
  co_await rest;

  PutBallBack();
  SetTargetsInteractable(true);
  is_animating_ = false;
  Raise(PenaltyShootCompleteEvent(point, isGoal));
}

engine::Task<void> PenaltyShootMachine::FlyAsync(ShootPoint* point) {
  if (!ball || !point) co_return;
  engine::RectTransform* rect = ball.get();
  const engine::Vector3 from = rect->position();
  const engine::Vector3 to = point->transform()->position();
  const engine::Vector3 startScale = rect->localScale();
  const float endScale = ballEndScale;
  auto progress = std::make_shared<float>(0.0f);
  flight_ = engine::tween::To(
      [progress] { return *progress; },
      [progress, rect, from, to, startScale, endScale](float v) {
        *progress = v;
        rect->SetPosition(from + (to - from) * v);
        const float s = startScale.x + (endScale - startScale.x) * v;
        rect->SetLocalScale({s, s, s});
      },
      1.0f, flightDuration);
  flight_.SetEase(engine::Ease::OutQuad).SetTarget(rect);
  auto done = UntilEnded(flight_);
  co_await done;
}

engine::Task<void> PenaltyShootMachine::PostImpactAsync() {
  if (!ball) co_return;
  engine::RectTransform* rect = ball.get();
  const engine::Vector3 from = rect->position();
  const float floorY = floor ? floor->position().y : from.y;
  post_impact_ = engine::tween::To([rect] { return rect->position().y; },
                                   [rect, from](float y) { rect->SetPosition({from.x, y, from.z}); }, floorY, postImpactDuration);
  post_impact_.SetEase(engine::Ease::OutBounce).SetTarget(rect);
  auto done = UntilEnded(post_impact_);
  co_await done;
}

void PenaltyShootMachine::PutBallBack() {
  if (!ball) return;
  ball->SetAnchoredPosition({0, 0});
  ball->SetLocalScale(ball_start_scale_);
  ball->SetLocalEulerAngles({0, 0, 0});
}

void PenaltyShootMachine::StopAnimations() {
  if (flight_.IsValid()) flight_.Kill();
  if (post_impact_.IsValid()) post_impact_.Kill();
  flight_ = {};
  post_impact_ = {};
  if (goalkeeperAnimator) goalkeeperAnimator->Kill();
}

void PenaltyShootMachine::SetTargetsInteractable(bool value) {
  if (shootPointsCanvasGroup) shootPointsCanvasGroup->interactable = value;
}

}  // namespace tovak::game
