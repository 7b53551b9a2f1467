/*
 * Answers how a model key is parsed from two sources, a locked table of explicit registrations
 * first and then the game modules' own models, so clearing the table brings the modules' models
 * back.
 */
#include "game/shell/config/machine_model_registry.h"

#include <mutex>
#include <shared_mutex>

#include "game/foundation/runtime/game_module_registry.h"

namespace tovak::game {
namespace {

struct RegisteredModels {
  std::shared_mutex mutex;
  std::map<std::string, MachineModelRegistry::Entry, std::less<>> entries;
};

RegisteredModels& Registered() {
  static RegisteredModels table;
  return table;
}

}  // namespace

std::optional<MachineModelRegistry::Entry> MachineModelRegistry::Find(std::string_view key) {
  {
    // The lock ends with this block, before the modules are walked; the entry is copied out while
    // it is held.
    RegisteredModels& table = Registered();
    std::shared_lock lock(table.mutex);
    const auto found = table.entries.find(key);
    if (found != table.entries.end()) return found->second;
  }
  const auto modules = GameModuleRegistry::All();
  // Backwards, so of two modules sharing a key the later one answers; one without a parser is
  // skipped.
  for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
    const GameModel& model = (*it)->model;
    if (model.remoteKey == key && model.parse) return Entry{model.modelType, model.parse};
  }
  return std::nullopt;
}

void MachineModelRegistry::Set(std::string_view key, Entry entry) {
  RegisteredModels& table = Registered();
  std::unique_lock lock(table.mutex);
  table.entries.insert_or_assign(std::string(key), entry);
}

void MachineModelRegistry::ResetForTests() {
  RegisteredModels& table = Registered();
  std::unique_lock lock(table.mutex);
  table.entries.clear();
}

}  // namespace tovak::game
