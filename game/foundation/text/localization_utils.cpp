/*
 * Fetches stored texts from the engine's localization and fills in arguments using the current
 * locale's number symbols. Localize does this for both LocalizedString and GetLocalizedString, so
 * they share its fallback to the stored text; GetLocalizedStringInto takes no arguments and
 * bypasses it.
 */
#include "game/foundation/text/localization_utils.h"

#include "engine/core/debug.h"
#include "engine/localization/localization.h"

namespace tovak::game {
namespace {

std::string Localize(std::string_view table, std::string_view entry, const std::vector<FormatArg>& arguments) {
  std::string text = engine::Localization::GetString(table, entry);
  // Without arguments the text must skip Format, or "Plain {0}" would throw for its missing
  // argument and log a warning.
  if (arguments.empty()) return text;
  try {
    return Format(text, arguments, LocalizationUtils::LocaleCulture());
  } catch (const FormatError& error) {
    engine::Debug::LogWarning("Localized text of '" + std::string(entry) + "' does not format: " + error.what());
    return text;
  }
}

}  // namespace

std::string LocalizedString::GetLocalizedString() const { return Localize(table, entry, arguments); }

std::string LocalizationUtils::GetLocalizedString(std::string_view entry, const std::vector<FormatArg>& arguments) {
  return Localize(Table, entry, arguments);
}

void LocalizationUtils::GetLocalizedStringInto(std::string& out, std::string_view entry) {
  out.assign(engine::Localization::GetStoredString(Table, entry));
}

std::vector<std::string> LocalizationUtils::GetLocalizedStrings(const std::vector<std::string>& entries) {
  std::vector<std::string> texts;
  texts.reserve(entries.size());
  for (const std::string& entry : entries) texts.push_back(GetLocalizedString(entry));
  return texts;
}

LocalizedString LocalizationUtils::GetStringReference(std::string_view entryReference, std::vector<FormatArg> arguments) {
  // Nothing is looked up yet. The views are copied into owned strings, so the reference may
  // outlive the caller's text.
  return LocalizedString{std::string(Table), std::string(entryReference), std::move(arguments)};
}

const Culture& LocalizationUtils::LocaleCulture() {
  try {
    return Culture::Get(engine::Localization::CurrentLocale());
  } catch (const std::invalid_argument&) {
    return Culture::Invariant();
  }
}

}  // namespace tovak::game
