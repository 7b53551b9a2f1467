#pragma once
// Twister: the Twist game's vertical reel of element items. A spin scrolls spinSteps new items in from the
// top, slowing from a 0.2 s step to a 0.05 s one along the speed curve, planned so that the element the
// machine drew ends in the middle cell; that item then plays its appear animation. The reel decides
// nothing. TwistItem is one item of the reel. Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "game/games/twist/twist_models.h"

namespace tovak::game {

class TwistItem : public engine::Behaviour {
 public:
  ElementType elementType = ElementType::Gray;
  engine::AudioClipPtr appearSound;

  ElementType GetElementType() const { return elementType; }
  // The "appear" animation and sound of the result; counted for tests.
  virtual void AnimateResult();
  int32_t AppearCount() const { return appear_count_; }

 private:
  int32_t appear_count_ = 0;
};

struct TwistItemTemplate {
  ElementType element = ElementType::Gray;
  engine::Prefab<TwistItem> prefab;
};

class Twister : public engine::Behaviour {
 public:
  // ---- layout data
  std::vector<TwistItemTemplate> twistItemTemplates;  // one per element
  engine::Ref<engine::RectTransform> container;
  float cellHeight = 200;
  int32_t cellCount = 3;
  int32_t spinSteps = 10;
  float minStepDuration = 0.05f;
  float maxStepDuration = 0.2f;
  std::function<float(float)> speedCurve;  // over 0..1; an ease-in-out from (0, 0) to (1, 1) when unset
  engine::AudioClipPtr spinSound;

  // Awaitable; the item that ends in the middle cell, showing `target`.
  engine::Task<engine::Ref<TwistItem>> SpinToAsync(ElementType target);
  // Ends a running spin where it is.
  void Stop();
  bool IsSpinning() const { return is_spinning_; }

  // ---- the plan and timing of a spin (pure)
  // The step whose item ends in the middle cell: max(0, steps - cells / 2 - 1).
  static int32_t TargetStep(int32_t steps, int32_t cells);
  float StepDuration(int32_t step, int32_t steps) const;
  float CellY(int32_t cell) const;
  // The items in the cells, top first.
  const std::vector<engine::Ref<TwistItem>>& Cells() const { return active_cells_; }

 protected:
  void Awake() override;

 private:
  engine::Task<void> Spin(std::deque<ElementType> plan, uint64_t generation, engine::CancellationToken token);
  TwistItem* TakeItem(ElementType element);
  void ReturnItem(TwistItem* item);
  ElementType RandomElement() const;

  std::vector<engine::Ref<TwistItem>> active_cells_;
  std::vector<std::vector<engine::Ref<TwistItem>>> pools_;  // the idle items per template
  std::vector<float> step_from_y_;  // the moving cells' start positions of the running step
  uint64_t spin_generation_ = 0;  // a Stop ends the spin of an earlier generation
  bool is_spinning_ = false;
};

}  // namespace tovak::game
