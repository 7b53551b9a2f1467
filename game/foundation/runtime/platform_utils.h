#pragma once
// PlatformUtils: the fixed table from the engine's platform identifiers (engine::Application::platform())
// to the platform names the game sends and compares. Any thread for GetPlatform; CurrentPlatformName
// reads the device facts and is main thread only.

#include <array>
#include <string>
#include <string_view>

namespace tovak::game {

class PlatformUtils {
 public:
  PlatformUtils() = delete;

  struct Entry {
    std::string_view platform;  // the engine's platform identifier
    std::string_view name;      // the name text; unique
  };

  // In table order; the app runs as the entry of the device's platform (engine::DeviceFacts::platform,
  // which the app and the tests set).
  static const std::array<Entry, 15>& Table();

  // The name of the platform the app runs on; std::runtime_error("<platform> Platform name is not exist")
  // for a platform outside the table.
  static std::string CurrentPlatformName();

  // The platform identifier whose name equals `name` exactly (case matters); std::invalid_argument for a
  // name outside the table.
  static std::string GetPlatform(std::string_view name);
};

}  // namespace tovak::game
