/*
 * Plays the goalkeeper's dive and the flight of a ball he deflects. KeeperZones ties target
 * indices to animator triggers: Init builds the reverse table, FindTriggerIdBy turns a target into
 * its trigger, and DiveAsync fires it on the figure chosen by the risk index. The dive tween works
 * from rest poses remembered per figure, which ResetPose restores. The dive and the deflection
 * each keep a tween handle, and Kill stops both.
 */
#include "game/games/penaltyshoot/penalty_goalkeeper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/tween/tweens.h"
#include "game/games/penaltyshoot/shoot_point.h"

namespace tovak::game {

// The four zones together hold each index from 0 to 9 exactly once, so a target has one trigger.
// An edit must keep this, as a later zone would overwrite an earlier one in the lookup table.
const std::vector<KeeperZone>& KeeperZones() {
  static const std::vector<KeeperZone> zones = {
      {"LeftCatch", {0, 2, 4, 7}},
      {"RightCatch", {1, 3, 6, 9}},
      {"MiddleCatch", {5}},
      {"BelowCatch", {8}},
  };
  return zones;
}

// Poses are restored before the switch, so a figure left in mid-dive is back at rest when it is
// next shown. An index outside the list leaves them all hidden.
void PenaltyGoalkeeperAnimator::ConfigureVisual(int32_t riskIndex) {
  ResetPose();
  risk_index_ = riskIndex;
  for (const auto& figure : goalkeeperFigures)
    if (figure) figure->SetActive(false);
  if (engine::GameObject* figure = CurrentFigure()) figure->SetActive(true);
}

void PenaltyGoalkeeperAnimator::Init(float ballEndScale, int32_t riskIndex) {
  ball_end_scale_ = ballEndScale;
  risk_index_ = riskIndex;
  BuildLookupTables();
}

// Turns the zones round, so that index 7, for instance, gives LeftCatch. The indices are not
// range-checked, so they must fit the table.
void PenaltyGoalkeeperAnimator::BuildLookupTables() {
  point_index_to_trigger_.fill({});
  for (const KeeperZone& zone : KeeperZones())
    for (int32_t index : zone.pointIndices) point_index_to_trigger_[static_cast<size_t>(index)] = zone.trigger;
}

engine::GameObject* PenaltyGoalkeeperAnimator::CurrentFigure() const {
  if (risk_index_ < 0 || static_cast<size_t>(risk_index_) >= goalkeeperFigures.size()) return nullptr;
  return goalkeeperFigures[static_cast<size_t>(risk_index_)].get();
}

engine::Animator* PenaltyGoalkeeperAnimator::CurrentAnimator() const {
  engine::GameObject* figure = CurrentFigure();
  return figure ? figure->GetComponent<engine::Animator>() : nullptr;
}

// Each figure's pose is taken once and then kept, so a later call during a dive cannot record the
// dive as rest. A missing figure gets a default entry, which keeps the indices in step with
// goalkeeperFigures.
void PenaltyGoalkeeperAnimator::RememberRestPoses() {
  while (rest_poses_.size() < goalkeeperFigures.size()) {
    RestPose pose;
    if (engine::GameObject* figure = goalkeeperFigures[rest_poses_.size()].get())
      if (auto* rect = figure->GetComponent<engine::RectTransform>()) pose = {rect->anchoredPosition(), rect->localEulerAngles()};
    rest_poses_.push_back(pose);
  }
}

void PenaltyGoalkeeperAnimator::ResetPose() {
  // The tween goes first, or it would move the figure away again after the reset.
  if (dive_pose_.IsValid()) dive_pose_.Kill();
  dive_pose_ = {};
  RememberRestPoses();
  for (size_t i = 0; i < goalkeeperFigures.size(); ++i) {
    engine::GameObject* figure = goalkeeperFigures[i].get();
    auto* rect = figure ? figure->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    rect->SetAnchoredPosition(rest_poses_[i].position);
    rect->SetLocalEulerAngles(rest_poses_[i].euler);
  }
}

const KeeperDivePose* PenaltyGoalkeeperAnimator::PoseOf(std::string_view trigger) const {
  for (const KeeperDivePose& pose : divePoses)
    if (pose.trigger == trigger) return &pose;
  return nullptr;
}

// Matches by identity and relies on the list's order being the index order of KeeperZones. A
// target that is not found, or lies past the table, gives an empty string.
std::string PenaltyGoalkeeperAnimator::FindTriggerIdBy(const ShootPoint* point,
                                                       const std::vector<engine::Ref<ShootPoint>>& shootPoints) const {
  for (size_t i = 0; i < shootPoints.size() && i < point_index_to_trigger_.size(); ++i)
    if (shootPoints[i].get() == point) return std::string(point_index_to_trigger_[i]);
  return {};
}

// Gathers the targets of the zones other than the trigger's own, in zone order. For BelowCatch
// with ten targets that is nine; a trigger that matches no zone yields them all.
std::vector<ShootPoint*> PenaltyGoalkeeperAnimator::FindDistantPointsBy(std::string_view trigger,
                                                                        const std::vector<engine::Ref<ShootPoint>>& shootPoints) const {
  std::vector<ShootPoint*> points;
  for (const KeeperZone& zone : KeeperZones()) {
    if (zone.trigger == trigger) continue;
    for (int32_t index : zone.pointIndices)
      if (static_cast<size_t>(index) < shootPoints.size()) points.push_back(shootPoints[static_cast<size_t>(index)].get());
  }
  return points;
}

// The trigger is taken by value because the coroutine still needs it after its waits, when a
// caller's string may be gone.
engine::Task<void> PenaltyGoalkeeperAnimator::DiveAsync(std::string trigger) {
  engine::Ref<PenaltyGoalkeeperAnimator> self(this);
  auto reaction = engine::Delay(static_cast<int>(std::lround(goalkeeperReactionDelay * 1000)));
  co_await reaction;
  if (!self) co_return;
  engine::Ref<engine::Animator> animator = CurrentAnimator();
  if (animator) animator->SetTrigger(trigger);
  last_trigger_ = trigger;
  // The length is read a frame after the trigger is set, to give the animator time to begin the
  // transition.
  auto frame = engine::NextFrame();
  co_await frame;
  if (!self) co_return;
  float length = 0;
  if (animator) {
    length = animator->GetNextAnimatorStateInfo(0).length;
    // With no next state to report, the length of the current one is used.
    if (length <= 0) length = animator->GetCurrentAnimatorStateInfo(0).length;
  }
  // The figure moves into the zone's pose over the dive.
  RememberRestPoses();
  const size_t figureIndex = static_cast<size_t>(risk_index_);
  engine::GameObject* figure = CurrentFigure();
  auto* rect = figure ? figure->GetComponent<engine::RectTransform>() : nullptr;
  // Without a rect, a pose or a positive length there is nothing to tween; the dive then only
  // waits for its length, which is 0 when there is no animator.
  if (const KeeperDivePose* pose = PoseOf(trigger); rect && pose && figureIndex < rest_poses_.size() && length > 0) {
    const RestPose rest = rest_poses_[figureIndex];
    const engine::Vector2 offset = pose->offset;
    const float angle = pose->angle;
    auto progress = std::make_shared<float>(0.0f);
    if (dive_pose_.IsValid()) dive_pose_.Kill();
    dive_pose_ = engine::tween::To(
        [progress] { return *progress; },
        [progress, rect, rest, offset, angle](float v) {
          *progress = v;
          // Computed from the rest pose rather than the present one, so repeated dives do not add
          // up.
          rect->SetAnchoredPosition(rest.position + offset * v);
          rect->SetLocalEulerAngles({rest.euler.x, rest.euler.y, rest.euler.z + angle * v});
        },
        1.0f, length);
    dive_pose_.SetEase(engine::Ease::OutQuad).SetTarget(rect);
  }
  auto dive = engine::Delay(static_cast<int>(std::lround(length * 1000)));
  co_await dive;
}

engine::Task<void> PenaltyGoalkeeperAnimator::DeflectBallAsync() {
  // Ends an earlier deflection and also the dive's tween, which leaves the keeper's figure where
  // it is.
  Kill();
  engine::RectTransform* rect = ball.get();
  if (!rect) co_return;
  const engine::Vector3 start = rect->position();
  // The control height varies between 60% and 100% of deflectionHeight above the start.
  const float peakY = start.y + deflectionHeight * (0.6f + 0.4f * engine::Random::Range(0.0f, 1.0f));
  const float endY = start.y + deflectionExitDistance;
  const float spin = engine::Random::Range(0.0f, 1.0f) < 0.5f ? -540.0f : 540.0f;
  const float endScale = ball_end_scale_;
  auto progress = std::make_shared<float>(0.0f);
  auto angle = std::make_shared<float>(0.0f);
  engine::Tween rise = engine::tween::To(
      [progress] { return *progress; },
      [progress, rect, start, peakY, endY, endScale](float v) {
        *progress = v;
        const float u = 1 - v;
        rect->SetPosition({start.x, u * u * start.y + 2 * u * v * peakY + v * v * endY, start.z});
        // Full size until v = 0.6, half at 0.8 and gone at 1, so the ball vanishes as it reaches
        // its exit height.
        const float shrink = 1 - std::clamp((v - 0.6f) / 0.4f, 0.0f, 1.0f);
        rect->SetLocalScale({endScale * shrink, endScale * shrink, endScale * shrink});
      },
      1.0f, deflectionDuration);
  rise.SetEase(engine::Ease::OutCubic).SetTarget(rect);
  engine::Tween turn = engine::tween::To(
      [angle] { return *angle; },
      [angle, rect](float a) {
        *angle = a;
        rect->SetLocalEulerAngles({0, 0, a});
      },
      spin, deflectionDuration);
  turn.SetEase(engine::Ease::OutQuad).SetTarget(rect);
  deflection_ = engine::tween::NewSequence();
  deflection_.Append(rise).Join(turn);
  engine::Sequence running = deflection_;
  // Waits on a copy of the handle, because Kill clears deflection_. A killed sequence is no longer
  // active, so the wait ends then too.
  auto done = engine::WaitUntil([running] { return !running.IsActive() || running.IsComplete(); });
  co_await done;
}

// Clearing the handles lets it be called again, or before anything has run.
void PenaltyGoalkeeperAnimator::Kill() {
  if (deflection_.IsValid()) deflection_.Kill();
  deflection_ = {};
  if (dive_pose_.IsValid()) dive_pose_.Kill();
  dive_pose_ = {};
}

}  // namespace tovak::game
