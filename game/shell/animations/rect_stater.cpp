/*
 * Moves a rect between stored layouts by handing the chosen one to RectTransformUtils. SetState
 * first stops what still animates the rect, so that an earlier run cannot overwrite the new
 * layout, and keeps the new sequence for the next call or OnDestroy to kill.
 */
#include "game/shell/animations/rect_stater.h"

#include <string>
#include <utility>

#include "engine/core/debug.h"
#include "engine/tween/tweens.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

engine::RectTransform* RectStater::Rect() {
  if (!current_rect_) current_rect_ = dynamic_cast<engine::RectTransform*>(transform());
  return current_rect_.get();
}

void RectStater::SetState(int32_t index, std::function<void()> onComplete, bool isImmediate) {
  if (index < 0 || static_cast<size_t>(index) >= states.size()) {
    engine::Debug::LogError("Invalid state index: " + std::to_string(index));
    return;
  }
  if (current_rect_) {
    engine::tween::Kill(static_cast<const engine::Object*>(current_rect_.get()));
    sequence_.Kill();
  }
  engine::RectTransform* rect = Rect();
  const engine::RectTransform* layout = states[static_cast<size_t>(index)].get();
  // With a null layout the running animation has already been stopped, and onComplete is dropped.
  if (!rect || !layout) return;
  if (isImmediate) {
    RectTransformUtils::PasteValuesFrom(rect, layout);
    return;
  }
  sequence_ = RectTransformUtils::PasteValuesFrom(rect, layout, animationDuration, engine::Ease::OutCubic);
  sequence_.SetLink(gameObject()).OnComplete([done = std::move(onComplete)] {
    // onComplete is empty by default, and calling an empty std::function throws.
    if (done) done();
  });
}

}  // namespace tovak::game
