/*
 * Turns a progress value into the width of a fill, through a tween or at once.
 */
#include "game/shell/widgets/dynamic_progress_bar.h"

#include <algorithm>

#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

engine::Task<void> DynamicProgressBar::SetProgressAsync(float value, bool animated) {
  progress = engine::Mathf::Clamp01(value);
  if (!container || !fill) co_return;
  // With progress 0.5, a container 210 wide and rightOffset 10, the width is 100; max gives 0 when
  // the offset is larger than the container.
  const float width = progress * std::max(0.0f, container->rect().width - rightOffset);
  engine::RectTransform* bar = fill.get();
  if (animated && duration > 0) {
    engine::tween::Kill(static_cast<const engine::Object*>(bar));
    engine::Tween grow = engine::tween::SizeDeltaTo(bar, {width, bar->sizeDelta().y}, duration);
    grow.SetEase(ease);
    auto done = grow.Await();
    co_await done;
  } else {
    bar->SetSizeDelta({width, bar->sizeDelta().y});
  }
}

void DynamicProgressBar::SetProgress(float value, bool animated) { SetProgressAsync(value, animated).ForgetOwnedBy(OwnedTasks()); }

}  // namespace tovak::game
