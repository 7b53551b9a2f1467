#include "engine/tween/tweens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/tween/sequence_core.h"
#include "engine/tween/tween_manager.h"

namespace tovak::engine::tween {

using engine::detail::TweenCore;
using engine::detail::TweenManager;

void detail::Register(const std::shared_ptr<TweenCore>& tween) {
  TweenManager::Current().Add(tween, Time::frameCount());
}

void detail::RequireEngine() { TweenManager::Current(); }

Sequence NewSequence() { return Sequence(detail::Start<engine::detail::SequenceCore>()); }

Tween DelayedCall(float seconds, TweenCallback callback, bool ignoreTimeScale) {
  Sequence call = NewSequence();
  call.InsertCallback(0, std::move(callback)).SetDelay(seconds).SetIgnoreTimeScale(ignoreTimeScale);
  return call;
}

namespace {
// Reused lists of matches, one per nesting level: an action's callbacks may kill or complete by target
// again. NOTE: never destroyed, as the tween pools.
std::vector<std::vector<std::shared_ptr<TweenCore>>>& MatchLists() {
  static auto* lists = new std::vector<std::vector<std::shared_ptr<TweenCore>>>;
  return *lists;
}
size_t g_match_depth = 0;

// Claims one list for the length of a ForMatching call. The outermost call takes depth 0 and a
// call made from one of its callbacks takes 1, so the inner one can't disturb the list the outer
// one is still walking.
struct MatchLevel {
  size_t depth = g_match_depth++;
  MatchLevel() {
    if (MatchLists().size() <= depth) MatchLists().resize(depth + 1);
  }
  MatchLevel(const MatchLevel&) = delete;
  MatchLevel& operator=(const MatchLevel&) = delete;
  ~MatchLevel() {
    // Lets go of the tweens held here but keeps the list's capacity for the next call.
    MatchLists()[depth].clear();
    --g_match_depth;
  }
  // Indexed afresh at each use: a deeper level may move the lists.
  std::vector<std::shared_ptr<TweenCore>>& found() const { return MatchLists()[depth]; }
};

// The action on each of the found tweens, in the order they were made, skipping those ended meanwhile.
template <class Act>
int ActOnFound(const MatchLevel& level, Act act) {
  int count = 0;
  for (size_t i = 0; i < level.found().size(); ++i) {
    const std::shared_ptr<TweenCore> tween = level.found()[i];
    if (!tween->IsActive()) continue;
    act(*tween);
    ++count;
  }
  return count;
}

// The matching tweens first, then the action: the action's callbacks may change the list.
template <class Match, class Act>
int ForMatching(Match match, Act act) {
  TweenManager* manager = TweenManager::Existing();
  if (!manager) return 0;
  const MatchLevel level;
  manager->ForEach([&](TweenCore& tween) {
    if (match(tween)) level.found().push_back(tween.shared_from_this());
    return true;
  });
  return ActOnFound(level, act);
}

// The same for the tweens of one target, found through the manager's index instead of a walk over every
// tween, and put in the order they were made, as the walk would meet them.
template <class Match, class Act>
int ForMatchingTarget(const void* target, Match match, Act act) {
  TweenManager* manager = TweenManager::Existing();
  if (!manager || !target) return 0;
  const MatchLevel level;
  manager->ForEachOfTarget(target, [&](TweenCore& tween) {
    if (tween.MatchesTarget(target) && match(tween)) level.found().push_back(tween.shared_from_this());
    return true;
  });
  std::vector<std::shared_ptr<TweenCore>>& found = level.found();
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->AddSerial() < b->AddSerial(); });
  return ActOnFound(level, act);
}
}  // namespace

int Kill(const void* target, bool complete) {
  return ForMatchingTarget(target, [](TweenCore&) { return true; }, [complete](TweenCore& t) { t.Kill(complete); });
}
int Kill(const Object* target, bool complete) { return Kill(static_cast<const void*>(target), complete); }

int KillById(std::string_view id, bool complete) {
  return ForMatching([id](TweenCore& t) { return t.id == id; }, [complete](TweenCore& t) { t.Kill(complete); });
}

int KillAll(bool complete) {
  return ForMatching([](TweenCore&) { return true; }, [complete](TweenCore& t) { t.Kill(complete); });
}

int Complete(const void* target, bool withCallbacks) {
  return ForMatchingTarget(target, [](TweenCore& t) { return !t.IsComplete(); },
                           [withCallbacks](TweenCore& t) { t.Complete(withCallbacks); });
}
int Complete(const Object* target, bool withCallbacks) {
  return Complete(static_cast<const void*>(target), withCallbacks);
}

int CompleteById(std::string_view id, bool withCallbacks) {
  return ForMatching([id](TweenCore& t) { return t.id == id && !t.IsComplete(); },
                     [withCallbacks](TweenCore& t) { t.Complete(withCallbacks); });
}

bool IsTweening(const void* target, bool alsoPaused) {
  TweenManager* manager = TweenManager::Existing();
  if (!manager) return false;
  bool found = false;
  manager->ForEachOfTarget(target, [&](TweenCore& t) {
    found = t.MatchesTarget(target) && (alsoPaused ? !t.IsComplete() : t.IsPlaying());
    return !found;
  });
  return found;
}
bool IsTweening(const Object* target, bool alsoPaused) {
  return IsTweening(static_cast<const void*>(target), alsoPaused);
}

size_t ActiveCount() {
  TweenManager* manager = TweenManager::Existing();
  return manager ? manager->ActiveCount() : 0;
}

}  // namespace tovak::engine::tween
