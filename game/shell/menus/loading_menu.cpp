#include "game/shell/menus/loading_menu.h"

#include <cmath>

#include "engine/async/awaitables.h"

namespace tovak::game {

void LoadingMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  const Args* args = param.Get<Args>();
  if (!args) return;
  const float seconds = args->CloseAutomaticallySecond;
  StartRoutine([this, seconds](engine::CancellationToken token) { return CloseAfter(seconds, token); });
}

engine::Task<void> LoadingMenu::CloseAfter(float seconds, engine::CancellationToken token) {
  auto wait = engine::Delay(static_cast<int>(std::lround(seconds * 1000.0f)), engine::DelayType::DeltaTime, token);
  co_await wait;
  ReturnPreviousMenu();
}

}  // namespace tovak::game
