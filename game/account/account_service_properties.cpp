/*
 * Implements the locked map behind the account services. Each access takes mutex_, and Update
 * normalises a value before comparing it with the held one. Between BeginLoad and MergeLoaded or
 * EndLoad, Update also records the keys it stores, and MergeLoaded skips those.
 */
#include "game/account/account_service_properties.h"

#include <cstdint>
#include <limits>

namespace tovak::game {

namespace {

// nlohmann's == finds 1 and 1.0 equal, so the types are compared first; inside lists and objects
// its own rules apply.
bool SameValue(const nlohmann::json& a, const nlohmann::json& b) { return a.type() == b.type() && a == b; }

}  // namespace

// Without this, an unsigned 5 and a signed 5 would differ by type in SameValue. Numbers above the
// int64 maximum stay unsigned, and numbers nested in lists or objects are left as they are.
nlohmann::json AccountProperties::Normalized(nlohmann::json value) {
  if (value.is_number_unsigned()) {
    const uint64_t number = value.get<uint64_t>();
    if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return nlohmann::json(static_cast<int64_t>(number));
  }
  return value;
}

std::optional<nlohmann::json> AccountProperties::Get(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  return found->second;
}

bool AccountProperties::Contains(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return entries_.contains(key);
}

size_t AccountProperties::Size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

bool AccountProperties::Update(std::string_view key, nlohmann::json value, bool force) {
  value = Normalized(std::move(value));
  std::lock_guard lock(mutex_);
  auto found = entries_.find(key);
  // An absent key counts as holding null: writing null to it stores nothing unless forced.
  const bool different = found == entries_.end() ? !value.is_null() : !SameValue(found->second, value);
  if (!force && !different) return false;
  if (found == entries_.end()) {
    entries_.insert_or_assign(std::string(key), std::move(value));
  } else {
    found->second = std::move(value);
  }
  if (loading_ && !written_during_load_.contains(key)) written_during_load_.emplace(key);
  return true;
}

PropertyMap AccountProperties::Snapshot() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

// The lock is held throughout because writer_ is shared by all callers as well as the entries.
void AccountProperties::AppendJson(std::string& out) const {
  std::lock_guard lock(mutex_);
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : entries_) {
    if (!first) out.push_back(',');
    first = false;
    AppendJsonString(out, key);
    out.push_back(':');
    writer_.Append(out, value);
  }
  out.push_back('}');
}

void AccountProperties::BeginLoad() {
  std::lock_guard lock(mutex_);
  loading_ = true;
  written_during_load_.clear();
}

void AccountProperties::MergeLoaded(PropertyMap loaded) {
  std::lock_guard lock(mutex_);
  for (auto& [key, value] : loaded) {
    // Entries held from before BeginLoad are not in this set, so a loaded value replaces them.
    if (written_during_load_.contains(key)) continue;  // a write made during the load is newer
    entries_.insert_or_assign(key, Normalized(std::move(value)));
  }
  loading_ = false;
  written_during_load_.clear();
}

void AccountProperties::EndLoad() {
  std::lock_guard lock(mutex_);
  loading_ = false;
  written_during_load_.clear();
}

}  // namespace tovak::game
