/*
 * Lays a ring's step labels and dividers round a circle and plays its moves. Configure stores the
 * model, rebuilds the items and starts a move to the kept index. SetStepAsync asks RingTrack for
 * the whole chain of stops first, then walks it, recolouring the items and animating the fill stop
 * by stop. The layout must come before a move, since ColourReached works on the items laid out
 * last.
 */
#include "game/games/twist/ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/async/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/foundation/text/format.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

// The closing move is started even when the index stays put, because fresh items are laid out in
// inactiveColor and need recolouring. It also holds a kept index to the new model: index 5 on a
// ring of 3 regular steps becomes 3.
void Ring::Configure(const RingModel& model, bool keepProgress) {
  model_ = model;
  if (!keepProgress) current_step_idx_ = end_step_idx_ = 0;
  CreateLabelsAndDividers();
  SetStepAsync(current_step_idx_).ForgetOwnedBy(OwnedTasks());
}

// The pools are rebuilt when the container changes; templates already set by the layout are kept.
void Ring::EnsurePools(engine::RectTransform* container) {
  if (pooled_under_ == container) return;
  pooled_under_ = container;
  if (!labelTemplate) {
    labelTemplate = engine::Prefab<engine::Text>::Make("Ring Label", [](engine::GameObject* parent) {
      return PlainText(parent, "Label", {120, 44}, {}, 30, "");
    });
  }
  if (!dividerTemplate) {
    dividerTemplate = engine::Prefab<engine::Image>::Make("Ring Divider", [](engine::GameObject* parent) {
      return Picture(parent, "Divider", {8, 36}, {}, engine::Color::white());
    });
  }
  label_pool_ = ObjectPool<engine::Text>(labelTemplate, container->transform(), 0, kMaxPooledItems, true);
  divider_pool_ = ObjectPool<engine::Image>(dividerTemplate, container->transform(), 0, kMaxPooledItems, true);
}

void Ring::CreateLabelsAndDividers() {
  label_pool_.ResetPool();
  divider_pool_.ResetPool();
  active_labels_.clear();
  active_dividers_.clear();
  engine::RectTransform* container = itemsContainer.get();
  if (!container) return;
  EnsurePools(container);
  const int32_t n = StepCount();
  const float radius = container->rect().width * 0.5f - itemsRadiusOffset;
  // Text reads upright on both halves of the circle.
  auto rotation = [](float degrees) {
    // An item at 45 degrees is turned by -45 and one at 135 by 45.
    return engine::Quaternion::Euler(0, 0, degrees > 90 && degrees < 270 ? 180 - degrees : -degrees);
  };
  auto place = [radius, &rotation](engine::Component* item, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    item->GetComponent<engine::RectTransform>()->SetAnchoredPosition({radius * std::cos(radians), radius * std::sin(radians)});
    item->transform()->SetLocalRotation(rotation(degrees));
  };
  // A label sits in the middle of its step's sector and the divider at the sector's end: with 4
  // steps, labels at 45, 135, 225 and 315 degrees, dividers at 90, 180, 270 and 360. Without steps
  // the loop does not run, so nothing divides by zero.
  for (int32_t i = 0; i < n; ++i) {
    const RingStep& step = model_.Steps[static_cast<size_t>(i)];
    if (engine::Text* label = label_pool_.GetObject()) {
      place(label, 360.0f / static_cast<float>(n) * (static_cast<float>(i) + 0.5f));
      label->fontSize = labelFontSize;
      label->text = Format(step.IsInstantReward() ? "+{0}X" : "{0}X", {step.Value});
      label->color = inactiveColor;
      active_labels_.emplace_back(label);
    }
    if (engine::Image* divider = divider_pool_.GetObject()) {
      place(divider, 360.0f / static_cast<float>(n) * (static_cast<float>(i) + 1));
      divider->color = inactiveColor;
      active_dividers_.emplace_back(divider);
    }
  }
}

void Ring::ColourReached(int32_t reached) {
  for (size_t i = 0; i < active_labels_.size(); ++i)
    if (active_labels_[i]) active_labels_[i]->color = static_cast<int32_t>(i) < reached ? activeColor : inactiveColor;
  for (size_t i = 0; i < active_dividers_.size(); ++i)
    if (active_dividers_[i]) active_dividers_[i]->color = static_cast<int32_t>(i) < reached ? activeColor : inactiveColor;
}

engine::Task<void> Ring::FillTo(float target, engine::CancellationToken token) {
  engine::Image* fill = fillHandler.get();
  if (!fill) co_return;
  const float from = fill->fillAmount();
  float elapsed = 0;
  while (elapsed < AnimationDuration) {
    auto frame = engine::NextFrame(token);
    co_await frame;
    elapsed += engine::Time::deltaTime();
    const float t = std::min(elapsed / AnimationDuration, 1.0f);
    const float eased = -(std::cos(std::numbers::pi_v<float> * t) - 1) / 2;  // in-out sine
    // The image is looked up again after the wait because it may be gone by then. With t capped at
    // 1 the last frame lands on target.
    if (engine::Image* still = fillHandler.get()) still->SetFillAmount(from + (target - from) * eased);
  }
}

engine::Task<std::vector<RingStep>> Ring::SetStepAsync(int32_t stepIndex, std::vector<RingStep> completed) {
  // The chain of positions is known before anything moves; the ring then shows each in turn.
  std::vector<RingStep> chain;
  end_step_idx_ = RingTrack::Move(model_, stepIndex, chain);
  const engine::CancellationToken token = DestroyToken();
  for (const RingStep& reached : chain) {
    const int32_t previous = current_step_idx_;
    current_step_idx_ = reached.StepIndex;
    ColourReached(current_step_idx_);
    // A stop at the index already shown, such as a spin that misses this ring, has nothing to
    // animate, so it is reported without waiting a frame.
    if (previous != current_step_idx_) {
      const int32_t count = StepCount();
      const float share = count > 0 ? std::clamp(static_cast<float>(current_step_idx_) / static_cast<float>(count), 0.0f, 1.0f) : 0.0f;
      auto fill = FillTo(share, token);
      co_await fill;
    }
    completed.push_back(reached);
  }
  co_return completed;
}

engine::Task<std::vector<RingStep>> Ring::SetStepAsync(ElementType target, int32_t progressMultiplier) {
  auto move = SetStepAsync(RingTrack::SpinTarget(elementType, target, current_step_idx_, progressMultiplier));
  co_return co_await move;
}

}  // namespace tovak::game
