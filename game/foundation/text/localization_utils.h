#pragma once
// Lookups in the string table "StringTable" of the engine's localization, formatted with the composite
// format (format.h) in the culture of the current locale. Main thread only, as engine::Localization is.

#include <string>
#include <string_view>
#include <vector>

#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

// A text a component binds to so that it follows locale changes: the table, the entry and its arguments.
struct LocalizedString {
  std::string table;
  std::string entry;
  std::vector<FormatArg> arguments;

  // The entry's text in the current locale, formatted with the arguments.
  std::string GetLocalizedString() const;
};

class LocalizationUtils {
 public:
  static constexpr std::string_view Table = "StringTable";
  // The inline sprite tag that shows the gem icon inside a text.
  static constexpr std::string_view Gem = "<sprite name=\"gem\">";

  // The text of `entry` in the current locale; with arguments, formatted with them. A missing entry gives
  // what the localization gives for it (the key itself and a warning); a text that is no valid format for
  // the arguments is returned as stored, with a warning.
  static std::string GetLocalizedString(std::string_view entry, const std::vector<FormatArg>& arguments = {});
  // The text GetLocalizedString gives for `entry` without arguments, written over `out` (whose buffer is
  // used again).
  static void GetLocalizedStringInto(std::string& out, std::string_view entry);
  static std::vector<std::string> GetLocalizedStrings(const std::vector<std::string>& entries);
  static std::string GetLocalizedSuffix(std::string_view key) { return GetLocalizedString(key); }
  static LocalizedString GetStringReference(std::string_view entryReference, std::vector<FormatArg> arguments = {});

  // The culture of the localization's current locale (the invariant one for a locale ICU does not know).
  static const Culture& LocaleCulture();
};

}  // namespace tovak::game
