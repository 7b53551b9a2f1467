#pragma once
// A store that keeps everything in memory, for tests: Save() succeeds (and is counted) unless told to fail.

#include <atomic>

#include "engine/prefs/cached_store.h"

namespace tovak::engine {

class MemoryStore final : public CachedStore {
 public:
  // While set, every Save() fails with an error line and keeps the pending writes.
  void SetFailSaves(bool fail) { fail_saves_ = fail; }
  // Successful Save() calls, with or without pending writes.
  int SaveCount() const { return save_count_; }

 protected:
  bool Commit(const PrefTable& table) override;

 private:
  std::atomic<bool> fail_saves_{false};
  std::atomic<int> save_count_{0};
};

}  // namespace tovak::engine
