#pragma once
// PrefsBackend: the offline account backend, the fall-back when the online sign-in cannot run. Its user
// id is the one kept on the device under "user_id" ("0" when none was ever kept); its sign-in reports that
// id as a guest one frame later. It never links. Main thread only.

#include <memory>
#include <string>

#include "game/identity/authentication.h"

namespace tovak::game {

class PrefsBackend final : public IBackend, public std::enable_shared_from_this<PrefsBackend> {
 public:
  std::string UserId() const override { return user_id_; }
  // Keeps the id under "user_id" at once.
  void SetUserId(std::string userId) override;
  bool LoggedIn() const override { return logged_in_; }
  void SetLoggedIn(bool loggedIn) override { logged_in_ = loggedIn; }
  // Loads "user_id"; completes at once.
  engine::Task<void> Initialize() override;
  // Waits one frame, raises LoginCompletedEvent (Guest, the kept id, no error), then counts as logged in.
  // The provider's kind is not used.
  engine::Task<void> SignIn(std::shared_ptr<IAuthenticationProvider> provider,
                            engine::CancellationToken cancellationToken = {}) override;
  // Fails with std::logic_error "LinkAccount is not supported in PrefsBackend.".
  engine::Task<void> LinkAccount(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent,
                                 engine::CancellationToken cancellationToken = {}) override;
  void SignOut() override { logged_in_ = false; }

 private:
  std::string user_id_;
  bool logged_in_ = false;
};

}  // namespace tovak::game
