/*
 * Establishes who the player is before a backend signs them in. The guest is answered at once from
 * the device id, while the game account bridges the plug-in's two chained callbacks, sign-in and
 * then authorisation code, to one awaitable task. A caller reads Token() after SignIn has
 * completed, since the code is stored just before that.
 */
#include "game/identity/authentication_providers.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game {

namespace gs = sdk::gameservices;

std::string GuestProvider::Identifier() {
  if (identifier_.empty()) identifier_ = engine::SystemInfo::deviceUniqueIdentifier();
  return identifier_;
}

engine::Task<void> GuestProvider::SignIn(bool /*isSilent*/, engine::CancellationToken /*cancellationToken*/) {
  // Raised before the task is returned, so listeners hear of it ahead of the backend's
  // LoginCompletedEvent.
  Raise(AuthenticationSucceedEvent(AuthenticationType::Guest, Identifier(), ""));
  return engine::Task<void>::CompletedTask();
}

std::string GameAccountProvider::Identifier() { return gs::GameServices::DefaultInstance()->GameAccount().UserId(); }

engine::Task<void> GameAccountProvider::SignIn(bool isSilent, engine::CancellationToken cancellationToken) {
  std::shared_ptr<gs::GameServices> services = gs::GameServices::DefaultInstance();
  // NOTE: only the plug-in's callbacks own the source: if they are dropped unanswered, the source goes and
  // this coroutine with it, instead of waiting forever.
  auto pending = std::make_shared<engine::TaskCompletionSource<void>>();
  auto done = pending->GetTask();
  // Weak, so that the cancellation callback does not keep an unanswered source alive.
  const std::weak_ptr<engine::TaskCompletionSource<void>> weakPending = pending;
  const engine::CancellationRegistration cancel = cancellationToken.Register([weakPending] {
    if (auto source = weakPending.lock()) source->TrySetCanceled();
  });
  // Holds the shared token string and not `this`, so a late answer does not touch a destroyed
  // provider.
  auto answer = [services, pending, token = token_](gs::SignInStatus status) {
    if (status != gs::SignInStatus::Success) {
      pending->TrySetException(std::make_exception_ptr(
          std::runtime_error("GAMEACCOUNT Sign-in failed: " + std::string(gs::SignInStatusName(status)))));
      return;
    }
    // The inner callback takes its own reference to the source, which must last until the code
    // arrives.
    services->GameAccount().RequestServerSideAccess(true, [pending, token](std::string code) {
      *token = std::move(code);
      pending->TrySetResult();
    });
  };
  // Gives up the coroutine's own reference. The moves below matter for the same reason: a copy of
  // `answer` left in this frame would also own the source.
  pending.reset();
  if (isSilent) {
    services->GameAccount().Authenticate(std::move(answer));
  } else {
    services->GameAccount().ManuallyAuthenticate(std::move(answer));
  }
  co_await done;
}

}  // namespace tovak::game
