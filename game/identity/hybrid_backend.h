#pragma once
// HybridBackend<TOnline, TOffline>: an online account backend with an offline one as fall-back. Every
// sign-in goes online first; a successful one keeps the online user id with the offline backend (under
// "user_id"), and only an exception escaping the online sign-in makes the offline backend current until
// the next sign-in. Links go online only. Main thread only; owned by a shared_ptr.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/async/task_owner.h"
#include "engine/core/debug.h"
#include "game/identity/authentication.h"

namespace tovak::game {

template <class TOnline, class TOffline>
class HybridBackend final : public IBackend, public std::enable_shared_from_this<HybridBackend<TOnline, TOffline>> {
 public:
  // The current backend's; both std::logic_error before Initialize.
  std::string UserId() const override { return Current().UserId(); }
  void SetUserId(std::string userId) override { Current().SetUserId(std::move(userId)); }
  bool LoggedIn() const override { return Current().LoggedIn(); }
  void SetLoggedIn(bool loggedIn) override { Current().SetLoggedIn(loggedIn); }

  // Makes both backends, starts the online one's initialisation and makes it current; completes at once.
  engine::Task<void> Initialize() override {
    online_ = std::make_shared<TOnline>();
    offline_ = std::make_shared<TOffline>();
    online_->Initialize().ForgetOwnedBy(tasks_);
    current_ = online_;
    return engine::Task<void>::CompletedTask();
  }

  engine::Task<void> SignIn(std::shared_ptr<IAuthenticationProvider> provider,
                            engine::CancellationToken cancellationToken = {}) override {
    auto self = this->shared_from_this();
    current_ = online_;
    std::string failure;
    bool failed = false;
    try {
      auto online = online_->SignIn(provider, cancellationToken);
      co_await online;
    } catch (const std::exception& e) {
      failed = true;
      failure = e.what();
    }
    if (!failed) {
      if (online_->LoggedIn()) offline_->SetUserId(online_->UserId());
      co_return;
    }
    engine::Debug::LogWarning("Failed to sign in with online backend: " + failure + ". Falling back to offline backend.");
    current_ = offline_;
    auto init = offline_->Initialize();
    co_await init;
    auto offline = offline_->SignIn(provider, cancellationToken);
    co_await offline;
  }

  engine::Task<void> LinkAccount(std::shared_ptr<IAuthenticationProvider> provider, bool isSilent,
                                 engine::CancellationToken cancellationToken = {}) override {
    auto self = this->shared_from_this();
    std::string failure;
    bool failed = false;
    try {
      auto link = online_->LinkAccount(provider, isSilent, cancellationToken);
      co_await link;
    } catch (const std::exception& e) {
      failed = true;
      failure = e.what();
    }
    if (failed) engine::Debug::LogWarning("Failed to link account with online backend: " + failure + ".");
  }

  void SignOut() override {
    if (online_) online_->SignOut();
    if (offline_) offline_->SignOut();
  }

  TOnline& Online() const { return *online_; }
  TOffline& Offline() const { return *offline_; }

 private:
  IBackend& Current() const {
    if (!current_) throw std::logic_error("The account backend is not initialised");
    return *current_;
  }

  std::shared_ptr<TOnline> online_;
  std::shared_ptr<TOffline> offline_;
  std::shared_ptr<IBackend> current_;
  engine::TaskOwner tasks_;
};

}  // namespace tovak::game
