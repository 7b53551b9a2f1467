/*
 * Keeps one process-wide table from model key to parser, filled with the built-in game models on
 * first use and changed afterwards through Set. Lookups share the lock while changes take it
 * alone, so Find can run on several threads at once. A key that is neither built in nor set gives
 * no entry.
 */
#include "game/shell/machine_model_registry.h"

#include <mutex>
#include <shared_mutex>

#include "game/shell/machine_models.h"
#include "game/shell/remote_config_keys.h"

namespace tovak::game {

struct MachineModelTable {
  std::shared_mutex mutex;
  // std::less<> lets Find search by string_view without building a std::string.
  std::map<std::string, MachineModelRegistry::Entry, std::less<>> entries = MachineModelRegistry::BuiltIn();

  static MachineModelTable& Instance() {
    static MachineModelTable table;
    return table;
  }
};

std::optional<MachineModelRegistry::Entry> MachineModelRegistry::Find(std::string_view key) {
  MachineModelTable& table = MachineModelTable::Instance();
  std::shared_lock lock(table.mutex);
  const auto found = table.entries.find(key);
  if (found == table.entries.end()) return std::nullopt;
  // Copied before the lock goes, so a later Set cannot change what the caller holds.
  return found->second;
}

void MachineModelRegistry::Set(std::string_view key, Entry entry) {
  MachineModelTable& table = MachineModelTable::Instance();
  std::unique_lock lock(table.mutex);
  table.entries.insert_or_assign(std::string(key), entry);
}

void MachineModelRegistry::ResetForTests() {
  MachineModelTable& table = MachineModelTable::Instance();
  std::unique_lock lock(table.mutex);
  // Replaces the whole map: keys added by Set go, and built-in ones that Set had replaced return.
  table.entries = BuiltIn();
}

std::map<std::string, MachineModelRegistry::Entry, std::less<>> MachineModelRegistry::BuiltIn() {
  namespace keys = RemoteConfigKeys;
  // Each row pairs a key with the type its JSON is read as. The key texts must differ, since the
  // map keeps a single entry per key.
  return {
      {std::string(keys::PlinkoModel), EntryOf<PlinkoModelFrame>()},
      {std::string(keys::FlightModel), EntryOf<FlightModel>()},
      {std::string(keys::ScratchModel), EntryOf<ScratchModel>()},
      {std::string(keys::HorseRaceModel), EntryOf<HorseRaceModel>()},
      {std::string(keys::ChickenRoadModel), EntryOf<ChickenRoadModel>()},
      {std::string(keys::MineModel), EntryOf<MineModel>()},
      {std::string(keys::TwistModel), EntryOf<TwistModel>()},
      {std::string(keys::ClassicTowerModel), EntryOf<ClassicTowerModel>()},
      {std::string(keys::TowerBlockModel), EntryOf<TowerBlockModel>()},
      {std::string(keys::HiloModel), EntryOf<HiloModel>()},
      {std::string(keys::LimboModel), EntryOf<LimboModel>()},
      {std::string(keys::ThimbleModel), EntryOf<ThimbleModel>()},
      {std::string(keys::PenaltyShootModel), EntryOf<PenaltyShootModel>()},
  };
}

}  // namespace tovak::game
