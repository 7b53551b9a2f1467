#pragma once
// StoreWriter: commits the services' store on a thread of its own, so that keeping something never waits
// for the disk. Commit() asks for a commit of whatever the store holds by then (asks that come while one
// is being written make one more commit); a commit that fails leaves its writes pending in the store, and
// the next commit takes them again. Finish() waits for the asked commits and then commits at once what a
// failure left pending; the destructor finishes, so nothing kept is lost while the store can write.
// Commit() and Finish() from one thread (the main thread); the thread starts with the first Commit().

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/prefs/key_value_store.h"

namespace tovak::sdk::gameservices {

class StoreWriter {
 public:
  explicit StoreWriter(std::shared_ptr<engine::KeyValueStore> store);
  StoreWriter(const StoreWriter&) = delete;
  StoreWriter& operator=(const StoreWriter&) = delete;
  ~StoreWriter();

  void Commit();
  void Finish();

 private:
  void Run();
  void WriteOnce();

  std::shared_ptr<engine::KeyValueStore> store_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool asked_ = false;
  bool writing_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace tovak::sdk::gameservices
