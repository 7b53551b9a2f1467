#include "engine/prefs/prefs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace tovak::engine {
namespace {

// A store whose commits fail (a full disk) is tried again after one frame's worth, then after twice as
// long each time, up to the cap; its changes stay pending in memory meanwhile.
constexpr double kFirstRetrySeconds = 1.0 / 60.0;
constexpr double kLongestRetrySeconds = 4.0;

// When the frame-end commit tries again after failed ones, on the attached engine's clock.
struct RetrySchedule {
  double intervalSeconds = 0;  // 0: the last commit did not fail
  double nextTrySeconds = 0;

  bool Waiting(double nowSeconds) const { return intervalSeconds > 0 && nowSeconds < nextTrySeconds; }
  void Failed(double nowSeconds) {
    intervalSeconds = intervalSeconds > 0 ? std::min(intervalSeconds * 2, kLongestRetrySeconds) : kFirstRetrySeconds;
    // NOTE: a hair early, so that a retry due after exactly one frame is not put off by rounding.
    nextTrySeconds = nowSeconds + intervalSeconds - 1e-6;
  }
};

// The writer thread: one taken commit at a time, started with the first and joined by Stop().
class Writer {
 public:
  ~Writer() { Stop(); }

  // Main thread: the thread is running, waiting for a commit (it is made when the prefs attach, so that the
  // first commit handed over in a frame does not make it).
  void Launch() {
    if (thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stopping_ = false;
    }
    thread_ = std::thread([this] { Run(); });
  }
  // Main thread; none may be in hand (Busy()).
  void Start(std::shared_ptr<KeyValueStore> store, std::unique_ptr<PendingSave> save) {
    Launch();
    {
      std::lock_guard lock(mutex_);
      store_ = std::move(store);
      save_ = std::move(save);
      done_ = false;
    }
    busy_ = true;
    wake_.notify_one();
  }
  // Main thread: a commit was handed over and its result not taken yet.
  bool Busy() const { return busy_; }
  bool Done() {
    std::lock_guard lock(mutex_);
    return done_;
  }
  // Main thread: waits until the commit in hand, if any, is written, and leaves its result to be taken.
  void Wait() {
    if (!busy_) return;
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] { return done_; });
  }
  // Main thread, while Busy(): waits for the write and takes its result.
  bool Finish() {
    std::shared_ptr<KeyValueStore> store;
    std::unique_ptr<PendingSave> save;
    bool committed = false;
    {
      std::unique_lock lock(mutex_);
      finished_.wait(lock, [this] { return done_; });
      committed = committed_;
      store = std::move(store_);
      save = std::move(save_);
    }
    busy_ = false;
    save.reset();  // before the store it was taken from
    return committed;
  }
  // Main thread: runs what is in hand to its end, then joins.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || (save_ && !done_); });
      if (save_ && !done_) {
        PendingSave* save = save_.get();
        lock.unlock();
        const bool committed = save->Write();
        lock.lock();
        committed_ = committed;
        done_ = true;
        finished_.notify_all();
        continue;
      }
      return;  // stopping with nothing in hand
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::shared_ptr<KeyValueStore> store_;
  std::unique_ptr<PendingSave> save_;
  bool done_ = false;
  bool committed_ = false;
  bool stopping_ = false;
  bool busy_ = false;  // main thread only
  std::thread thread_;
};

struct State {
  std::mutex mutex;
  std::shared_ptr<KeyValueStore> store;
  SubscriptionSet attachment;  // to the engine's frame end, focus, pause and quit; main thread only
  bool attached = false;       // main thread only
  RetrySchedule retry;         // main thread only
  std::vector<TaskCompletionSource<bool>> waiters;  // main thread only: WhenCommitted, oldest first
  PrefsCommit commit = PrefsCommit::OnMainThread;  // main thread only
  // Main thread only: the waiters of the commit on the writer thread, and the frame time it was handed at.
  std::vector<TaskCompletionSource<bool>> writing_waiters;
  // Main thread only: the list a commit's waiters are told from, kept (with its room) between commits
  // while no telling is under way (`telling`).
  std::vector<TaskCompletionSource<bool>> told_waiters;
  bool telling = false;
  double handed_at = 0;
  Event<> before_commit;  // main thread only
  // Declared last: destroyed first, so its thread is joined before the rest goes.
  Writer writer;
};

State& GetState() {
  static State state;
  return state;
}

std::shared_ptr<KeyValueStore> CurrentStore() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  return state.store;
}

void LogNoStore(std::string_view call) { Debug::LogError("Prefs." + std::string(call) + " ignored: no store is set"); }

std::string CallText(std::string_view name, std::string_view key) {
  return std::string(name) + "(\"" + std::string(key) + "\")";
}

// Lets the writers that hold their values until a commit put them into the store.
void PrepareCommit() {
  try {
    GetState().before_commit.Invoke();
  } catch (...) {
    Debug::LogException(std::current_exception());
  }
}

// Completes every waiter in `waiters` with a commit's outcome and leaves the list empty. The lists trade
// their room with the kept one, so telling the waiters of commit after commit allocates nothing.
// NOTE: a waiter's continuation runs inline and may wait again; it then joins State::waiters, for the
// next commit, and may even commit (a nested telling then uses a list of its own).
void Tell(std::vector<TaskCompletionSource<bool>>& waiters, bool committed) {
  State& state = GetState();
  if (waiters.empty()) return;
  const bool outer = !state.telling;
  std::vector<TaskCompletionSource<bool>> telling;
  if (outer) telling.swap(state.told_waiters);
  telling.swap(waiters);
  state.telling = true;
  struct Done {
    State& state;
    std::vector<TaskCompletionSource<bool>>& telling;
    bool outer;
    ~Done() {
      telling.clear();
      if (!outer) return;
      state.told_waiters.swap(telling);
      state.telling = false;
    }
  } done{state, telling, outer};
  for (TaskCompletionSource<bool>& waiter : telling) waiter.TrySetResult(committed);
}

// Completes every waiter with the outcome of the commit just made (or not made).
void TellWaiters(bool committed) { Tell(GetState().waiters, committed); }

// Waits for the commit on the writer thread (if any) and hands its result to its waiters.
void FinishWrite() {
  State& state = GetState();
  if (!state.writer.Busy()) return;
  const bool committed = state.writer.Finish();
  if (committed) state.retry = {};
  else state.retry.Failed(state.handed_at);
  Tell(state.writing_waiters, committed);
}

bool Commit(const std::shared_ptr<KeyValueStore>& store) {
  FinishWrite();  // its failed changes are pending again and go with this commit
  PrepareCommit();
  const bool committed = store->Save();
  if (committed) GetState().retry = {};
  TellWaiters(committed);
  return committed;
}

// The attached engine's commit: at a frame's end unless a failing store's next try is not due yet (its
// waiters wait for that try), and at once (`now`) on focus loss, pause and quit.
// With the writer thread, a frame end hands the commit over and a later one takes its result; a frame end
// that finds the writer still writing leaves everything as it is.
void SaveIfChanged(double nowSeconds, bool now) {
  State& state = GetState();
  if (state.writer.Busy()) {
    if (!now && !state.writer.Done()) return;
    FinishWrite();
  }
  std::shared_ptr<KeyValueStore> store = CurrentStore();
  if (store) PrepareCommit();
  if (store && store->HasUnsavedChanges()) {
    if (!now && state.retry.Waiting(nowSeconds)) return;
    if (!now && state.commit == PrefsCommit::OnWriterThread) {
      if (std::unique_ptr<PendingSave> save = store->TakeSave()) {
        state.writing_waiters.swap(state.waiters);  // empty while nothing is being written
        state.handed_at = nowSeconds;
        state.writer.Start(std::move(store), std::move(save));
        return;
      }
    }
    if (!Commit(store)) state.retry.Failed(nowSeconds);
  } else if (!GetState().waiters.empty()) {
    TellWaiters(store != nullptr);  // committed meanwhile, straight through the store
  }
}

}  // namespace

void Prefs::SetStore(std::shared_ptr<KeyValueStore> store) {
  State& state = GetState();
  FinishWrite();  // its waiters hear how their writes to the replaced store went
  {
    std::lock_guard lock(state.mutex);
    state.store = std::move(store);
  }
  state.retry = {};
  TellWaiters(false);  // their writes went to the store that was replaced
}

std::shared_ptr<KeyValueStore> Prefs::Store() { return CurrentStore(); }

bool Prefs::HasKey(std::string_view key) {
  auto store = CurrentStore();
  return store && store->HasKey(key);
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
  auto store = CurrentStore();
  return store ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

int32_t Prefs::GetInt(std::string_view key, int32_t defaultValue) {
  auto store = CurrentStore();
  return store ? store->GetInt(key, defaultValue) : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) {
  auto store = CurrentStore();
  return store ? store->GetFloat(key, defaultValue) : defaultValue;
}

void Prefs::SetString(std::string_view key, std::string_view value) {
  if (auto store = CurrentStore()) return store->SetString(key, value);
  LogNoStore(CallText("SetString", key));
}

void Prefs::SetInt(std::string_view key, int32_t value) {
  if (auto store = CurrentStore()) return store->SetInt(key, value);
  LogNoStore(CallText("SetInt", key));
}

void Prefs::SetFloat(std::string_view key, float value) {
  if (auto store = CurrentStore()) return store->SetFloat(key, value);
  LogNoStore(CallText("SetFloat", key));
}

void Prefs::DeleteKey(std::string_view key) {
  if (auto store = CurrentStore()) return store->DeleteKey(key);
  LogNoStore(CallText("DeleteKey", key));
}

void Prefs::DeleteAll() {
  if (auto store = CurrentStore()) return store->DeleteAll();
  LogNoStore("DeleteAll");
}

bool Prefs::Save() {
  if (auto store = CurrentStore()) return Commit(store);
  Debug::LogError("Prefs.Save failed: no store is set");
  TellWaiters(false);
  return false;
}

Task<bool> Prefs::WhenCommitted() {
  std::shared_ptr<KeyValueStore> store = CurrentStore();
  if (!store) {
    Debug::LogError("Prefs.WhenCommitted failed: no store is set");
    return Task<bool>::FromResult(false);
  }
  PrepareCommit();
  if (!store->HasUnsavedChanges()) return Task<bool>::FromResult(true);
  State& state = GetState();
  if (!state.attached) return Task<bool>::FromResult(Commit(store));
  TaskCompletionSource<bool>& waiter = state.waiters.emplace_back();
  return waiter.GetTask();
}

Event<>& Prefs::BeforeCommit() { return GetState().before_commit; }

void Prefs::FinishWriting() { FinishWrite(); }

void Prefs::WaitForWriter() { GetState().writer.Wait(); }

void Prefs::AttachTo(Engine& engine, PrefsCommit commit) {
  Detach();
  SubscriptionSet& a = GetState().attachment;
  GetState().attached = true;
  GetState().commit = commit;
  if (commit == PrefsCommit::OnWriterThread) GetState().writer.Launch();
  // The subscriptions end with the engine, so the engine outlives every call of theirs.
  a.Add(engine.FrameEnded().Subscribe([&engine] { SaveIfChanged(engine.RealtimeSinceStartup(), false); }));
  a.Add(engine.FocusChanged().Subscribe([&engine](bool hasFocus) {
    if (!hasFocus) SaveIfChanged(engine.RealtimeSinceStartup(), true);
  }));
  a.Add(engine.PauseChanged().Subscribe([&engine](bool paused) {
    if (paused) SaveIfChanged(engine.RealtimeSinceStartup(), true);
  }));
  a.Add(engine.Quitting().Subscribe([&engine] { SaveIfChanged(engine.RealtimeSinceStartup(), true); }));
}

bool Prefs::Attached() { return GetState().attached; }

void Prefs::Detach() {
  FinishWrite();
  // Nobody would commit for them once detached.
  if (!GetState().waiters.empty()) SaveIfChanged(0, true);
  // An engine that is gone already left these subscriptions inactive: ending them does nothing.
  GetState().attachment.Clear();
  GetState().attached = false;
  GetState().retry = {};
  GetState().commit = PrefsCommit::OnMainThread;
  GetState().writer.Stop();  // no thread left behind (a kill test forks only without one)
}

}  // namespace tovak::engine
