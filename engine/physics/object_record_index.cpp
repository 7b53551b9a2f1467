#include "engine/physics/object_record_index.h"

#include <cstdint>
#include <utility>

namespace tovak::engine::detail {

size_t ObjectRecordIndex::Home(const GameObject* object) const {
  // Objects are aligned heap blocks: the low bits say nothing, the multiply spreads the rest.
  auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
  key = (key >> 4) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(key >> 32) & (entries_.size() - 1);
}

BodyRecord* ObjectRecordIndex::Find(const GameObject* object) const {
  if (entries_.empty() || !object) return nullptr;
  const size_t mask = entries_.size() - 1;
  for (size_t i = Home(object);; i = (i + 1) & mask) {
    if (entries_[i].object == object) return entries_[i].record;
    if (!entries_[i].object) return nullptr;
  }
}

void ObjectRecordIndex::Insert(const GameObject* object, BodyRecord* record) {
  if ((count_ + 1) * 2 > entries_.size()) Grow();
  const size_t mask = entries_.size() - 1;
  size_t i = Home(object);
  while (entries_[i].object) i = (i + 1) & mask;
  entries_[i] = {object, record};
  ++count_;
}

void ObjectRecordIndex::Erase(const GameObject* object) {
  if (entries_.empty() || !object) return;
  const size_t mask = entries_.size() - 1;
  size_t hole = Home(object);
  while (entries_[hole].object != object) {
    if (!entries_[hole].object) return;
    hole = (hole + 1) & mask;
  }
  // Later entries of the same run move back into the hole unless their home lies after it, so every
  // entry stays reachable from its home without markers for removed ones.
  for (size_t next = (hole + 1) & mask; entries_[next].object; next = (next + 1) & mask) {
    const size_t home = Home(entries_[next].object);
    const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
    if (stays) continue;
    entries_[hole] = entries_[next];
    hole = next;
  }
  entries_[hole] = {};
  --count_;
}

void ObjectRecordIndex::Clear() {
  for (Entry& e : entries_) e = {};
  count_ = 0;
}

void ObjectRecordIndex::Grow() {
  std::vector<Entry> old = std::exchange(entries_, std::vector<Entry>(entries_.empty() ? 64 : entries_.size() * 2));
  count_ = 0;
  for (const Entry& e : old)
    if (e.object) Insert(e.object, e.record);
}

}  // namespace tovak::engine::detail
