/*
 * Routes sign-in, linking and sign-out requests to one shared backend, picking the identity
 * provider by kind. Construction registers the providers and then builds the backend, so a manager
 * is ready for LoginAsync as soon as it exists. A login also remembers its provider for a later
 * Logout. Results are not returned to the caller: the tasks just end, and the backends announce
 * the outcome as events.
 */
#include "game/identity/authentication_manager.h"

#include "engine/core/debug.h"
#include "game/foundation/runtime/app_root.h"
#include "game/identity/authentication_providers.h"
#include "game/identity/game_services_backend.h"
#include "game/identity/hybrid_backend.h"
#include "game/identity/prefs_backend.h"

namespace tovak::game {
namespace {

void LogNotFound(AuthenticationType type) {
  engine::Debug::LogError("Authentication provider for " + AuthenticationTypeName(type) + " not found.");
}

}  // namespace

AuthenticationManager::AuthenticationManager()
    : AuthenticationManager([] { return std::make_shared<HybridBackend<GameServicesBackend, PrefsBackend>>(); }) {}

// Providers are registered before Initialize, which loops over them.
AuthenticationManager::AuthenticationManager(BackendFactory makeBackend) : make_backend_(std::move(makeBackend)) {
  providers_.emplace_back(AuthenticationType::Guest, std::make_shared<GuestProvider>());
  providers_.emplace_back(AuthenticationType::GameAccount, std::make_shared<GameAccountProvider>());
  Initialize();
}

void AuthenticationManager::Initialize() {
  backend_ = make_backend_();
  backend_->Initialize().ForgetOwnedBy(tasks_);
  for (const auto& [type, provider] : providers_) provider->Initialize();
}

std::shared_ptr<IAuthenticationProvider> AuthenticationManager::Find(AuthenticationType type) const {
  for (const auto& [candidate, provider] : providers_)
    if (candidate == type) return provider;
  return nullptr;
}

engine::Task<void> AuthenticationManager::LoginAsync(AuthenticationType authenticationType) {
  std::shared_ptr<IAuthenticationProvider> provider = Find(authenticationType);
  if (!provider) {
    LogNotFound(authenticationType);
    co_return;
  }
  // Set before the outcome is known, so Logout signs out the provider of the latest attempt, even
  // a failed one. Linking leaves it alone.
  current_provider_ = provider;
  // The local pointer keeps this backend alive across the co_await if Initialize replaces backend_
  // meanwhile.
  std::shared_ptr<IBackend> backend = backend_;
  auto signIn = backend->SignIn(std::move(provider));
  co_await signIn;
}

engine::Task<void> AuthenticationManager::LinkAccountAsync(AuthenticationType authenticationType, bool isSilent) {
  if (!IsLoggedIn()) {
    engine::Debug::LogError("Cannot link account when not logged in.");
    co_return;
  }
  std::shared_ptr<IAuthenticationProvider> provider = Find(authenticationType);
  if (!provider) {
    LogNotFound(authenticationType);
    co_return;
  }
  std::shared_ptr<IBackend> backend = backend_;
  auto link = backend->LinkAccount(std::move(provider), isSilent);
  co_await link;
}

AuthenticationManager* IAuthenticationRoot::Current() {
  // A cross-cast between sibling interfaces; a null root and a root without this interface both
  // give nullptr.
  const auto* root = dynamic_cast<const IAuthenticationRoot*>(AppRoot::Current());
  return root ? root->AuthManager() : nullptr;
}

void AuthenticationManager::Logout() {
  backend_->SignOut();
  // Null until the first login with a known kind.
  if (current_provider_) current_provider_->SignOut();
}

}  // namespace tovak::game
