#pragma once
// AuthenticationManager: the sign-in front of the run. It holds one provider per supported kind (Guest
// and GameAccount, the platform's game account) and the account backend (online with an offline
// fall-back), signs the player in at start-up and later links the game account. Outcomes reach the rest
// of the game as LoginCompletedEvent and AuthenticationSucceedEvent. Made once by the application root;
// main thread only.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task_owner.h"
#include "game/identity/authentication.h"

namespace tovak::game {

class AuthenticationManager final : public IAuthenticator {
 public:
  using BackendFactory = std::function<std::shared_ptr<IBackend>()>;

  // Registers the providers and initialises the online backend with its offline fall-back.
  AuthenticationManager();
  // For tests: the backend is made by `makeBackend` at every Initialize.
  explicit AuthenticationManager(BackendFactory makeBackend);

  bool IsLoggedIn() const override { return backend_ && backend_->LoggedIn(); }
  std::string UserId() const { return backend_ ? backend_->UserId() : std::string(); }
  // Makes a new backend, starts its initialisation, then initialises every provider.
  void Initialize() override;
  // Signs in with the kind's provider; an unknown kind is logged ("Authentication provider for <kind> not
  // found.") and changes nothing. Fails only when the backend's sign-in throws.
  engine::Task<void> LoginAsync(AuthenticationType authenticationType) override;
  // Links the kind's account to the signed-in player; refused with an error line while not logged in.
  engine::Task<void> LinkAccountAsync(AuthenticationType authenticationType, bool isSilent);
  // Signs the backend out, then the current provider.
  void Logout() override;

 private:
  std::shared_ptr<IAuthenticationProvider> Find(AuthenticationType type) const;

  BackendFactory make_backend_;
  std::vector<std::pair<AuthenticationType, std::shared_ptr<IAuthenticationProvider>>> providers_;
  std::shared_ptr<IAuthenticationProvider> current_provider_;
  std::shared_ptr<IBackend> backend_;
  engine::TaskOwner tasks_;
};

// Implemented by the application root beside IAppRoot: the run's sign-in front, for the components that
// link the game account.
class IAuthenticationRoot {
 public:
  virtual ~IAuthenticationRoot() = default;
  virtual AuthenticationManager* AuthManager() const = 0;

  // The installed root's manager; nullptr without a root or when it has none.
  static AuthenticationManager* Current();
};

}  // namespace tovak::game
