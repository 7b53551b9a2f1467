#pragma once
// String tables by name and key. A table "<name>" in locale "<locale>" is the resource
// "<name>/<locale>" (assets/<name>/<locale>.json), a flat JSON object of key -> text. Tables load on first
// use and are cached per (table, locale). Static; main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace tovak::engine {

class Localization {
 public:
  static constexpr std::string_view kDefaultTable = "StringTable";

  static const std::string& CurrentLocale();  // "en" until changed
  // Raises LocaleChanged when the locale changes. A locale without a file of the default table is refused
  // with a warning and nothing changes.
  static void SetLocale(std::string locale);
  // The locales a table has files for, sorted.
  static std::vector<std::string> AvailableLocales(std::string_view table = kDefaultTable);
  static Event<const std::string&>& LocaleChanged();

  // The text as stored. A missing key gives the key itself and a warning.
  static std::string GetString(std::string_view table, std::string_view key);
  // GetString without a copy: the stored text, kept until ResetForTests (a missing key gives `key`
  // itself, so that view lives as long as the caller's key, and the warning).
  static std::string_view GetStoredString(std::string_view table, std::string_view key);
  // The text with "{0}", "{1}" ... replaced (see FormatPositional); a placeholder without an argument stays
  // as written and logs a warning.
  static std::string GetString(std::string_view table, std::string_view key, const std::vector<std::string>& args);
  static bool HasKey(std::string_view table, std::string_view key);  // logs nothing for a missing key

  // True once the current locale's default table has loaded; the first call loads it.
  static bool IsReady();
  // Clears the caches and the LocaleChanged handlers and returns to "en" without raising the event.
  static void ResetForTests();
};

}  // namespace tovak::engine
