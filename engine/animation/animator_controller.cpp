/*
 * Works out which clips a controller really plays. The clip list goes through the virtual Resolve,
 * so it shows replacements when called on an override controller. That controller matches clips by
 * handle and asks its base first, which lets overrides be stacked.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <stdexcept>

namespace tovak::engine {

std::vector<AnimationClipPtr> RuntimeAnimatorController::animationClips() const {
  std::vector<AnimationClipPtr> clips;
  for (const AnimatorState& state : states()) {
    if (!state.motion) continue;
    AnimationClipPtr played = Resolve(state.motion);
    // Duplicates are dropped after resolving, so two clips replaced by the same one are listed
    // once.
    if (played && std::find(clips.begin(), clips.end(), played) == clips.end()) clips.push_back(std::move(played));
  }
  return clips;
}

AnimatorOverrideController::AnimatorOverrideController(AnimatorControllerPtr base)
    : RuntimeAnimatorController(base ? base->name() + " (override)" : std::string()), base_(std::move(base)) {
  // Tests the member, since `base` has been moved from by now.
  if (!base_) throw std::invalid_argument("AnimatorOverrideController needs a base controller");
}

void AnimatorOverrideController::SetOverride(const AnimationClipPtr& original, AnimationClipPtr replacement) {
  if (!original) return;
  auto it = std::find_if(overrides_.begin(), overrides_.end(), [&](const auto& entry) { return entry.first == original; });
  if (!replacement) {
    if (it != overrides_.end()) overrides_.erase(it);
  } else if (it != overrides_.end()) {
    it->second = std::move(replacement);
  } else {
    overrides_.emplace_back(original, std::move(replacement));
  }
}

AnimationClipPtr AnimatorOverrideController::GetOverride(const AnimationClipPtr& original) const {
  for (const auto& [from, to] : overrides_)
    if (from == original) return to;
  return nullptr;
}

std::vector<std::pair<AnimationClipPtr, AnimationClipPtr>> AnimatorOverrideController::GetOverrides() const {
  std::vector<std::pair<AnimationClipPtr, AnimationClipPtr>> out;
  // These clips are already resolved by the base, so they are the keys SetOverride expects.
  for (AnimationClipPtr& clip : base_->animationClips()) {
    AnimationClipPtr replacement = GetOverride(clip);
    out.emplace_back(std::move(clip), std::move(replacement));
  }
  return out;
}

AnimationClipPtr AnimatorOverrideController::Resolve(const AnimationClipPtr& clip) const {
  // If the base turns A into B, an entry for B applies here and one for A does not.
  AnimationClipPtr inBase = base_->Resolve(clip);
  AnimationClipPtr replacement = GetOverride(inBase);
  return replacement ? replacement : inBase;
}

}  // namespace tovak::engine
