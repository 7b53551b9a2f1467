/*
 * Runs the show and hide sequences as coroutines: hooks, activation and an optional animation in a
 * fixed order. Exceptions from hooks and animations end in the log and a false result, so awaiting
 * code sees no throw from them.
 */
#include "game/shell/widgets/user_interface.h"

#include <exception>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"

namespace tovak::game {
namespace {

// The reference and token are taken by value, so they live in the coroutine's frame until the
// animation ends.
engine::Task<void> PlayAnimation(engine::Ref<BaseAnimation> animation, engine::CancellationToken token) {
  if (!animation) co_return;
  auto played = animation->Play(token);
  co_await played;
}

}  // namespace

engine::Task<void> BaseAnimatable::PlayInAnimationAsync(engine::CancellationToken cancellationToken) {
  return PlayAnimation(inAnimation, std::move(cancellationToken));
}

engine::Task<void> BaseAnimatable::PlayOutAnimationAsync(engine::CancellationToken cancellationToken) {
  return PlayAnimation(outAnimation, std::move(cancellationToken));
}

bool UserInterface::IsShowing() const { return gameObject()->activeSelf(); }

engine::Task<bool> UserInterface::Show(MenuParameter param, engine::CancellationToken cancellationToken) {
  if (cancellationToken.IsCancellationRequested() || IsShowing()) co_return false;
  // Stored before the first hook, so hooks can already read LatestParams.
  latest_params_ = param;
  try {
    OnBeforeShow(param);
    // Activation comes before the in-animation, so IsShowing is true while it plays and another
    // Show in that time returns false.
    gameObject()->SetActive(true);
    OnAfterShow(param);
    auto animation = PlayInAnimationAsync(cancellationToken);
    co_await animation;
    OnAfterInAnimation(param);
  } catch (const std::exception& error) {
    engine::Debug::LogException(error);
    co_return false;
  }
  co_return true;
}

engine::Task<bool> UserInterface::Hide(bool immediate, engine::CancellationToken cancellationToken) {
  if (cancellationToken.IsCancellationRequested() || !IsShowing()) co_return false;
  try {
    OnBeforeHide();
    if (!immediate) {
      auto animation = PlayOutAnimationAsync(cancellationToken);
      co_await animation;
    }
    // Reached only when the out-animation ended normally; until then the element counts as
    // showing.
    gameObject()->SetActive(false);
    OnAfterHide();
  } catch (const std::exception& error) {
    engine::Debug::LogException(error);
    co_return false;
  }
  co_return true;
}

// Nobody awaits the result here, so the task is handed to this element's owned tasks.
void UserInterface::HideButtonClicked() { Hide(false).ForgetOwnedBy(OwnedTasks()); }

void UserInterface::OnBeforeShow(const MenuParameter&) {}
void UserInterface::OnAfterShow(const MenuParameter&) {}
void UserInterface::OnAfterInAnimation(const MenuParameter&) {}
void UserInterface::OnBeforeHide() {}
void UserInterface::OnAfterHide() {}

}  // namespace tovak::game
