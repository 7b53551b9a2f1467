#pragma once
// Test helpers: the game services over an in-memory store on a manual UTC clock, in a test world.

#include <memory>

#include "engine/prefs/memory_store.h"
#include "engine/testing/world.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::sdk::gameservices::testing {

struct ServicesFixture {
  ServicesFixture() { Restart(); }
  // New services over the same store, as after a restart of the app.
  void Restart() {
    services = GameServices::Create(store, [this] { return nowMs; });
  }
  // Signs in on a fresh, initialised service: anonymously, or with the game account.
  void SignInAnonymously() {
    auto init = services->Authentication().InitializeAsync();
    world.Run(init);
    auto signIn = services->Authentication().SignInAnonymouslyAsync();
    world.Run(signIn);
  }

  engine::testing::World world{100};
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  int64_t nowMs = 1'700'000'000'000;
  std::shared_ptr<GameServices> services;
};

}  // namespace tovak::sdk::gameservices::testing
