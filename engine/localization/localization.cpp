/*
 * Looks up translated text by table name and key, reading JSON tables through Resources and
 * keeping them in one process-wide State. Lookups end in GetTable, which loads a table for the
 * current locale on first use, so the first lookup pays for reading and parsing the file.
 * SetLocale changes only the current locale name and then raises the event; tables loaded for
 * earlier locales stay cached, so switching back reads nothing again.
 */
#include "engine/localization/localization.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/core/debug.h"
#include "engine/localization/format.h"
#include "engine/resources/resource_path.h"
#include "engine/resources/resources.h"

namespace tovak::engine {
namespace {

constexpr std::string_view kDefaultLocale = "en";

struct Table {
  bool loaded = false;  // false when the file was missing or not a JSON object
  // std::less<> lets find take a string_view, so a lookup builds no temporary std::string.
  std::map<std::string, std::string, std::less<>> texts;
};

struct State {
  std::string locale{kDefaultLocale};
  // locale -> table name -> table
  std::map<std::string, std::map<std::string, Table, std::less<>>, std::less<>> tables;
  Event<const std::string&> localeChanged;
};

State& TheState() {
  static State state;
  return state;
}

// A locale is a file name too: keep it to letters, digits, '-' and '_' ("en", "pt-BR", "zh_Hant").
bool IsLocaleName(std::string_view locale) {
  if (locale.empty()) return false;
  return std::all_of(locale.begin(), locale.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

std::string Describe(std::string_view table, std::string_view locale) {
  return "table '" + std::string(table) + "' for locale '" + std::string(locale) + "'";
}

// A missing file or a non-object leaves `loaded` false and the table empty. Bad entries do not:
// {"A": "a", "B": 5} gives a loaded table that holds only A.
Table LoadTable(std::string_view table, std::string_view locale) {
  Table result;
  std::optional<nlohmann::json> json = Resources::LoadJson(std::string(table) + "/" + std::string(locale));
  if (!json) return result;
  if (!json->is_object()) {
    Debug::LogError("Localization " + Describe(table, locale) + " is not a JSON object");
    return result;
  }
  // Names are gathered so that one table logs one error however many entries are bad; the
  // separator starts with the second name, as in "B, C, E".
  std::string skipped;
  size_t skippedCount = 0;
  for (const auto& [key, value] : json->items()) {
    if (value.is_string()) {
      result.texts.emplace(key, value.get<std::string>());
    } else {
      skipped += (skippedCount++ == 0 ? "" : ", ") + key;
    }
  }
  if (skippedCount > 0) {
    Debug::LogError("Localization " + Describe(table, locale) + " skipped " + std::to_string(skippedCount) +
                    " entries that are not strings: " + skipped);
  }
  result.loaded = true;
  return result;
}

// The reference stays valid while other tables and locales are added, because std::map does not
// move its nodes. GetStoredString depends on this for the views it hands out.
const Table& GetTable(std::string_view table) {
  State& state = TheState();
  auto& byName = state.tables[state.locale];
  auto it = byName.find(table);
  // A failed load is stored too, so its file is not looked for again, nor its error logged again,
  // until ResetForTests.
  if (it == byName.end()) it = byName.emplace(std::string(table), LoadTable(table, state.locale)).first;
  return it->second;
}

// The stored text, or nothing after the missing-key warning.
const std::string* Find(std::string_view table, std::string_view key) {
  const Table& texts = GetTable(table);
  auto it = texts.texts.find(key);
  if (it != texts.texts.end()) return &it->second;
  Debug::LogWarning("Missing localization key '" + std::string(key) + "' in " +
                    Describe(table, TheState().locale));
  return nullptr;
}

}  // namespace

const std::string& Localization::CurrentLocale() { return TheState().locale; }

void Localization::SetLocale(std::string locale) {
  State& state = TheState();
  if (locale == state.locale) return;
  // A string that is not a locale name skips the folder scan and meets an empty list, so it ends
  // in the same warning as a locale without a file.
  const std::vector<std::string> available = IsLocaleName(locale) ? AvailableLocales() : std::vector<std::string>{};
  if (std::find(available.begin(), available.end(), locale) == available.end()) {
    Debug::LogWarning("Unknown locale '" + locale + "': no " + std::string(kDefaultTable) + " file for it");
    return;
  }
  // Set before Invoke, so a handler that calls GetString already reads the new locale.
  state.locale = std::move(locale);
  // NOTE: handlers get a copy, so one that changes the locale again does not change what the others see.
  const std::string changed = state.locale;
  state.localeChanged.Invoke(changed);
}

std::vector<std::string> Localization::AvailableLocales(std::string_view table) {
  std::vector<std::string> locales;
  if (!IsSafeResourcePath(table)) {
    Debug::LogError("Resource path refused: " + std::string(table));
    return locales;
  }
  std::error_code error;
  // The error_code overloads end the loop instead of throwing: a folder that does not exist gives
  // an empty list and no log line.
  for (std::filesystem::directory_iterator it(Resources::Root() / table, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& file = it->path();
    std::error_code typeError;
    // A failed type query counts as not a regular file, so that entry is passed over and the scan
    // goes on.
    if (file.extension() != ".json" || !it->is_regular_file(typeError)) continue;
    std::string locale = file.stem().string();
    if (IsLocaleName(locale)) locales.push_back(std::move(locale));
  }
  // Directory iteration has no specified order.
  std::sort(locales.begin(), locales.end());
  return locales;
}

Event<const std::string&>& Localization::LocaleChanged() { return TheState().localeChanged; }

std::string Localization::GetString(std::string_view table, std::string_view key) {
  return std::string(GetStoredString(table, key));
}

std::string_view Localization::GetStoredString(std::string_view table, std::string_view key) {
  const std::string* text = Find(table, key);
  return text != nullptr ? std::string_view(*text) : key;
}

std::string Localization::GetString(std::string_view table, std::string_view key,
                                    const std::vector<std::string>& args) {
  const std::string* text = Find(table, key);
  // The key is returned unformatted, so braces in it stay as written.
  if (text == nullptr) return std::string(key);
  std::vector<std::string> missing;
  std::string formatted = FormatPositional(*text, args, &missing);
  for (const std::string& placeholder : missing) {
    Debug::LogWarning("Localization key '" + std::string(key) + "' in " + Describe(table, TheState().locale) +
                      " has no argument for " + placeholder);
  }
  return formatted;
}

bool Localization::HasKey(std::string_view table, std::string_view key) {
  const Table& texts = GetTable(table);
  return texts.texts.find(key) != texts.texts.end();
}

// An empty JSON object counts as ready, since `loaded` tells that the file parsed as an object,
// not that it has texts.
bool Localization::IsReady() { return GetTable(kDefaultTable).loaded; }

void Localization::ResetForTests() {
  State& state = TheState();
  state.tables.clear();
  state.localeChanged.Clear();
  state.locale = std::string(kDefaultLocale);
}

}  // namespace tovak::engine
