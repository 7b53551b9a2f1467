#pragma once
// Test set-up shared by the property bag and inventory tests: an in-memory store, a fresh PrefsUtils
// cache, the bus with the foundation's and the account's messages and no subscribers, a world on the
// manual clock and a log capture.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/account/account_events.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game::account_test {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(store_);
    PrefsUtils::ClearCacheForTests();
    Bootstrapper::Initialize();
    RegisterAccountEvents();
    EventBus::ClearAllSubscribersForTests();
  }
  void TearDown() override {
    EventBus::ClearAllSubscribersForTests();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }

  // What a restart forgets: the cached values (the store keeps everything).
  static void Restart() { PrefsUtils::ClearCacheForTests(); }
  // A stored text value, as an earlier run saved it.
  static void StoreText(std::string_view key, const std::string& text) {
    PrefsUtils::SetValue(key, text);
    Restart();
  }
  static std::string StoredText(std::string_view key) { return PrefsUtils::GetValue<std::string>(key, ""); }

  // NOTE: worker-thread steps take real time, so the frame budget is the world's generous default.
  template <class T>
  T Run(const engine::Task<T>& task) {
    return world_.Run(task);
  }

  std::shared_ptr<engine::MemoryStore> store_ = std::make_shared<engine::MemoryStore>();
  engine::testing::World world_;
  engine::testing::LogCapture log_;
};

}  // namespace tovak::game::account_test
