#pragma once
// The engine's key-value store of strings, 32-bit ints and floats (the C++ form of the player prefs).
//
// Each key keeps the kind it was last set with: a read of another kind gives the caller's default, and a
// Set of another kind replaces both value and kind. Writes land in memory at once; Save() commits them.
// Every method of every store is thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovak::engine {

enum class PrefKind { String = 0, Int = 1, Float = 2 };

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
  virtual bool HasUnsavedChanges() const = 0;
};

}  // namespace tovak::engine
