#pragma once
// The static facade game code uses for stored settings, over one KeyValueStore set at start-up.
// With no store set, reads give the defaults and writes log an error line.
//
// Threading: the forwarding functions are as thread-safe as the store; SetStore/AttachTo/Detach are main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/key_value_store.h"

namespace tovak::engine {

class Engine;

class Prefs {
 public:
  // Shares ownership of the store; nullptr removes it.
  static void SetStore(std::shared_ptr<KeyValueStore> store);
  static std::shared_ptr<KeyValueStore> Store();

  static bool HasKey(std::string_view key);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();

  // Saves the store at the end of each frame that left unsaved changes, and at once on focus loss, pause
  // and quit. Replaces an earlier attachment; ends with Detach() or with the engine.
  static void AttachTo(Engine& engine);
  static void Detach();
};

}  // namespace tovak::engine
