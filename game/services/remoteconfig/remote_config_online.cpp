/*
 * Answers configuration reads from the service's activated values once is_initialized_ is true,
 * and from the embedded defaults before that or for a key the service lacks. The start-up
 * coroutine sets service_ first and raises the flag only after an activation, so the flag is the
 * hand-over between start-up and readers. A failed activation or fetch attempt is absorbed inside
 * the sequence, while other errors reach the outer catch. Each way through the start-up settles
 * Activated by way of CompleteActivated.
 */
#include "game/services/remoteconfig/remote_config_online.h"

#include <limits>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/prefs/prefs.h"
#include "game/foundation/runtime/main_thread_dispatcher.h"
#include "game/services/common/online_services_initializer.h"

namespace tovak::game {
namespace {

using sdk::remoteconfig::DependencyStatus;
using sdk::remoteconfig::LastFetchStatus;

constexpr int kFetchAttempts = 3;
constexpr int kFirstRetryDelayMs = 2500;

// Both bounds pass: -2147483648 is returned unchanged, while 3000000000 lies above 2147483647 and
// throws instead of wrapping.
int32_t NarrowChecked(int64_t value) {
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    throw std::overflow_error("Arithmetic operation resulted in an overflow.");
  return static_cast<int32_t>(value);
}

}  // namespace

RemoteConfigOnline::RemoteConfigOnline() : activated_(Discard(activated_source_.GetTask())) {}

engine::Task<void> RemoteConfigOnline::Discard(engine::Task<bool> task) { co_await task; }

void RemoteConfigOnline::CompleteActivated(bool activated) {
  // The flag changes at the call, not when the posted job runs, so a second call made in between
  // is dropped too.
  if (activated_completed_) return;
  activated_completed_ = true;
  // The job captures its own copy of the source rather than this, so it does not touch the object
  // when it runs later.
  engine::TaskCompletionSource<bool> source = activated_source_;
  if (engine::Scheduler* scheduler = engine::Scheduler::Current()) {
    scheduler->Post([source, activated]() mutable { source.TrySetResult(activated); });
  } else {
    source.TrySetResult(activated);
  }
}

void RemoteConfigOnline::LogException(std::exception_ptr error) {
  EngineMainThreadDispatcher::Enqueue([error] { engine::Debug::LogException(error); });
}

engine::Task<void> RemoteConfigOnline::InitializeInternalAsync(RemoteConfigSettings settings) {
  try {
    auto embedded = RemoteConfigEmbedded::InitializeInternalAsync(settings);
    auto dependencies = OnlineServicesInitializer::CheckAndFixDependenciesAsync();
    auto both = engine::WhenAll(embedded, dependencies);
    co_await both;
    if (dependencies.Result() != DependencyStatus::Available) {
      CompleteActivated(false);
      co_return;
    }

    service_ = sdk::remoteconfig::RemoteConfigService::DefaultInstance();
    // The fallback is the current version, so a store without the key counts as a match and the
    // kept values are activated. A stored 3 against settings of 4 skips the activation.
    const int32_t storedVersion = engine::Prefs::GetInt(OnlineRemoteConfigVersionKey, settings.version);
    if (storedVersion != settings.version) {
      // The kept values were fetched for another configuration set: they stay inactive.
      CompleteActivated(false);
    } else {
      std::exception_ptr activationError;
      try {
        auto activate = service_->ActivateAsync();
        co_await activate;
        // The release store pairs with the acquire load in ReadConfigValue: a reader that sees
        // true also sees service_. It comes before CompleteActivated so that whoever awaits
        // Activated already reads service values.
        is_initialized_.store(true, std::memory_order_release);
        CompleteActivated(true);
      } catch (...) {
        activationError = std::current_exception();
      }
      if (activationError) {
        CompleteActivated(false);
        LogException(activationError);
      }
    }

    int delayMs = kFirstRetryDelayMs;
    for (int attempt = 0; attempt < kFetchAttempts; ++attempt) {
      bool fetched = false;
      try {
        auto fetch = service_->FetchAsync(settings.cacheExpiration);
        co_await fetch;
        auto activate = service_->ActivateAsync();
        co_await activate;
        fetched = service_->Info().lastFetchStatus == LastFetchStatus::Success;
        if (fetched) is_initialized_.store(true, std::memory_order_release);
      } catch (...) {
        // A failed attempt is retried without a line.
        fetched = false;
      }
      if (fetched) {
        // Written only after a success, so failed runs leave the old version in place. The flag is
        // already up here, so subscribers called by the next line read the fetched values.
        engine::Prefs::SetInt(OnlineRemoteConfigVersionKey, settings.version);
        OnConfigChanged().Invoke();
        break;
      }
      // The wait also follows the last failed attempt, so a start-up whose fetches all fail spends
      // 2.5 + 5 + 10 = 17.5 s waiting before it completes.
      auto wait = engine::Delay(delayMs, engine::DelayType::Realtime);
      co_await wait;
      delayMs *= 2;
    }
  } catch (...) {
    // Has no effect when activation was already reported, for example when a change subscriber
    // throws after a successful fetch.
    CompleteActivated(false);
    LogException(std::current_exception());
  }
}

RawConfigValue RemoteConfigOnline::ReadConfigValue(const std::string& configKey, ConfigKind kind,
                                                   std::string (*typeName)()) const {
  if (!is_initialized_.load(std::memory_order_acquire))
    return RemoteConfigEmbedded::ReadConfigValue(configKey, kind, typeName);
  // This local must outlive the switch, because value refers into the map it points to.
  const auto values = service_->AllValues();
  const auto found = values->find(configKey);
  if (found == values->end()) return RemoteConfigEmbedded::ReadConfigValue(configKey, kind, typeName);
  const sdk::remoteconfig::ConfigValue& value = found->second;
  switch (kind) {
    case ConfigKind::Text: return value.StringValue();
    case ConfigKind::Int32: return NarrowChecked(value.LongValue());
    case ConfigKind::Int64: return value.LongValue();
    case ConfigKind::Bool: return value.BooleanValue();
    case ConfigKind::Double: return value.DoubleValue();
    case ConfigKind::Bytes: return value.ByteArrayValue();
    case ConfigKind::Model: return value.StringValue();
    // Reached only for a key the service has; an unsupported type with an absent key has already
    // gone to the embedded lookup.
    case ConfigKind::Unsupported: break;
  }
  ThrowTypeNotSupported(typeName());
}

}  // namespace tovak::game
