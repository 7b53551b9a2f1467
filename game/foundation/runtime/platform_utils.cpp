/*
 * Both lookups scan one constant table from the top, in opposite directions: engine identifier to
 * name, and name back to identifier. Each returns the first match as a new string and throws when
 * no row matches.
 */
#include "game/foundation/runtime/platform_utils.h"

#include <stdexcept>

#include "engine/core/application.h"

namespace tovak::game {

const std::array<PlatformUtils::Entry, 15>& PlatformUtils::Table() {
  // The views point at string literals, so they stay valid for the whole program. Keep the size
  // equal to the number of rows: one row too few would leave an empty entry that an empty name
  // matches.
  static constexpr std::array<Entry, 15> kTable{{
      {"macOSEditor", "MAC_EDITOR"},
      {"macOS", "MAC"},
      {"Windows", "WINDOWS"},
      {"WindowsEditor", "WINDOWS_EDITOR"},
      {"iOS", "IOS"},
      {"Android", "ANDROID"},
      {"Linux", "LINUX"},
      {"LinuxEditor", "LINUX_EDITOR"},
      {"WindowsStoreX86", "WINDOWS_STORE_X86"},
      {"WindowsStoreX64", "WINDOWS_STORE_X64"},
      {"WindowsStoreARM", "WINDOWS_STORE_ARM"},
      {"ConsolePreviousGeneration", "CONSOLE_PREVIOUS_GENERATION"},
      {"Web", "WEB"},
      {"ConsoleOther", "CONSOLE_OTHER"},
      {"tvOS", "tvOS"},
  }};
  return kTable;
}

std::string PlatformUtils::CurrentPlatformName() {
  const std::string& platform = engine::Application::platform();
  for (const Entry& entry : Table())
    if (entry.platform == platform) return std::string(entry.name);
  throw std::runtime_error(platform + " Platform name is not exist");
}

std::string PlatformUtils::GetPlatform(std::string_view name) {
  for (const Entry& entry : Table())
    if (entry.name == name) return std::string(entry.platform);
  throw std::invalid_argument("Unknown platform name: " + std::string(name));
}

}  // namespace tovak::game
