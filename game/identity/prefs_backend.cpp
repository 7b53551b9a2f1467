/*
 * Stands in for an online account with one id, held in user_id_ and mirrored in the device
 * preferences. Initialize has to run before SignIn, because SignIn reports whatever user_id_ holds
 * and reads nothing from storage.
 */
#include "game/identity/prefs_backend.h"

#include <stdexcept>

#include "engine/async/awaitables.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {

void PrefsBackend::SetUserId(std::string userId) {
  user_id_ = std::move(userId);
  PrefsUtils::SetValue(PrefsKeys::Account::UserId, user_id_);
}

engine::Task<void> PrefsBackend::Initialize() {
  user_id_ = PrefsUtils::GetValue<std::string>(PrefsKeys::Account::UserId, "0");
  logged_in_ = false;
  return engine::Task<void>::CompletedTask();
}

engine::Task<void> PrefsBackend::SignIn(std::shared_ptr<IAuthenticationProvider> /*provider*/,
                                        engine::CancellationToken cancellationToken) {
  // self keeps the backend alive while the coroutine is suspended.
  auto self = shared_from_this();
  auto frame = engine::NextFrame(cancellationToken);
  co_await frame;
  // Raised before the flag is set, so a handler running inside Raise reads the LoggedIn value from
  // before this sign-in.
  Raise(LoginCompletedEvent(AuthenticationType::Guest, user_id_, false, ""));
  logged_in_ = true;
}

engine::Task<void> PrefsBackend::LinkAccount(std::shared_ptr<IAuthenticationProvider> /*provider*/, bool /*isSilent*/,
                                             engine::CancellationToken /*cancellationToken*/) {
  // The error travels in the task and surfaces when it is awaited, not at the call.
  return engine::Task<void>::FromException(std::make_exception_ptr(std::logic_error("LinkAccount is not supported in PrefsBackend.")));
}

}  // namespace tovak::game
