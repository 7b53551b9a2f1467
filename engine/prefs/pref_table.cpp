#include "engine/prefs/pref_table.h"

#include <bit>
#include <utility>

namespace tovak::engine {
namespace {

// NOTE: floats compare by bits, so NaN equals the same NaN and 0.0 differs from -0.0.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

const PrefValue* PrefTable::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

void PrefTable::Set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (SameValue(it->second, value)) return;
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
  MarkChanged(key);
}

void PrefTable::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  MarkChanged(key);
}

void PrefTable::Clear() {
  if (values_.empty() && changed_.empty()) return;
  values_.clear();
  changed_.clear();  // the clear covers them all
  cleared_ = true;
}

void PrefTable::Load(std::string key, PrefValue value) { values_.insert_or_assign(std::move(key), std::move(value)); }

void PrefTable::MarkSaved() {
  changed_.clear();
  cleared_ = false;
}

PrefTable PrefTable::TakeChanges() {
  PrefTable taken;
  taken.cleared_ = cleared_;
  for (const std::string& key : changed_)
    if (auto it = values_.find(key); it != values_.end()) taken.values_.emplace(key, it->second);
  taken.changed_ = std::move(changed_);
  MarkSaved();
  return taken;
}

void PrefTable::Restore(const PrefTable& taken) {
  // A clear made since covers the taken keys too; marking them again only rewrites their current state.
  if (taken.cleared_) cleared_ = true;
  for (const std::string& key : taken.changed_) MarkChanged(key);
}

void PrefTable::MarkChanged(std::string_view key) {
  if (changed_.find(key) == changed_.end()) changed_.emplace(key);
}

}  // namespace tovak::engine
