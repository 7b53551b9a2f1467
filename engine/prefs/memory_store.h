#pragma once
// A store that keeps everything in memory, for tests: Save() succeeds (and is counted) unless told to fail.

#include <atomic>

#include "engine/prefs/cached_store.h"

namespace tovak::engine {

class MemoryStore final : public CachedStore {
 public:
  // While set, every Save() fails and keeps the pending writes.
  void SetFailSaves(bool fail) { fail_saves_ = fail; }
  // Successful Save() calls, with or without pending writes.
  int SaveCount() const { return save_count_; }
  // Save() calls that failed because of SetFailSaves.
  int FailedSaveCount() const { return failed_save_count_; }

 protected:
  bool Commit(const PrefTable& table, std::string& error) override;
  std::string Name() const override { return "MemoryStore"; }

 private:
  std::atomic<bool> fail_saves_{false};
  std::atomic<int> save_count_{0};
  std::atomic<int> failed_save_count_{0};
};

}  // namespace tovak::engine
