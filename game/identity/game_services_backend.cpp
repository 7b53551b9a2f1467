/*
 * Turns a sign-in or link request into provider identification, a retried service call and one
 * closing event. SignIn and LinkAccount share Run, which hands the service call to SafeLoginAsync
 * and ends in OnSuccess or OnError. Failures travel through last_error_, written by Run or
 * SafeLoginAsync and read when the event is raised. The object must be owned by a shared_ptr,
 * since both coroutines call shared_from_this.
 */
#include "game/identity/game_services_backend.h"

#include <cmath>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;

gs::AuthenticationService& Service() { return gs::GameServices::DefaultInstance()->Authentication(); }

[[noreturn]] void ThrowNotSupported(AuthenticationType type) {
  throw std::logic_error(AuthenticationTypeName(type) + " is not supported.");
}

}  // namespace

void GameServicesBackend::SetUserId(std::string /*userId*/) {
  throw std::logic_error("It is not allowed to set UserId directly.");
}

// Clears the login flag but keeps the last user id.
engine::Task<void> GameServicesBackend::Initialize() {
  logged_in_ = false;
  return engine::Task<void>::CompletedTask();
}

engine::Task<void> GameServicesBackend::SignIn(std::shared_ptr<IAuthenticationProvider> provider,
                                               engine::CancellationToken cancellationToken) {
  return Run(std::move(provider), false, false, std::move(cancellationToken));
}

engine::Task<void> GameServicesBackend::LinkAccount(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent,
                                                    engine::CancellationToken cancellationToken) {
  return Run(std::move(provider), isSilent, true, std::move(cancellationToken));
}

void GameServicesBackend::SignOut() {
  Service().SignOut(false);
  logged_in_ = false;
}

engine::Task<void> GameServicesBackend::GetLoginProcess(AuthenticationType type, std::string token) {
  switch (type) {
    case AuthenticationType::GameAccount: return Service().SignInWithGameAccountAsync(std::move(token));
    case AuthenticationType::Guest: return Service().SignInAnonymouslyAsync();
    // Throws from the call itself, not through a task, so callers must make the call inside their
    // try block.
    default: ThrowNotSupported(type);
  }
}

engine::Task<void> GameServicesBackend::GetLinkAccountProcess(AuthenticationType type, std::string token) {
  if (type != AuthenticationType::GameAccount) ThrowNotSupported(type);
  return Service().LinkWithGameAccountAsync(std::move(token), true);
}

engine::Task<bool> GameServicesBackend::SafeLoginAsync(std::function<engine::Task<void>()> loginFunc, int maxRetries,
                                                       double delayInSeconds) {
  // Keeps the backend alive through the waits, even if its owner lets go of it.
  auto self = shared_from_this();
  // The answer when maxRetries is 0 or less and the loop does not run.
  last_error_ = "LoginFailed";
  for (int attempt = 0; attempt < maxRetries; ++attempt) {
    try {
      // Called inside the try so that an unsupported kind, which throws before there is a task,
      // counts as a failed attempt too.
      auto login = loginFunc();
      co_await login;
      co_return true;
    } catch (const std::exception& e) {
      last_error_ = e.what();
    } catch (...) {
      last_error_ = "LoginFailed";
    }
    if (attempt == maxRetries - 1) co_return false;
    // With the defaults, attempt 0 gives 2 x 1 = 2 s and attempt 1 gives 2 x 2 = 4 s; attempt 2
    // has already returned above. The wait stands outside the handlers because C++ forbids
    // co_await in a catch block.
    const double waitSeconds = delayInSeconds * std::pow(2.0, attempt);
    auto wait = engine::Delay(static_cast<int>(std::lround(waitSeconds * 1000.0)), engine::DelayType::DeltaTime);
    co_await wait;
  }
  co_return false;
}

engine::Task<void> GameServicesBackend::Run(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent,
                                            bool isAccountLinking, engine::CancellationToken cancellationToken) {
  auto self = shared_from_this();
  const AuthenticationType type = provider->AuthenticationType();
  bool identified = true;
  try {
    auto signIn = provider->SignIn(isSilent, cancellationToken);
    co_await signIn;
  } catch (const std::exception& e) {
    last_error_ = e.what();
    identified = false;
  }
  if (!identified) {
    OnError(type, isAccountLinking);
    co_return;
  }
  // Read after the provider's sign-in, which is what fills it. The lambda holds copies, so each
  // attempt passes the same token.
  const std::string token = provider->Token();
  auto login = SafeLoginAsync([type, token, isAccountLinking] {
    return isAccountLinking ? GetLinkAccountProcess(type, token) : GetLoginProcess(type, token);
  });
  const bool succeeded = co_await login;
  succeeded ? OnSuccess(type, isAccountLinking) : OnError(type, isAccountLinking);
}

void GameServicesBackend::OnSuccess(AuthenticationType type, bool isAccountLinking) {
  const std::string playerId = Service().PlayerId();
  // A link reports the player's id in the event but leaves the login state alone. For a sign-in
  // the state is set before the event, so listeners already see this backend as logged in.
  if (!isAccountLinking) {
    user_id_ = playerId;
    logged_in_ = true;
  }
  Raise(LoginCompletedEvent(type, playerId, isAccountLinking, ""));
}

// The event's id is empty, but user_id_ and logged_in_ stay as they were: a player whose link
// fails remains signed in.
void GameServicesBackend::OnError(AuthenticationType type, bool isAccountLinking) {
  Raise(LoginCompletedEvent(type, "", isAccountLinking, last_error_));
}

}  // namespace tovak::game
