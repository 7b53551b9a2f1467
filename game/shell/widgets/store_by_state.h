#pragma once
// StoreByState: shows a store page's groups by the store facade's loading state (Ready, Loading, Retry)
// and starts a load when the page finds the store not loaded. The facade must be initialised before the
// page is enabled. Main thread only.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/subscription.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class StoreByState : public TovakBehaviour {
 public:
  enum class State : int32_t { Ready = 0, Loading = 1, Retry = 2 };

  // ---- layout data
  StateBy<State, engine::GameObject> menuState;
  bool useAutoLoad = true;

  State CurrentState() const { return menuState.State(); }
  // Retry when the last load failed, else Ready or Loading by the facade; Loading starts a load unless one
  // runs (or automatic loading is off).
  void UpdateState(bool lastLoadSucceeded);
  // The retry button: as after a successful load, which loads again unless the store has loaded meanwhile.
  void OnRetryBtnClicked() { UpdateState(true); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscription store_loaded_;
};

}  // namespace tovak::game
