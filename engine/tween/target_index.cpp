#include "engine/tween/target_index.h"

#include <utility>

#include "engine/tween/tween_core.h"

namespace tovak::engine::detail {

namespace {
constexpr size_t kMinimumSlots = 64;

size_t HashOf(const void* key) {
  // Fibonacci hashing of the address: objects sit at least 16 bytes apart, so the low bits say little.
  return static_cast<size_t>((reinterpret_cast<uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull);
}
}  // namespace

size_t TweenTargetIndex::SlotOf(const void* key) const {
  const size_t mask = slots_.size() - 1;
  size_t i = HashOf(key) & mask;
  while (slots_[i].key && slots_[i].key != key) i = (i + 1) & mask;
  return i;
}

TweenCore* TweenTargetIndex::First(const void* key) const {
  if (!key || count_ == 0) return nullptr;
  const Slot& slot = slots_[SlotOf(key)];
  return slot.key ? slot.first : nullptr;
}

void TweenTargetIndex::Link(TweenCore& tween, const void* key) {
  if (slots_.empty()) Grow();
  size_t at = SlotOf(key);
  if (!slots_[at].key && 2 * (count_ + 1) > slots_.size()) {
    Grow();
    at = SlotOf(key);
  }
  Slot& slot = slots_[at];
  if (!slot.key) {
    slot.key = key;
    ++count_;
  }
  tween.target_prev_ = nullptr;
  tween.target_next_ = slot.first;
  if (slot.first) slot.first->target_prev_ = &tween;
  slot.first = &tween;
}

void TweenTargetIndex::Unlink(TweenCore& tween, const void* key) {
  TweenCore* prev = tween.target_prev_;
  TweenCore* next = tween.target_next_;
  tween.target_prev_ = tween.target_next_ = nullptr;
  if (next) next->target_prev_ = prev;
  if (prev) {
    prev->target_next_ = next;
    return;
  }
  size_t hole = SlotOf(key);
  slots_[hole].first = next;
  if (next) return;
  // The key's last tween went: its slot is freed, and the entries after it in the same run move back
  // into the hole when their home slot allows, so that every lookup still finds its key before a free
  // slot.
  slots_[hole] = Slot{};
  --count_;
  const size_t mask = slots_.size() - 1;
  for (size_t i = (hole + 1) & mask; slots_[i].key; i = (i + 1) & mask) {
    const size_t home = HashOf(slots_[i].key) & mask;
    // Moves back unless its home lies after the hole, up to and including i (cyclically).
    const bool homeInRun = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (homeInRun) continue;
    slots_[hole] = std::exchange(slots_[i], Slot{});
    hole = i;
  }
}

void TweenTargetIndex::Clear() {
  for (Slot& slot : slots_) {
    for (TweenCore* tween = slot.first; tween;) {
      TweenCore* next = tween->target_next_;
      tween->target_prev_ = tween->target_next_ = nullptr;
      tween->target_index_ = nullptr;
      tween = next;
    }
    slot = Slot{};
  }
  count_ = 0;
}

void TweenTargetIndex::Grow() {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(old.empty() ? kMinimumSlots : 2 * old.size(), Slot{});
  for (const Slot& slot : old)
    if (slot.key) slots_[SlotOf(slot.key)] = slot;
}

}  // namespace tovak::engine::detail
