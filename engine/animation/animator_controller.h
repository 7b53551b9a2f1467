#pragma once
// What an Animator plays: clips, a controller of states and transitions (layout data), and an override
// controller that plays other clips in the same states. Built on the main thread before they are given
// to an animator; shared by handle.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovak::engine {

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  bool isLooping = false;
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

struct AnimatorState {
  std::string name;
  AnimationClipPtr motion;  // its length is the state's length; without one, `length` is
  float length = 1;
  bool loop = false;        // when there is no motion
  float speed = 1;
};

// Taken when the animator is in `from` (empty: in any state) and the condition holds: the trigger or bool
// named `parameter` is set (a trigger is used up); with an empty parameter, when `from` has played once.
struct AnimatorTransition {
  std::string from;
  std::string parameter;
  std::string to;
  float duration = 0;  // seconds of blending, during which `to` is the next state
};

class RuntimeAnimatorController {
 public:
  explicit RuntimeAnimatorController(std::string name = "Controller") : name_(std::move(name)) {}
  virtual ~RuntimeAnimatorController() = default;

  const std::string& name() const { return name_; }

  // The first state added is the one the animator enters.
  void AddState(AnimatorState state) { states_.push_back(std::move(state)); }
  void AddTransition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }
  virtual const std::vector<AnimatorState>& states() const { return states_; }
  virtual const std::vector<AnimatorTransition>& transitions() const { return transitions_; }

  // The clips the states play, each once, in state order, as this controller plays them.
  std::vector<AnimationClipPtr> animationClips() const;
  // The clip that plays where the states name `clip`.
  virtual AnimationClipPtr Resolve(const AnimationClipPtr& clip) const { return clip; }

 private:
  std::string name_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
};
using AnimatorControllerPtr = std::shared_ptr<RuntimeAnimatorController>;

// Plays the states and transitions of `base` with some of its clips replaced.
class AnimatorOverrideController final : public RuntimeAnimatorController {
 public:
  // std::invalid_argument for a null base.
  explicit AnimatorOverrideController(AnimatorControllerPtr base);

  const AnimatorControllerPtr& runtimeAnimatorController() const { return base_; }
  const std::vector<AnimatorState>& states() const override { return base_->states(); }
  const std::vector<AnimatorTransition>& transitions() const override { return base_->transitions(); }

  // `original` is a clip as the base plays it; a null replacement removes the override.
  void SetOverride(const AnimationClipPtr& original, AnimationClipPtr replacement);
  AnimationClipPtr GetOverride(const AnimationClipPtr& original) const;
  // Every clip of the base with its replacement (null where there is none), in the base's clip order.
  std::vector<std::pair<AnimationClipPtr, AnimationClipPtr>> GetOverrides() const;
  AnimationClipPtr Resolve(const AnimationClipPtr& clip) const override;

 private:
  AnimatorControllerPtr base_;
  std::vector<std::pair<AnimationClipPtr, AnimationClipPtr>> overrides_;
};

}  // namespace tovak::engine
