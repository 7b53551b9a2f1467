/*
 * Keeps the player's properties in a shared map, fed by bus events and direct updates, and moves
 * them to and from the key-value store as one JSON text. Both bus handlers end in UpdateProperty
 * without force, so a value equal to the held one is dropped. InitializeAsync keeps the load's
 * task in load_, which the two ways of saving consult: while it is unfinished, Save queues behind
 * it and SaveAtNextCommit declines. Otherwise Save writes a snapshot, and document_ serialises the
 * live map at a commit.
 */
#include "game/account/account_service.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/account/player_data_keys.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/persistence/dict_json_utils.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {

// --- base: the map and the bus handlers ------------------------------------------------------------------

BaseAccountService::BaseAccountService() {
  // Both bindings first: a missing one throws before anything is subscribed.
  EventBus& bus = EventBus::Instance();
  auto& requests = bus.Get<PlayerDataUpdateRequestEvent>();
  auto& logins = bus.Get<LoginCompletedEvent>();
  subscriptions_.Add(requests.SubscribePrimary({this, &BaseAccountService::OnPlayerDataUpdateRequest}));
  subscriptions_.Add(logins.SubscribePrimary({this, &BaseAccountService::OnLoginCompleted}));
}

BaseAccountService::~BaseAccountService() = default;

std::string BaseAccountService::ID() const { return TryGetProperty<std::string>(PlayerDataKeys::ID, ""); }

std::string BaseAccountService::DisplayName() const {
  return TryGetProperty<std::string>(PlayerDataKeys::DisplayName, "");
}

bool BaseAccountService::UpdateProperty(std::string_view key, nlohmann::json value, bool force) {
  return properties_->Update(key, std::move(value), force);
}

void BaseAccountService::Dispose() { subscriptions_.Clear(); }

void BaseAccountService::OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& request) {
  UpdateProperty(request.Key, request.Value, false);
}

void BaseAccountService::OnLoginCompleted(const LoginCompletedEvent& login) {
  // An account link leaves the held id alone, as does a login with a non-empty Error.
  if (!login.Error.empty() || login.IsAccountLinking) return;
  UpdateProperty(PlayerDataKeys::ID, login.UserID, false);
}

bool IAccount::SaveAtNextCommit() { return false; }

// --- the stored bag -------------------------------------------------------------------------------------

namespace {

// The entries of a stored text; empty for "" and null. Throws for anything that is no JSON object.
PropertyMap ParseStoredBag(const std::string& text) {
  PropertyMap entries;
  if (text.empty()) return entries;
  std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(text);
  if (!parsed) throw std::invalid_argument("The stored player properties are not valid JSON.");
  if (parsed->is_null()) return entries;
  if (!parsed->is_object()) throw std::invalid_argument("The stored player properties are not a JSON object.");
  // nlohmann::json keeps object members sorted by key, so entries arrive in that order:
  // {"b":1,"a":2} yields a, then b.
  for (auto& item : parsed->items()) entries.insert_or_assign(item.key(), std::move(item.value()));
  return entries;
}

engine::Task<void> LoadBag(std::shared_ptr<AccountProperties> properties) {
  const std::string text = PrefsUtils::GetValue<std::string>(PrefsKeys::Account::Properties, "");
  // Has to come before the worker starts: from here on Update remembers the keys it stores, so the
  // merge does not overwrite them.
  properties->BeginLoad();
  engine::Task<std::exception_ptr> merge;
  try {
    // The lambda holds its own share of the map and its own copy of the text. It returns a parse
    // error as a value instead of throwing, so the coroutine goes on to make the backup.
    merge = engine::RunOnThreadPool([properties, text]() -> std::exception_ptr {
      try {
        properties->MergeLoaded(ParseStoredBag(text));
        return nullptr;
      } catch (...) {
        properties->EndLoad();
        return std::current_exception();
      }
    });
  } catch (...) {
    // With no worker started, nothing else would end the load and Update would go on collecting
    // keys.
    properties->EndLoad();
    throw;
  }
  const std::exception_ptr failure = co_await merge;
  if (!failure) co_return;
  engine::Debug::LogException(failure);
  // NOTE: kept before any save can replace it; the next save writes the bag as it is now.
  PrefsUtils::SetValue(PrefsKeys::Account::PropertiesBackup, text);
  engine::Debug::LogError("PrefsAccountService: the stored player properties could not be read; their text is kept under \"" +
                          std::string(PrefsKeys::Account::PropertiesBackup) + "\"");
}

engine::Task<void> SaveBag(const AccountProperties& properties, bool isSync, engine::CancellationToken token) {
  return PrefsUtils::Save(std::string(PrefsKeys::Account::Properties), properties.Snapshot(), isSync, std::move(token));
}

// The map is passed as a shared pointer because this coroutine may outlive the service. Unreadable
// stored text does not fault the load, so the save still follows; an exception that LoadBag
// rethrows skips it.
engine::Task<void> SaveBagAfterLoad(engine::Task<void> load, std::shared_ptr<AccountProperties> properties,
                                    engine::CancellationToken token) {
  co_await load;
  // The snapshot is taken only now, so it holds the merged entries as well as writes made while
  // waiting.
  auto save = SaveBag(*properties, false, std::move(token));
  co_await save;
}

}  // namespace

PrefsAccountService::PrefsAccountService()
    : document_(std::string(PrefsKeys::Account::Properties), [this](std::string& json) { Properties().AppendJson(json); }) {}

bool PrefsAccountService::SaveAtNextCommit() {
  // load_ is not valid until InitializeAsync has run, which counts as no load running.
  if (load_.Valid() && !load_.IsCompleted()) return false;
  document_.MarkChanged();
  return true;
}

engine::Task<void> PrefsAccountService::InitializeAsync(engine::CancellationToken /*token*/) {
  load_ = LoadBag(SharedProperties());
  return load_;
}

engine::Task<void> PrefsAccountService::Save(bool isSync, engine::CancellationToken token) {
  document_.Discard();  // this save writes the bag as it is now
  if (load_.Valid() && !load_.IsCompleted()) return SaveBagAfterLoad(load_, SharedProperties(), std::move(token));
  return SaveBag(Properties(), isSync, std::move(token));
}

}  // namespace tovak::game
