/*
 * Starts a routine, when shown with Args, that waits the given time and then returns to the
 * previous menu.
 */
#include "game/shell/menus/loading_menu.h"

#include "engine/async/awaitables.h"
#include "game/shell/widgets/wait_time.h"

namespace tovak::game {

void LoadingMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  const Args* args = param.Get<Args>();
  if (!args) return;
  // Copied out because the routine outlives this call, while param is only a reference to the
  // caller's object.
  const float seconds = args->CloseAutomaticallySecond;
  StartRoutine([this, seconds](engine::CancellationToken token) { return CloseAfter(seconds, token); });
}

engine::Task<void> LoadingMenu::CloseAfter(float seconds, engine::CancellationToken token) {
  auto wait = engine::Delay(WaitMilliseconds(seconds), engine::DelayType::DeltaTime, token);
  co_await wait;
  ReturnPreviousMenu();
}

}  // namespace tovak::game
