#pragma once
// GameServicesBackend: the online account backend over the game services' online sign-in. A sign-in first
// lets the provider identify the player, then signs the provider's identity in (anonymously for a guest,
// with the authorisation code for the game account) or links the code to the signed-in player, trying
// the service three times, 2 s and 4 s of scaled time apart. Every outcome is announced with one
// LoginCompletedEvent; nothing is thrown. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "game/identity/authentication.h"

namespace tovak::game {

class GameServicesBackend final : public IBackend, public std::enable_shared_from_this<GameServicesBackend> {
 public:
  // The service's player id after the last successful sign-in; "" before.
  std::string UserId() const override { return user_id_; }
  // Refused: std::logic_error "It is not allowed to set UserId directly.".
  void SetUserId(std::string userId) override;
  bool LoggedIn() const override { return logged_in_; }
  void SetLoggedIn(bool loggedIn) override { logged_in_ = loggedIn; }
  engine::Task<void> Initialize() override;
  engine::Task<void> SignIn(std::shared_ptr<IAuthenticationProvider> provider,
                            engine::CancellationToken cancellationToken = {}) override;
  // A link never changes UserId or LoggedIn.
  engine::Task<void> LinkAccount(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent,
                                 engine::CancellationToken cancellationToken = {}) override;
  // Signs out of the service, keeping its credentials.
  void SignOut() override;

  // Runs `loginFunc` until it succeeds, at most `maxRetries` times, waiting delayInSeconds x 2^attempt of
  // scaled time after each failed attempt but the last. False when every attempt failed; the last
  // failure's message is then the last error.
  engine::Task<bool> SafeLoginAsync(std::function<engine::Task<void>()> loginFunc, int maxRetries = 3,
                                    double delayInSeconds = 2.0);
  const std::string& LastError() const { return last_error_; }

 private:
  engine::Task<void> Run(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent, bool isAccountLinking,
                         engine::CancellationToken cancellationToken);
  // The service calls; "<type> is not supported." (std::logic_error) for a kind without one.
  static engine::Task<void> GetLoginProcess(AuthenticationType type, std::string token);
  static engine::Task<void> GetLinkAccountProcess(AuthenticationType type, std::string token);
  void OnSuccess(AuthenticationType type, bool isAccountLinking);
  void OnError(AuthenticationType type, bool isAccountLinking);

  std::string user_id_;
  bool logged_in_ = false;
  std::string last_error_;
};

}  // namespace tovak::game
