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

// Copies `from` into `to`, into its text where both hold one.
void CopyValue(const std::optional<PrefValue>& from, std::optional<PrefValue>& to) {
  const std::string* text = from ? std::get_if<std::string>(&*from) : nullptr;
  std::string* held = to ? std::get_if<std::string>(&*to) : nullptr;
  if (text && held) {
    held->assign(*text);
  } else {
    to = from;
  }
}

}  // namespace

const PrefValue* PrefTable::Find(std::string_view key) const {
  auto it = rows_.find(key);
  return it == rows_.end() || !it->second.value ? nullptr : &*it->second.value;
}

PrefTable::Rows::value_type& PrefTable::RowOf(std::string_view key) {
  auto it = rows_.find(key);
  if (it == rows_.end()) it = rows_.emplace(std::string(key), Row{}).first;
  return *it;
}

void PrefTable::Set(std::string_view key, PrefValue value) {
  Rows::value_type& row = RowOf(key);
  if (row.second.value && SameValue(*row.second.value, value)) return;
  row.second.value = std::move(value);
  MarkChanged(row);
}

void PrefTable::SetString(std::string_view key, std::string_view text) {
  auto it = rows_.find(key);
  std::string* held = it == rows_.end() || !it->second.value ? nullptr : std::get_if<std::string>(&*it->second.value);
  if (!held) return Set(key, PrefValue(std::in_place_type<std::string>, text));
  if (*held == text) return;
  held->assign(text);
  MarkChanged(*it);
}

void PrefTable::Erase(std::string_view key) {
  auto it = rows_.find(key);
  if (it == rows_.end() || !it->second.value) return;
  it->second.value.reset();
  MarkChanged(*it);
}

void PrefTable::Clear() {
  if (rows_.empty() && changed_.empty()) return;
  changed_.rows_.clear();  // the clear covers them all
  rows_.clear();
  cleared_ = true;
}

void PrefTable::Load(std::string key, PrefValue value) {
  Row& row = rows_[std::move(key)];
  row.value = std::move(value);
}

void PrefTable::MarkChanged(Rows::value_type& row) {
  if (row.second.changed) return;
  row.second.changed = true;
  changed_.rows_.push_back(&row);
}

void PrefTable::ForgetChanges() {
  for (Rows::value_type* row : changed_.rows_) row->second.changed = false;
  changed_.rows_.clear();
}

void PrefTable::MarkSaved() {
  for (Rows::value_type* row : changed_.rows_) {
    row->second.changed = false;
    if (!row->second.value) rows_.erase(row->first);  // a deletion that is saved now
  }
  changed_.rows_.clear();
  cleared_ = false;
}

void PrefTable::TakeChangesInto(PrefTable& taken) {
  taken.ForgetChanges();
  taken.cleared_ = cleared_;
  for (Rows::value_type* row : changed_.rows_) {
    Rows::value_type& copy = taken.RowOf(row->first);
    CopyValue(row->second.value, copy.second.value);
    taken.MarkChanged(copy);
  }
  MarkSaved();
}

PrefTable PrefTable::TakeChanges() {
  PrefTable taken;
  TakeChangesInto(taken);
  return taken;
}

void PrefTable::Restore(const PrefTable& taken) {
  // A clear made since covers the taken keys too; marking them again only rewrites their current state.
  if (taken.cleared_) cleared_ = true;
  for (const std::string& key : taken.Changed()) MarkChanged(RowOf(key));
}

}  // namespace tovak::engine
