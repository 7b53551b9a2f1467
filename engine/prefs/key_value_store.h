#pragma once
// The engine's key-value store of strings, 32-bit ints and floats (the C++ form of the player prefs).
//
// Each key keeps the kind it was last set with: a read of another kind gives the caller's default, and a
// Set of another kind replaces both value and kind. Writes land in memory at once; Save() commits them.
// Every method of every store is thread-safe.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovak::engine {

enum class PrefKind { String = 0, Int = 1, Float = 2 };

// A commit taken from a store (KeyValueStore::TakeSave) to be written elsewhere, e.g. on a writer thread.
class PendingSave {
 public:
  virtual ~PendingSave();
  // Writes the taken changes once, on any one thread, and reports as Save() does (the result, the log
  // lines; on failure the changes are pending in the store again). The store must outlive the call.
  virtual bool Write() = 0;
};

class KeyValueStore {
 public:
  virtual ~KeyValueStore();

  virtual bool HasKey(std::string_view key) const = 0;
  virtual std::optional<PrefKind> KindOf(std::string_view key) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Commits the writes made since the last successful save. On failure: false, and the pending writes stay
  // pending for the next try; the first failure of a streak logs an error line with the reason, and the
  // save that ends the streak logs one line saying so.
  virtual bool Save() = 0;
  // Also true while a taken save is not written yet.
  virtual bool HasUnsavedChanges() const = 0;
  // Takes the writes made so far for a Write() that may run on another thread while the store's reads and
  // writes go on; a Save() meanwhile waits for that write first. nullptr when nothing is pending or the
  // store commits only through Save() (the caller saves then).
  virtual std::unique_ptr<PendingSave> TakeSave();
};

}  // namespace tovak::engine
