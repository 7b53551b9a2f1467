#pragma once
// PrefsUtils: every single value the game keeps on the device. Each value is stored under the caller's
// key, unchanged and unprefixed, as the compact JSON wrapper {"d":value}, and is kept in an in-memory
// cache from its first read or write on. A key still in the per-kind form of an earlier release
// (PrefsUtilsLegacy) is read in that form and rewritten as the wrapper, unless its value is the reader's
// default.
//
// | kind                          | stored text                                                     |
// | bool                          | {"d":true} / {"d":false}                                        |
// | int32_t, int64_t              | {"d":5}, {"d":-1}, {"d":9007199254740993} (always a JSON number) |
// | text                          | {"d":"abc"}, {"d":""}, standard JSON escaping                   |
// | text that is null (nullopt)   | the empty text, which is not JSON                               |
// | StoredDateTime                | {"d":"2024-05-06T03:04:05.0000000Z"} (+hh:mm local, none unspecified) |
// | anything else                 | {"d":<its JSON through the project's JSON mapping>}             |
//
// Texts are std::string, or std::optional<std::string> where null matters; both read the same keys
// (a null read as std::string is the empty text). Each key has one kind: a cached value of another
// kind than the one asked for is not used, the store is read instead.
//
// Main thread only: the cache has no lock and the engine's store is written from here. Save's worker
// only turns the dictionary into JSON; the store write happens back on the main thread.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/prefs/prefs.h"
#include "game/foundation/persistence/dict_json_utils.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/foundation/persistence/prefs_utils_date_time.h"
#include "game/foundation/persistence/prefs_utils_legacy.h"

namespace tovak::game {

namespace detail {

// How a kind is held in the cache: both text kinds as std::optional<std::string>.
template <class T>
struct PrefsCachedKind {
  using type = T;
};
template <>
struct PrefsCachedKind<std::string> {
  using type = std::optional<std::string>;
};

template <class T>
constexpr bool kIsPrefsText = std::is_same_v<T, std::string> || std::is_same_v<T, std::optional<std::string>>;

// Texts handed to SetValue in other forms: a null const char* is a null text.
template <class T>
constexpr bool kIsTextArgument = std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*> ||
                                 std::is_same_v<T, std::string_view>;

}  // namespace detail

struct PrefsUtils {
  // The stored record: the one member "d".
  template <class T>
  struct DataWrapper {
    T d{};
    const T& Data() const { return d; }
    void SetData(T value) { d = std::move(value); }
    static auto JsonFields() { return std::tuple{JsonField("d", &DataWrapper::d)}; }
  };

  // Caches the value (first), then writes its stored text.
  template <class T>
  static void SetValue(std::string_view key, const T& value);

  // The key's value: from the cache; else `defaultValue` when the store lacks the key (nothing cached);
  // else the wrapper's value (cached); else the legacy form's value, rewritten as the wrapper and cached
  // unless it equals `defaultValue`. A legacy value that cannot be read gives `defaultValue` and leaves
  // the key untouched. Never throws for anything the store holds.
  template <class T>
  static T GetValue(std::string_view key, std::type_identity_t<T> defaultValue = T{});

  // Whether the store holds the key in any form; the cache is not consulted.
  static bool HasKey(std::string_view key);
  // Removes the key from the cache and from the store; a Save of the key still on the worker is dropped.
  static void DeleteKey(std::string_view key);

  // Stores the dictionary's compact JSON under the key as a text value (the store holds it escaped in
  // the wrapper, the cache holds the JSON). isSync: serialised here and stored before Save returns;
  // otherwise serialised on the thread pool and stored on the main thread when that finishes. The
  // dictionary is taken by value, so the worker reads a copy that the caller cannot change. A token
  // cancelled before the worker starts cancels the task and stores nothing; a failing serialisation
  // fails the task and stores nothing. Saves of one key land in the order they were asked: a result that
  // comes back after a newer save of the key (or a DeleteKey) has landed is dropped, and its task still
  // succeeds. Main thread, with a running scheduler unless isSync.
  template <class Dictionary>
  static engine::Task<void> Save(std::string key, Dictionary valueDictionary, bool isSync,
                                 engine::CancellationToken cancellationToken = {});

  // Forgets every cached value, as a restart of the process does. For tests.
  static void ClearCacheForTests();

  // Stores a text value whose stored form {"d":"<escaped text>"} the caller made already (PrefsDocument):
  // the cache takes the text (into the text it holds, where it holds one) and the store the stored form.
  // The write lands after every Save of the key asked for before it.
  static void StoreWrittenText(std::string_view key, std::string_view text, std::string_view stored);

 private:
  template <class T>
  static std::string SerializeObject(const T& data);
  template <class T>
  static bool TryDeserializeNewFormat(std::string_view json, T& result);
  template <class T>
  static bool EqualsDefault(const T& value, const T& defaultValue);

  static const std::any* FindCached(std::string_view key);
  static void PutCached(std::string_view key, std::any value);
  static engine::Task<void> SaveSerialized(std::string key, std::function<std::string()> serialize, bool isSync,
                                           engine::CancellationToken cancellationToken);
  // The order of one key's writes: each Save takes the next number; a write lands only when no later one
  // has landed before it.
  static uint64_t NextWriteNumber(std::string_view key);
  static bool TryLand(std::string_view key, uint64_t number);
};

template <class T>
std::string PrefsUtils::SerializeObject(const T& data) {
  if constexpr (std::is_same_v<T, std::optional<std::string>>) {
    return data ? SerializeObject(*data) : std::string();
  } else if constexpr (std::is_same_v<T, StoredDateTime>) {
    return ObjectUtils::ToJson(DataWrapper<std::string>{DateTimeTexts::ToRoundTripText(data)});
  } else {
    return ObjectUtils::ToJson(DataWrapper<T>{data});
  }
}

template <class T>
bool PrefsUtils::TryDeserializeNewFormat(std::string_view json, T& result) {
  result = T{};
  if (json.empty()) return false;
  if constexpr (!std::is_same_v<T, StoredDateTime>) {
    if (json.find("\"d\"") == std::string_view::npos) return false;
  }
  const std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(json);
  if (!parsed || !parsed->is_object()) return false;
  // NOTE: a JSON object without "d" is no wrapper, even though a lenient reader would make one with a
  // zero member out of it.
  const auto member = parsed->find("d");
  if (member == parsed->end()) return false;
  try {
    if constexpr (std::is_same_v<T, StoredDateTime>) {
      if (!member->is_string()) return false;
      const std::optional<StoredDateTime> value = DateTimeTexts::ParseRoundTripText(member->get_ref<const std::string&>());
      if (!value) return false;
      result = *value;
    } else {
      ReadJson(*member, result);
    }
    return true;
  } catch (const std::exception&) {
    result = T{};
    return false;
  }
}

template <class T>
bool PrefsUtils::EqualsDefault(const T& value, const T& defaultValue) {
  if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
    return false;  // NOTE: a list never equals the default, not even one with the same numbers
  } else if constexpr (std::equality_comparable<T>) {
    return value == defaultValue;
  } else {
    return false;
  }
}

template <class T>
void PrefsUtils::SetValue(std::string_view key, const T& value) {
  if constexpr (std::is_array_v<T> || std::is_same_v<T, std::string_view>) {
    SetValue(key, std::optional<std::string>(std::string(value)));
  } else if constexpr (detail::kIsTextArgument<T>) {
    SetValue(key, value ? std::optional<std::string>(value) : std::optional<std::string>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    SetValue(key, std::optional<std::string>(value));
  } else {
    PutCached(key, value);
    engine::Prefs::SetString(key, SerializeObject(value));
  }
}

template <class T>
T PrefsUtils::GetValue(std::string_view key, std::type_identity_t<T> defaultValue) {
  static_assert(!detail::kIsTextArgument<T>, "read texts as std::string or std::optional<std::string>");
  using Cached = typename detail::PrefsCachedKind<T>::type;

  if (const std::any* cached = FindCached(key)) {
    if (const Cached* value = std::any_cast<Cached>(cached)) {
      if constexpr (std::is_same_v<T, std::string>) {
        return *value ? **value : std::string();
      } else {
        return *value;
      }
    }
  }
  if (!engine::Prefs::HasKey(key)) return defaultValue;

  Cached stored{};
  if (TryDeserializeNewFormat<Cached>(engine::Prefs::GetString(key, ""), stored)) {
    if constexpr (std::is_same_v<T, std::string>) {
      T value = stored ? *stored : std::string();
      PutCached(key, std::move(stored));
      return value;
    } else {
      PutCached(key, stored);
      return stored;
    }
  }

  T legacy{};
  try {
    legacy = PrefsUtilsLegacy::GetValue<T>(key, defaultValue);
  } catch (...) {
    return defaultValue;  // a form that cannot be read stays as it is for the next attempt
  }
  if (EqualsDefault(legacy, defaultValue)) return defaultValue;
  SetValue(key, legacy);
  return legacy;
}

template <class Dictionary>
engine::Task<void> PrefsUtils::Save(std::string key, Dictionary valueDictionary, bool isSync,
                                    engine::CancellationToken cancellationToken) {
  auto dictionary = std::make_shared<const Dictionary>(std::move(valueDictionary));
  return SaveSerialized(std::move(key), [dictionary] { return ObjectUtils::ToJson(*dictionary); }, isSync,
                        std::move(cancellationToken));
}

}  // namespace tovak::game
