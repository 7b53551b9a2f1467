#include "engine/prefs/cached_store.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <string>
#include <utility>

#include "engine/core/debug.h"

namespace tovak::engine {

template <class T>
T CachedStore::Get(std::string_view key, T defaultValue) const {
  std::lock_guard lock(mutex_);
  const PrefValue* value = table_.Find(key);
  if (!value) return defaultValue;
  const T* typed = std::get_if<T>(value);
  return typed ? *typed : defaultValue;
}

void CachedStore::Set(std::string_view key, PrefValue value) {
  std::lock_guard lock(mutex_);
  table_.Set(key, std::move(value));
}

bool CachedStore::HasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return table_.Find(key) != nullptr;
}

std::optional<PrefKind> CachedStore::KindOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const PrefValue* value = table_.Find(key);
  if (!value) return std::nullopt;
  return KindOfValue(*value);
}

std::string CachedStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::lock_guard lock(mutex_);
  const PrefValue* value = table_.Find(key);
  const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string(defaultValue);
}

int32_t CachedStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return Get<int32_t>(key, defaultValue);
}
float CachedStore::GetFloat(std::string_view key, float defaultValue) const { return Get<float>(key, defaultValue); }

void CachedStore::SetString(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  table_.SetString(key, value);
}
void CachedStore::SetInt(std::string_view key, int32_t value) { Set(key, PrefValue(value)); }
void CachedStore::SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }

void CachedStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(mutex_);
  table_.Erase(key);
}

void CachedStore::DeleteAll() {
  std::lock_guard lock(mutex_);
  table_.Clear();
}

class CachedStore::TakenSave final : public PendingSave {
 public:
  // `taken` is the store's spare table (handed back when this goes) or this save's own.
  TakenSave(CachedStore& store, PrefTable* spare) : store_(&store), taken_(spare ? spare : &own_) {}
  // One never written puts its changes back: they are pending again.
  ~TakenSave() override {
    std::lock_guard lock(store_->mutex_);
    if (!written_) {
      --store_->taken_;
      store_->table_.Restore(*taken_);
    }
    if (taken_ == &store_->spare_taken_) store_->spare_out_ = false;
  }
  bool Write() override {
    written_ = true;
    return store_->WriteTaken(*taken_);
  }
  PrefTable& Taken() { return *taken_; }

  // NOTE: the first few taken saves out at once live in blocks of their own, made with the program, so a
  // commit at every frame end allocates nothing, also when another store's taken save (one with a writer of
  // its own) is out beside it for the first time.
  static void* operator new(std::size_t size) {
    static_assert(sizeof(TakenSave) <= sizeof(KeptBlock), "a taken save fits a kept block");
    if (size == sizeof(TakenSave))
      for (size_t i = 0; i < kKeptBlocks; ++i)
        if (!kept_in_use_[i].exchange(true, std::memory_order_acquire)) return kept_blocks_[i].bytes;
    return ::operator new(size);
  }
  static void operator delete(void* block) {
    for (size_t i = 0; i < kKeptBlocks; ++i) {
      if (block == kept_blocks_[i].bytes) {
        kept_in_use_[i].store(false, std::memory_order_release);
        return;
      }
    }
    ::operator delete(block);
  }

 private:
  static constexpr size_t kKeptBlocks = 4;
  struct KeptBlock {
    alignas(std::max_align_t) std::byte bytes[256];
  };
  static KeptBlock kept_blocks_[kKeptBlocks];
  static std::atomic<bool> kept_in_use_[kKeptBlocks];

  CachedStore* store_;
  PrefTable own_;
  PrefTable* taken_;
  bool written_ = false;
};

CachedStore::TakenSave::KeptBlock CachedStore::TakenSave::kept_blocks_[kKeptBlocks];
std::atomic<bool> CachedStore::TakenSave::kept_in_use_[kKeptBlocks] = {};

bool CachedStore::Report(bool committed, const std::string& error) {
  if (!committed) {
    if (failed_saves_++ == 0) Debug::LogError(Name() + " could not save: " + error + "; the changes stay pending");
    return false;
  }
  if (failed_saves_ > 0) {
    Debug::Log(Name() + " saves again after " + std::to_string(failed_saves_) +
               (failed_saves_ == 1 ? " failed save" : " failed saves") + "; the changes kept meanwhile are saved");
    failed_saves_ = 0;
  }
  return true;
}

bool CachedStore::Save() {
  std::lock_guard writing(write_mutex_);  // a taken save is written (or put back) first
  std::lock_guard lock(mutex_);
  std::string error;
  if (spare_out_ || !table_.HasChanges()) {
    const bool committed = Commit(table_, error);
    if (committed) table_.MarkSaved();
    return Report(committed, error);
  }
  // NOTE: through the table taken saves reuse, so that a key first saved here is known to it: a later
  // taken save of the key allocates nothing.
  table_.TakeChangesInto(spare_taken_);
  bool committed = false;
  try {
    committed = Commit(spare_taken_, error);
  } catch (...) {
    table_.Restore(spare_taken_);  // pending again, as if the table had been committed itself
    throw;
  }
  if (!committed) table_.Restore(spare_taken_);
  return Report(committed, error);
}

std::unique_ptr<PendingSave> CachedStore::TakeSave() {
  std::lock_guard lock(mutex_);
  if (!table_.HasChanges()) return nullptr;
  ++taken_;
  PrefTable* spare = spare_out_ ? nullptr : &spare_taken_;
  spare_out_ = spare != nullptr;
  auto save = std::make_unique<TakenSave>(*this, spare);
  table_.TakeChangesInto(save->Taken());
  return save;
}

bool CachedStore::WriteTaken(const PrefTable& taken) {
  std::lock_guard writing(write_mutex_);
  std::string error;
  const bool committed = Commit(taken, error);
  std::lock_guard lock(mutex_);
  --taken_;
  if (!committed) table_.Restore(taken);
  return Report(committed, error);
}

bool CachedStore::HasUnsavedChanges() const {
  std::lock_guard lock(mutex_);
  return table_.HasChanges() || taken_ > 0;
}

}  // namespace tovak::engine
