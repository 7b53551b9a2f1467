/*
 * Keeps the process-wide list of game modules and the one chosen for the run behind a
 * reader-writer lock: lookups share it, while Add, Activate and ResetForTests hold it alone.
 * Activate picks from the list as it stands, so modules must be added before it. Stored modules
 * are constant and handed out as shared pointers, so one a caller holds outlives its removal.
 */
#include "game/foundation/runtime/game_module_registry.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace tovak::game {
namespace {

struct ModuleTable {
  std::shared_mutex mutex;
  std::vector<std::shared_ptr<const GameModule>> modules;
  std::shared_ptr<const GameModule> active;
};

// Built on first use, so it is ready even for calls made during static initialisation.
ModuleTable& Table() {
  static ModuleTable table;
  return table;
}

// The last added module that lists the app. The caller holds the lock.
std::shared_ptr<const GameModule> FindLocked(const ModuleTable& table, TovakApp app) {
  for (auto it = table.modules.rbegin(); it != table.modules.rend(); ++it)
    if (std::find((*it)->apps.begin(), (*it)->apps.end(), app) != (*it)->apps.end()) return *it;
  return nullptr;
}

}  // namespace

void GameModuleRegistry::Add(GameModule module) {
  ModuleTable& table = Table();
  std::unique_lock lock(table.mutex);
  // A module of the same kind is replaced and moves to the end. If the old one was active, it
  // stays so until Activate runs again.
  std::erase_if(table.modules, [&](const auto& added) { return added->kind == module.kind; });
  table.modules.push_back(std::make_shared<const GameModule>(std::move(module)));
}

std::shared_ptr<const GameModule> GameModuleRegistry::Find(TovakApp app) {
  ModuleTable& table = Table();
  std::shared_lock lock(table.mutex);
  return FindLocked(table, app);
}

std::vector<std::shared_ptr<const GameModule>> GameModuleRegistry::All() {
  ModuleTable& table = Table();
  std::shared_lock lock(table.mutex);
  return table.modules;
}

void GameModuleRegistry::Activate(TovakApp app) {
  ModuleTable& table = Table();
  std::unique_lock lock(table.mutex);
  // Becomes null when no module lists the app.
  table.active = FindLocked(table, app);
}

std::shared_ptr<const GameModule> GameModuleRegistry::Active() {
  ModuleTable& table = Table();
  std::shared_lock lock(table.mutex);
  return table.active;
}

// Searches from the first added module, unlike Find, where the last one wins.
std::optional<std::string_view> GameModuleRegistry::AdPlaceName(int32_t number) {
  ModuleTable& table = Table();
  std::shared_lock lock(table.mutex);
  for (const auto& module : table.modules)
    for (const GameAdPlace& place : module->adPlaces)
      if (place.number == number) return place.name;
  return std::nullopt;
}

std::optional<int32_t> GameModuleRegistry::AdPlaceNumber(std::string_view name) {
  ModuleTable& table = Table();
  std::shared_lock lock(table.mutex);
  for (const auto& module : table.modules)
    for (const GameAdPlace& place : module->adPlaces)
      if (place.name == name) return place.number;
  return std::nullopt;
}

void GameModuleRegistry::ResetForTests() {
  ModuleTable& table = Table();
  std::unique_lock lock(table.mutex);
  table.modules.clear();
  table.active = nullptr;
}

}  // namespace tovak::game
