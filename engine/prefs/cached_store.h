#pragma once
// The part both stores share: values held in a PrefTable behind one mutex, and a Save() that hands the
// pending changes to the concrete store's Commit. A store whose saves keep failing (a full disk) logs one
// error line when the failing starts and one line when a save succeeds again, not one per try.
// NOTE: Save() holds the mutex while it writes, so calls on other threads wait for it to finish. A taken
// save (TakeSave) writes without it: the store's reads and writes go on while it is on disk's way.

#include <mutex>

#include "engine/prefs/key_value_store.h"
#include "engine/prefs/pref_table.h"

namespace tovak::engine {

class CachedStore : public KeyValueStore {
 public:
  bool HasKey(std::string_view key) const final;
  std::optional<PrefKind> KindOf(std::string_view key) const final;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const final;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const final;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const final;
  void SetString(std::string_view key, std::string_view value) final;
  void SetInt(std::string_view key, int32_t value) final;
  void SetFloat(std::string_view key, float value) final;
  void DeleteKey(std::string_view key) final;
  void DeleteAll() final;
  bool Save() final;
  bool HasUnsavedChanges() const final;
  std::unique_ptr<PendingSave> TakeSave() final;

 protected:
  // Called by Save() under the store's lock, also when nothing changed, and by a taken save's Write() with
  // the taken table and without that lock (one write at a time either way). Writes the table's pending changes
  // and returns true, or returns false with the reason in `error` (Save logs it); the table is marked saved
  // only on true.
  virtual bool Commit(const PrefTable& table, std::string& error) = 0;
  // How the store's log lines name it, e.g. "Prefs store '<file>'".
  virtual std::string Name() const = 0;

  // For a store filling itself before anyone else can see it.
  PrefTable& UnlockedTable() { return table_; }

 private:
  class TakenSave;
  bool WriteTaken(const PrefTable& taken);
  // The log lines of a failing streak and of its end; the result.
  bool Report(bool committed, const std::string& error);

  template <class T>
  T Get(std::string_view key, T defaultValue) const;
  void Set(std::string_view key, PrefValue value);

  std::mutex write_mutex_;  // taken before mutex_: one commit at a time
  mutable std::mutex mutex_;
  PrefTable table_;
  // What the last taken save took, reused by the next one while no other is out (taken_ == 0).
  PrefTable spare_taken_;
  bool spare_out_ = false;
  int failed_saves_ = 0;  // of the failing streak going on, 0 when the last save succeeded
  int taken_ = 0;        // taken saves not written yet
};

}  // namespace tovak::engine
