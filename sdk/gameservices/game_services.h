#pragma once
// GameServices: the game services the game signs in and keeps its leaderboards and achievements with, as
// one stand-in over one store (the app's "<app>.gameservices.sqlite"): the platform's game-account
// plug-in, the online sign-in service and the online leaderboards. Each is scriptable on its own; the
// answer delay and the time-out are shared.

#include <memory>

#include "engine/prefs/key_value_store.h"
#include "sdk/gameservices/authentication_service.h"
#include "sdk/gameservices/game_account_plugin.h"
#include "sdk/gameservices/leaderboards_service.h"
#include "sdk/gameservices/service_context.h"

namespace tovak::sdk::gameservices {

class GameServices {
 public:
  // `store` is the services' own (never the game's). A null clock reads the system's UTC time.
  static std::shared_ptr<GameServices> Create(std::shared_ptr<engine::KeyValueStore> store, UtcClock clock = {});

  // The instance the game uses. Without one installed, the first call makes one over an in-memory store.
  static std::shared_ptr<GameServices> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<GameServices> services);

  GameAccountPlugin& GameAccount() { return *game_account_; }
  AuthenticationService& Authentication() { return *authentication_; }
  LeaderboardsService& Leaderboards() { return *leaderboards_; }
  ServiceContext& Context() { return *context_; }

 private:
  GameServices(std::shared_ptr<engine::KeyValueStore> store, UtcClock clock);

  std::shared_ptr<ServiceContext> context_;
  std::shared_ptr<GameAccountPlugin> game_account_;
  std::shared_ptr<AuthenticationService> authentication_;
  std::shared_ptr<LeaderboardsService> leaderboards_;
};

}  // namespace tovak::sdk::gameservices
