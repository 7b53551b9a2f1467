/*
 * Writes the error line for settings whose JSON parsed but could not be turned into their type.
 */
#include "engine/resources/settings.h"

#include <string>

#include "engine/core/debug.h"

namespace tovak::engine::detail {

void LogSettingsError(std::string_view name, const char* what) {
  Debug::LogError("Settings " + std::string(name) + " could not be read: " + what);
}

}  // namespace tovak::engine::detail
