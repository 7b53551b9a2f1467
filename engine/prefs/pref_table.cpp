/*
 * Keeps values in a map, with a list of pointers to the rows changed since the last save. A write
 * finds or makes its row, stops if the value is the same, and otherwise lists the row once. Taking
 * the changes copies the listed rows into another table and empties the list here; if that save
 * fails, Restore lists their keys again.
 */
#include "engine/prefs/pref_table.h"

#include <algorithm>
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
void CopyRow(const PrefTable::Row& from, PrefTable::Row& to) {
  const std::string* text = std::get_if<std::string>(&from.value);
  std::string* held = std::get_if<std::string>(&to.value);
  if (text && held) {
    held->assign(*text);
  } else {
    to.value = from.value;
  }
  to.present = from.present;
}

}  // namespace

const PrefValue* PrefTable::Find(std::string_view key) const {
  auto it = rows_.find(key);
  return it == rows_.end() || !it->second.present ? nullptr : &it->second.value;
}

PrefTable::Rows::value_type& PrefTable::RowOf(std::string_view key) {
  auto it = rows_.find(key);
  if (it == rows_.end()) it = rows_.emplace(std::string(key), Row{}).first;
  return *it;
}

void PrefTable::Set(std::string_view key, PrefValue value) {
  Rows::value_type& row = RowOf(key);
  // A new row already holds an empty text, so without the present test a first Set of "" would
  // pass for no change and the key would stay missing.
  if (row.second.present && SameValue(row.second.value, value)) return;
  if (std::string* held = std::get_if<std::string>(&row.second.value); held && std::holds_alternative<std::string>(value)) {
    held->assign(std::get<std::string>(value));  // into the held text's room
  } else {
    row.second.value = std::move(value);
  }
  row.second.present = true;
  MarkChanged(row);
}

void PrefTable::SetString(std::string_view key, std::string_view text) {
  Rows::value_type& row = RowOf(key);
  if (std::string* held = std::get_if<std::string>(&row.second.value)) {
    if (row.second.present && *held == text) return;
    held->assign(text);
  } else {
    row.second.value.emplace<std::string>(text);
  }
  row.second.present = true;
  MarkChanged(row);
}

void PrefTable::Erase(std::string_view key) {
  auto it = rows_.find(key);
  if (it == rows_.end() || !it->second.present) return;
  it->second.present = false;
  if (std::string* held = std::get_if<std::string>(&it->second.value)) held->clear();
  MarkChanged(*it);
}

void PrefTable::Clear() {
  const bool holdsKeys = std::any_of(rows_.begin(), rows_.end(), [](const Rows::value_type& row) { return row.second.present; });
  if (!holdsKeys && changed_.empty()) return;
  // Emptied before the map, as its pointers lead into the rows about to go.
  changed_.rows_.clear();  // the clear covers them all
  rows_.clear();
  cleared_ = true;
}

void PrefTable::Load(std::string key, PrefValue value) {
  Row& row = rows_[std::move(key)];
  row.value = std::move(value);
  row.present = true;
}

void PrefTable::MarkChanged(Rows::value_type& row) {
  // The flag is true exactly while the row is listed, so a second change keeps the first one's
  // place.
  if (row.second.changed) return;
  row.second.changed = true;
  changed_.rows_.push_back(&row);
}

void PrefTable::ForgetChanges() {
  for (Rows::value_type* row : changed_.rows_) row->second.changed = false;
  changed_.rows_.clear();
}

void PrefTable::MarkSaved() {
  // A deletion saved now keeps its (empty) row for the key's next write.
  ForgetChanges();
  cleared_ = false;
}

void PrefTable::TakeChangesInto(PrefTable& taken) {
  // Older rows stay in the map but leave the list, so Changed() gives only this round's keys.
  taken.ForgetChanges();
  taken.cleared_ = cleared_;
  for (Rows::value_type* row : changed_.rows_) {
    Rows::value_type& copy = taken.RowOf(row->first);
    CopyRow(row->second, copy.second);
    taken.MarkChanged(copy);
  }
  MarkSaved();
}

PrefTable PrefTable::TakeChanges() {
  PrefTable taken;
  TakeChangesInto(taken);
  // Moving an unordered_map keeps its nodes in place, so the listed pointers stay valid in the
  // returned table.
  return taken;
}

void PrefTable::Restore(const PrefTable& taken) {
  // A clear made since covers the taken keys too; marking them again only rewrites their current state.
  if (taken.cleared_) cleared_ = true;
  // Only keys are taken back, never values: with "c" taken as 3 and since set to 4, the next save
  // writes 4. A key dropped by a later Clear() gets an absent row, which saves as a deletion.
  for (const std::string& key : taken.Changed()) MarkChanged(RowOf(key));
}

}  // namespace tovak::engine
