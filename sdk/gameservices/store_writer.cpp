#include "sdk/gameservices/store_writer.h"

#include <utility>

namespace tovak::sdk::gameservices {

StoreWriter::StoreWriter(std::shared_ptr<engine::KeyValueStore> store) : store_(std::move(store)) {}

StoreWriter::~StoreWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (store_->HasUnsavedChanges()) store_->Save();
}

void StoreWriter::Commit() {
  {
    std::lock_guard lock(mutex_);
    asked_ = true;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  wake_.notify_one();
}

void StoreWriter::Finish() {
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !asked_ && !writing_; });
  }
  if (store_->HasUnsavedChanges()) store_->Save();
}

void StoreWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return asked_ || stopping_; });
    if (!asked_) return;
    asked_ = false;
    writing_ = true;
    lock.unlock();
    WriteOnce();
    lock.lock();
    writing_ = false;
    idle_.notify_all();
  }
}

void StoreWriter::WriteOnce() {
  // A taken save writes without the store's lock, so the main thread's reads and writes go on meanwhile.
  if (std::unique_ptr<engine::PendingSave> save = store_->TakeSave()) {
    save->Write();
  } else if (store_->HasUnsavedChanges()) {
    store_->Save();  // a store that commits only through Save()
  }
}

}  // namespace tovak::sdk::gameservices
