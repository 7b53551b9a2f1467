#pragma once
// Packaged resources by path: data files under the resource root (the repo's assets/) and layouts
// registered as Prefab factories. Game code names a resource without its extension ("LoggerConfigs",
// "Data/PathData", "Menus/Main").
//
// A missing resource gives nothing and a warning "Resource not found: <path>"; the caller goes on. A name
// that fails IsSafeResourcePath gives nothing and an error line "Resource path refused: <path>".

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/prefab.h"

namespace tovak::engine {

// Static; every function is thread-safe (loads also run on worker threads).
class Resources {
 public:
  // The default root is $TOVAK_ASSETS_DIR when set, else the repo's assets/ folder of the build.
  // A reference from Root() stays valid after a later SetRoot.
  static void SetRoot(std::filesystem::path root);
  static const std::filesystem::path& Root();

  // Tries "<path>.json", "<path>.txt", "<path>.bytes", then "<path>" exactly; only regular files count.
  static std::optional<std::string> LoadText(std::string_view path);
  // The same lookup with ".bytes" first.
  static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view path);
  // LoadText, then parse; a parse error gives nothing and an error line.
  static std::optional<nlohmann::json> LoadJson(std::string_view path);
  // A file of that name (any of the lookups) or a registered prefab. Logs nothing when missing.
  static bool Exists(std::string_view path);

  // A later registration at the same path replaces the earlier one.
  template <class T>
  static void RegisterPrefab(std::string path, Prefab<T> prefab) {
    RegisterDefinition(std::move(path), prefab.definition());
  }

  // An empty prefab and a log line when nothing is registered at the path or it does not build a T.
  template <class T>
  static Prefab<T> LoadPrefab(std::string_view path) {
    std::shared_ptr<const detail::PrefabDefinition> definition = FindDefinition(path);
    if (!definition) return {};
    Prefab<T> prefab(std::move(definition));
    if (!prefab.template Builds<T>()) {
      LogPrefabTypeMismatch(path, prefab.type(), typeid(T));
      return {};
    }
    return prefab;
  }

  static void UnregisterAllPrefabs();  // for tests

 private:
  static void RegisterDefinition(std::string path, std::shared_ptr<const detail::PrefabDefinition> definition);
  static std::shared_ptr<const detail::PrefabDefinition> FindDefinition(std::string_view path);
  static void LogPrefabTypeMismatch(std::string_view path, const std::type_info& built, const std::type_info& wanted);
};

}  // namespace tovak::engine
