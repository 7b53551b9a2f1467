#pragma once
// The interfaces of sign-in: the front (IAuthenticator), one provider per sign-in kind
// (IAuthenticationProvider: who the player is on the device or on the platform's game account) and the
// account backend that signs the provider's identity in (IBackend). Main thread only.

#include <memory>
#include <string>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

class IAuthenticator {
 public:
  virtual ~IAuthenticator() = default;
  virtual bool IsLoggedIn() const = 0;
  virtual void Initialize() = 0;
  virtual engine::Task<void> LoginAsync(AuthenticationType authenticationType) = 0;
  virtual void Logout() = 0;
};

class IAuthenticationProvider {
 public:
  virtual ~IAuthenticationProvider() = default;
  virtual game::AuthenticationType AuthenticationType() const = 0;
  virtual std::string Identifier() = 0;
  // What the backend signs in with: the platform's authorisation code; "" when there is none.
  virtual std::string Token() const = 0;
  virtual void Initialize() = 0;
  // Fails with the provider's message when the player cannot be identified.
  virtual engine::Task<void> SignIn(bool isSilent, engine::CancellationToken cancellationToken = {}) = 0;
  virtual void SignOut() = 0;
};

// Providers are passed as shared pointers so that a sign-in under way keeps its provider.
class IBackend {
 public:
  virtual ~IBackend() = default;
  virtual std::string UserId() const = 0;
  virtual void SetUserId(std::string userId) = 0;
  virtual bool LoggedIn() const = 0;
  virtual void SetLoggedIn(bool loggedIn) = 0;
  virtual engine::Task<void> Initialize() = 0;
  virtual engine::Task<void> SignIn(std::shared_ptr<IAuthenticationProvider> provider,
                                    engine::CancellationToken cancellationToken = {}) = 0;
  virtual engine::Task<void> LinkAccount(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent,
                                         engine::CancellationToken cancellationToken = {}) = 0;
  virtual void SignOut() = 0;
};

}  // namespace tovak::game
