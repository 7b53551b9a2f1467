#pragma once
// MachineModelRegistry: which type each game-model key is read as. The configuration asset reads the
// game model of the run's app as text and turns it into that type here; the main menu takes it back with
// GameConfigs::MachineModelAs<T>(). Every game module's key reads as its module's model
// (GameModuleRegistry); a type registered here under a key is read in its place:
//
//   MachineModelRegistry::Register<FullerModel>("some_model");
//
// A parsed model is a std::any holding std::shared_ptr<const T>.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "game/foundation/runtime/game_module.h"
#include "game/services/remoteconfig/i_remote_config.h"

namespace tovak::game {

class MachineModelRegistry {
 public:
  // The model of a JSON text: an empty std::any for an empty text or the JSON null; std::invalid_argument
  // for a text that is no JSON or does not fit the type. Any thread.
  using Parser = std::any (*)(const std::string& json);

  struct Entry {
    std::type_index modelType;
    Parser parse;
  };

  // Makes `key` read as T from now on, in place of what it was read as. Main thread, before the
  // configuration asset loads.
  template <class T>
  static void Register(std::string_view key) {
    Set(key, EntryOf<T>());
  }

  // The game model of a module: `key` read as T.
  template <class T>
  static GameModel ModelOf(std::string_view key) {
    return GameModel{key, typeid(T), &Parse<T>};
  }

  // What `key` is read as: the type registered here, else the model of the last added module with that
  // key; none for a key neither knows. Any thread.
  static std::optional<Entry> Find(std::string_view key);

  // Forgets the types registered here; the modules' models stay. For tests.
  static void ResetForTests();

 private:
  template <class T>
  static Entry EntryOf() {
    return Entry{typeid(T), &Parse<T>};
  }
  template <class T>
  static std::any Parse(const std::string& json) {
    std::shared_ptr<const T> model = ConvertConfigModel<std::shared_ptr<const T>>(json, nullptr);
    if (!model) return {};
    return model;
  }

  static void Set(std::string_view key, Entry entry);
};

}  // namespace tovak::game
