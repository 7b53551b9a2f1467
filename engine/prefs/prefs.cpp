#include "engine/prefs/prefs.h"

#include <mutex>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/engine.h"

namespace tovak::engine {
namespace {


struct State {
  std::mutex mutex;
  std::shared_ptr<KeyValueStore> store;
  SubscriptionSet attachment;  // to the engine's frame end, focus, pause and quit; main thread only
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

void SaveIfChanged() {
  if (std::shared_ptr<KeyValueStore> store = CurrentStore(); store && store->HasUnsavedChanges()) store->Save();
}

}  // namespace

void Prefs::SetStore(std::shared_ptr<KeyValueStore> store) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.store = std::move(store);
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
  if (auto store = CurrentStore()) return store->Save();
  Debug::LogError("Prefs.Save failed: no store is set");
  return false;
}

void Prefs::AttachTo(Engine& engine) {
  Detach();
  SubscriptionSet& a = GetState().attachment;
  a.Add(engine.FrameEnded().Subscribe([] { SaveIfChanged(); }));
  a.Add(engine.FocusChanged().Subscribe([](bool hasFocus) {
    if (!hasFocus) SaveIfChanged();
  }));
  a.Add(engine.PauseChanged().Subscribe([](bool paused) {
    if (paused) SaveIfChanged();
  }));
  a.Add(engine.Quitting().Subscribe([] { SaveIfChanged(); }));
}

// An engine that is gone already left these subscriptions inactive: ending them does nothing.
void Prefs::Detach() { GetState().attachment.Clear(); }

}  // namespace tovak::engine
