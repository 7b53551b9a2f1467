#pragma once
// The player's property bag as a service: IAccount, its base (the map and the two bus handlers) and
// PrefsAccountService, which keeps the whole bag as one JSON text under "user_properties".
//
// Features never write the bag directly: they raise PlayerDataUpdateRequestEvent, which the bag, as its
// primary subscriber, stores when the value differs from the held one. A successful sign-in that is not
// an account link stores the user id ("id").
//
// Threading: main thread, except that the load merges the stored entries in on a worker thread (the map
// is thread-safe, account_service_properties.h). The key-value store is only touched from the main thread.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/core/subscription.h"
#include "game/account/account_service_properties.h"
#include "game/foundation/events/events.h"
#include "game/foundation/persistence/prefs_document.h"

namespace tovak::game {

class IAccount {
 public:
  virtual ~IAccount() = default;

  virtual std::string ID() const = 0;           // "id", "" when absent
  virtual std::string DisplayName() const = 0;  // "displayName", "" when absent
  virtual AccountProperties& Properties() = 0;
  virtual const AccountProperties& Properties() const = 0;
  // Loads the stored bag; the token is not consulted.
  virtual engine::Task<void> InitializeAsync(engine::CancellationToken token) = 0;
  // Writes the bag to storage; isSync: stored before Save returns (the returned task is then done).
  virtual engine::Task<void> Save(bool isSync, engine::CancellationToken token) = 0;
  // Has the bag written into the store by the next commit, as it is then; false when that cannot be
  // promised yet (a load still runs, or the service does not write at commits: Save then).
  virtual bool SaveAtNextCommit();
  // Stores the value when `force` is set or it differs from the held one; true when it stored.
  virtual bool UpdateProperty(std::string_view key, nlohmann::json value, bool force) = 0;
  // Ends the bus subscriptions; the map stays as it is.
  virtual void Dispose() = 0;

  // The key's value as T (account_service_conversion.h); `defaultValue` when absent. Conversion errors
  // reach the caller.
  template <class T>
  T TryGetProperty(std::string_view key, std::type_identity_t<T> defaultValue) const {
    return Properties().TryGet<T>(key, std::move(defaultValue));
  }
};

// Owns the map and subscribes the bag's handlers at construction, before every other subscriber of
// PlayerDataUpdateRequestEvent and LoginCompletedEvent (their types must be registered with the bus).
// Main thread.
class BaseAccountService : public IAccount {
 public:
  BaseAccountService();
  ~BaseAccountService() override;
  BaseAccountService(const BaseAccountService&) = delete;
  BaseAccountService& operator=(const BaseAccountService&) = delete;

  std::string ID() const override;
  std::string DisplayName() const override;
  AccountProperties& Properties() override { return *properties_; }
  const AccountProperties& Properties() const override { return *properties_; }
  bool UpdateProperty(std::string_view key, nlohmann::json value, bool force) override;
  void Dispose() override;

 protected:
  // Shared with work in flight (the load's merge), which may outlive the service.
  const std::shared_ptr<AccountProperties>& SharedProperties() const { return properties_; }

 private:
  void OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& request);
  void OnLoginCompleted(const LoginCompletedEvent& login);

  std::shared_ptr<AccountProperties> properties_ = std::make_shared<AccountProperties>();
  engine::SubscriptionSet subscriptions_;  // to the bus, until Dispose
};

// The bag in the engine's key-value store under "user_properties", as the compact JSON of the map inside
// the {"d":value} text wrapper (PrefsUtils).
//
// Load: the stored text is read on the main thread, parsed and merged on a worker thread; an entry
// written while the load runs is newer and is kept. A text that cannot be read (not JSON, not an object)
// is logged as an exception and copied under "user_properties_backup" with an error line, and the bag
// keeps what it holds. A save asked for while the load runs waits for it, so the stored text is never
// replaced before it was read (NOTE: a synchronous save then becomes asynchronous).
class PrefsAccountService final : public BaseAccountService {
 public:
  PrefsAccountService();
  engine::Task<void> InitializeAsync(engine::CancellationToken token) override;
  // isSync: serialised and stored at once; otherwise the map's copy is serialised on a worker thread and
  // stored from the main thread. A cancelled token stores nothing; a failure faults the task and keeps
  // the previous stored text.
  engine::Task<void> Save(bool isSync, engine::CancellationToken token) override;
  // Marks the stored bag changed: its JSON is written from the live map just before the next commit
  // (PrefsDocument), with no copy of the map and no allocation once warm.
  bool SaveAtNextCommit() override;

 private:
  engine::Task<void> load_;
  PrefsDocument document_;
};

}  // namespace tovak::game
