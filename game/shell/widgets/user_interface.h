#pragma once
// The bases of everything that is shown and hidden: BaseAnimatable gives a component an optional in- and
// out-animation; UserInterface adds the show and hide contract with its hooks. Showing activates the
// element's object and plays its in-animation; hiding plays the out-animation and deactivates it.
//
// Show and Hide never throw: an error (a cancelled animation included) is logged and reported as false.
// Main thread only.

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/object.h"
#include "game/foundation/runtime/menu_parameter.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/base_animation.h"

namespace tovak::game {

class BaseAnimatable : public TovakBehaviour {
 public:
  // ---- layout data (each optional)
  engine::Ref<BaseAnimation> inAnimation;
  engine::Ref<BaseAnimation> outAnimation;

  bool AnimateIn() const { return static_cast<bool>(inAnimation); }
  bool AnimateOut() const { return static_cast<bool>(outAnimation); }

  // Play the animation when it is set and end when it does; end at once otherwise. Canceled when the
  // token ends the animation.
  engine::Task<void> PlayInAnimationAsync(engine::CancellationToken cancellationToken);
  engine::Task<void> PlayOutAnimationAsync(engine::CancellationToken cancellationToken);
};

class UserInterface : public BaseAnimatable {
 public:
  // The parameter of the most recent show (empty before the first).
  const MenuParameter& LatestParams() const { return latest_params_; }
  // This element's own object is active (whatever its parents are).
  bool IsShowing() const;

  // False, running no hook, when the token is already cancelled or the element is showing.
  virtual engine::Task<bool> Show(MenuParameter param = {}, engine::CancellationToken cancellationToken = {});
  // False, running no hook, when the token is already cancelled or the element is not showing.
  // `immediate` skips the out-animation; both hide hooks still run.
  virtual engine::Task<bool> Hide(bool immediate = false, engine::CancellationToken cancellationToken = {});
  // For close buttons: starts Hide(false) without a token.
  void HideButtonClicked();

 protected:
  // The hooks, in the order a show or hide runs them; each does nothing here. A hook that throws fails
  // the show or hide.
  virtual void OnBeforeShow(const MenuParameter& param);
  virtual void OnAfterShow(const MenuParameter& param);
  virtual void OnAfterInAnimation(const MenuParameter& param);
  virtual void OnBeforeHide();
  virtual void OnAfterHide();

 private:
  MenuParameter latest_params_;
};

}  // namespace tovak::game
