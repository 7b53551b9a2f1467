/*
 * Enabling the page shows the current state, and every completed load feeds its result back into
 * the same update.
 */
#include "game/shell/widgets/store_by_state.h"

#include "game/services/iap/iap_args.h"
#include "game/services/iap/iap_manager.h"

namespace tovak::game {

void StoreByState::UpdateState(bool lastLoadSucceeded) {
  IAPManager& store = IAPManager::Instance();
  // A failed load takes precedence and gives Retry, which never starts a load itself, so failures
  // cannot loop.
  const State state = !lastLoadSucceeded ? State::Retry : store.IsStoreLoaded() ? State::Ready : State::Loading;
  menuState.SetState(state);
  if (state == State::Loading && useAutoLoad && !store.IsStoreLoadInProgress()) store.Load(false);
}

void StoreByState::OnEnable() {
  // Subscribed before the first update, which may itself start a load.
  store_loaded_ = IAPManager::Instance().OnLoadStoreCompleteEvent.Subscribe(
      [this](IAPManager*, const LoadStoreCompleteArgs& args) { UpdateState(args.IsSuccess()); });
  UpdateState(true);
}

void StoreByState::OnDisable() { store_loaded_.Reset(); }

}  // namespace tovak::game
