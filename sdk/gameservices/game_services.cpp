/*
 * One shared context ties the plug-in, the online sign-in and the leaderboards together, so they
 * work over the same store, clock and answer delay. The constructor builds each part from the ones
 * before it, which relies on the declaration order of the members in the class.
 */
#include "sdk/gameservices/game_services.h"

#include "engine/prefs/memory_store.h"
#include "sdk/common/default_instance.h"

namespace tovak::sdk::gameservices {
GameServices::GameServices(std::shared_ptr<engine::KeyValueStore> store, UtcClock clock)
    : context_(std::make_shared<ServiceContext>(std::move(store), std::move(clock))),
      game_account_(std::make_shared<GameAccountPlugin>(context_)),
      authentication_(std::make_shared<AuthenticationService>(context_, game_account_)),
      leaderboards_(std::make_shared<LeaderboardsService>(context_, authentication_)) {}

std::shared_ptr<GameServices> GameServices::Create(std::shared_ptr<engine::KeyValueStore> store, UtcClock clock) {
  // The constructor is private, which std::make_shared could not call.
  return std::shared_ptr<GameServices>(new GameServices(std::move(store), std::move(clock)));
}

std::shared_ptr<GameServices> GameServices::DefaultInstance() {
  return sdk::DefaultInstance<GameServices>::Get([] { return Create(std::make_shared<engine::MemoryStore>()); });
}

void GameServices::SetDefaultInstance(std::shared_ptr<GameServices> services) {
  sdk::DefaultInstance<GameServices>::Set(std::move(services));
}

}  // namespace tovak::sdk::gameservices
