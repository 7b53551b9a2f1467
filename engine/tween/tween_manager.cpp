#include "engine/tween/tween_manager.h"

#include <exception>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace tovak::engine::detail {

namespace {
Ref<TweenRunner> g_runner;
uint64_t g_runner_run = 0;

TweenRunner* LiveRunner() {
  Engine* engine = Engine::Current();
  if (!engine || g_runner_run != engine->RunId()) return nullptr;
  TweenRunner* runner = g_runner.get();
  return runner && !runner->IsDestroyRequested() ? runner : nullptr;
}
}  // namespace

TweenManager& TweenManager::Current() {
  if (TweenRunner* runner = LiveRunner()) return runner->manager();
  Engine* engine = Engine::Current();
  if (!engine) throw std::logic_error("Tweens need a running engine");
  GameObject* host = GameObject::Create("[Tweens]");
  engine->DontDestroyOnLoad(host);
  g_runner = Ref<TweenRunner>(host->AddComponent<TweenRunner>());
  g_runner_run = engine->RunId();
  return g_runner->manager();
}

TweenManager* TweenManager::Existing() {
  TweenRunner* runner = LiveRunner();
  return runner ? &runner->manager() : nullptr;
}

TweenManager::~TweenManager() { Shutdown(); }

void TweenManager::Add(std::shared_ptr<TweenCore> tween, int64_t frame) {
  tween->createdFrame = frame;
  tween->JoinTargetIndex(targets_, ++added_serial_);
  (stepping_ ? added_ : tweens_).push_back(std::move(tween));
}

void TweenManager::Step(double scaledSeconds, double unscaledSeconds, int64_t frame) {
  stepping_ = true;
  // One pass steps the list and sweeps it: an entry that is ended or nested once stepped is released and
  // left behind, the kept ones move down in their order. NOTE: entries are swapped, never moved from, so
  // that a callback walking the list meanwhile (ForEach) only meets whole entries; the ended ones stay
  // held until the list is cut at the end.
  const uint64_t endsBefore = TweenCore::EndSerial();
  uint64_t endsLeftBehind = 0;  // of the ends during this pass, those this pass left behind
  size_t kept = 0;
  // Index loop: callbacks may kill or complete tweens of this list, and add to added_ only.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* tween = tweens_[i].get();
    if (tween->IsActive() && !tween->IsNested() && tween->createdFrame != frame) {
      try {
        if (tween->ShouldDie()) {
          tween->Kill(false);
        } else if (!tween->IsHeldByLink()) {
          // A paused or completed tween is only looked at for its end: nothing to advance.
          if (tween->IsPlaying()) tween->Advance(tween->ignoreTimeScale ? unscaledSeconds : scaledSeconds);
          if (tween->IsActive() && tween->IsComplete() && tween->autoKill) tween->Kill(false);
        }
      } catch (...) {
        Debug::LogException(std::current_exception());
        tween->Kill(false);
      }
    }
    if (tween->IsActive() && !tween->IsNested()) {
      if (kept != i) tweens_[kept].swap(tweens_[i]);
      ++kept;
      continue;
    }
    if (tween->EndMark() > endsBefore) ++endsLeftBehind;
    if (!tween->IsActive()) tween->Release();
  }
  stepping_ = false;
  if (tweens_.size() > kept) tweens_.resize(kept);  // (a shutdown during the pass emptied it)
  // A callback ended or nested an entry the pass had already kept: look over the list once more.
  if (TweenCore::EndSerial() - endsBefore != endsLeftBehind) Sweep(tweens_);
  if (!added_.empty()) {
    for (auto& tween : added_) tweens_.push_back(std::move(tween));
    added_.clear();
  }
}

void TweenManager::Sweep(std::vector<std::shared_ptr<TweenCore>>& list) {
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    TweenCore* tween = list[i].get();
    if (tween->IsActive() && !tween->IsNested()) {
      if (kept != i) list[kept] = std::move(list[i]);
      ++kept;
    } else if (!tween->IsActive()) {
      tween->Release();
    }
  }
  list.resize(kept);
}

void TweenManager::Shutdown() {
  std::vector<std::shared_ptr<TweenCore>> all = std::move(tweens_);
  tweens_.clear();
  for (auto& tween : added_) all.push_back(std::move(tween));
  added_.clear();
  for (auto& tween : all) tween->Abandon();
  // Nested tweens a sequence still holds stay chained until released: none may point here once gone.
  targets_.Clear();
}

size_t TweenManager::ActiveCount() const {
  size_t count = 0;
  for (const auto* list : {&tweens_, &added_})
    for (const auto& tween : *list)
      if (tween->IsActive() && !tween->IsNested()) ++count;
  return count;
}

void TweenRunner::LateUpdate() {
  manager_.Step(Time::deltaTime(), Time::unscaledDeltaTime(), Time::frameCount());
}

}  // namespace tovak::engine::detail
