#pragma once
// The sign-in providers: the guest, identified by the device, and the platform's game account, whose
// plug-in signs the player in and hands out the authorisation code the online backend signs in with.
// Main thread only.

#include <memory>
#include <string>

#include "game/identity/authentication.h"

namespace tovak::game {

class GuestProvider final : public IAuthenticationProvider {
 public:
  game::AuthenticationType AuthenticationType() const override { return AuthenticationType::Guest; }
  // The device's unique identifier, read on first use and kept (read again while it is empty).
  std::string Identifier() override;
  std::string Token() const override { return token_; }
  void Initialize() override {}
  // Raises AuthenticationSucceedEvent (Guest, the identifier, an empty token) and completes at once.
  engine::Task<void> SignIn(bool isSilent, engine::CancellationToken cancellationToken = {}) override;
  void SignOut() override { token_.clear(); }

 private:
  std::string identifier_;
  std::string token_;
};

class GameAccountProvider final : public IAuthenticationProvider {
 public:
  game::AuthenticationType AuthenticationType() const override { return AuthenticationType::GameAccount; }
  // The plug-in's current user id, read on each use.
  std::string Identifier() override;
  std::string Token() const override { return *token_; }
  void Initialize() override {}
  // The silent or the interactive sign-in, then the server authorisation code (kept as the token). Fails
  // with "GAMEACCOUNT Sign-in failed: <status>" when the plug-in does not sign in; cancelled with the token.
  engine::Task<void> SignIn(bool isSilent, engine::CancellationToken cancellationToken = {}) override;
  void SignOut() override {}

 private:
  // Shared with the plug-in's callbacks, which may answer after this provider is gone.
  std::shared_ptr<std::string> token_ = std::make_shared<std::string>();
};

}  // namespace tovak::game
