#pragma once
// AssetSingletonRuntime<T>: the base of the settings assets packaged with the build, loaded once by
// resource name. T declares where it lives and how it reads itself:
//   static constexpr AssetPath kAssetPath{"Resources", "LoggerConfigs"};
//   friend void from_json(const nlohmann::json&, T&);
// Main thread only.

#include <memory>
#include <stdexcept>
#include <string_view>

#include "engine/resources/settings.h"
#include "engine/core/type_name.h"

namespace tovak::game {

struct AssetPath {
  std::string_view folderName;
  std::string_view fileName;  // the packaged resource's name; the folder is informative only
};

template <class T>
class AssetSingletonRuntime {
 public:
  // The loaded asset; on first access it is loaded, or made with default values when the resource is
  // missing (that one lives in memory only).
  static T& Instance() {
    if (!instance_) instance_ = std::make_unique<T>(LoadOrCreateInstance());
    return *instance_;
  }

  // Reads the packaged resource, or gives a default T. std::logic_error when T declares no kAssetPath.
  static T LoadOrCreateInstance() {
    if constexpr (requires { T::kAssetPath; }) {
      if (auto loaded = engine::LoadSettings<T>(T::kAssetPath.fileName)) return std::move(*loaded);
      return T{};
    } else {
      throw std::logic_error(engine::ShortTypeName<T>() + " must have a [AssetPath(folderName, fileName)] attribute.");
    }
  }

  // Forgets the loaded asset so the next access loads it again.
  static void ResetForTests() { instance_.reset(); }

 private:
  static inline std::unique_ptr<T> instance_;
};

}  // namespace tovak::game
