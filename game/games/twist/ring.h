#pragma once
// Ring: the progress track of one Twist element, a circle of step labels with dividers between them
// around a radial fill. It knows how many of its steps are reached; a move colours the reached labels,
// fills the circle in 0.5 s and reports every step it stopped on, an instant-reward step sending it back
// by the model's rewind count at once (RingTrack). The machine owns the rings and moves them after each
// spin. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/object_pool.h"
#include "game/games/twist/ring_track.h"

namespace tovak::game {

class Ring : public engine::Behaviour {
 public:
  static constexpr float AnimationDuration = 0.5f;

  // ---- layout data
  ElementType elementType = ElementType::Blue;
  engine::Ref<engine::Image> fillHandler;              // a radial Filled image
  engine::Ref<engine::RectTransform> itemsContainer;  // the labels' and dividers' parent, centred on the ring
  float itemsRadiusOffset = 40;
  float labelFontSize = 30;
  engine::Color activeColor = engine::Color::white();
  engine::Color inactiveColor{1, 1, 1, 0.35f};
  // A step label and a divider; a plain text and a plain bar when unset.
  engine::Prefab<engine::Text> labelTemplate;
  engine::Prefab<engine::Image> dividerTemplate;
  static constexpr int32_t kMaxPooledItems = 50;

  // Stores the model (a copy), clears the progress unless asked to keep it, lays out the labels and
  // dividers and moves, without waiting, to the kept index.
  void Configure(const RingModel& model, bool keepProgress);
  // Moves to stepIndex (held to 0..StepCount), following instant-reward steps back; appends every step
  // stopped on to `completed` and returns it. The index is set at once, before any waiting.
  engine::Task<std::vector<RingStep>> SetStepAsync(int32_t stepIndex, std::vector<RingStep> completed = {});
  // The move of one spin result (RingTrack::SpinTarget).
  engine::Task<std::vector<RingStep>> SetStepAsync(ElementType target, int32_t progressMultiplier);
  // The step at CurrentStepIdx - 1 + offset (RingTrack::StepAt).
  RingStep GetStep(int32_t offset) const { return RingTrack::StepAt(model_, current_step_idx_, offset); }

  int32_t CurrentStepIdx() const { return current_step_idx_; }
  // Where the latest move ends once its instant-reward steps have sent the ring back (CurrentStepIdx
  // while none runs).
  int32_t EndStepIdx() const { return end_step_idx_; }
  bool HasProgress() const { return current_step_idx_ > 0; }
  int32_t StepCount() const { return RingTrack::StepCount(model_); }
  RingPosition Position() const { return {&model_, current_step_idx_}; }
  const std::vector<engine::Ref<engine::Text>>& Labels() const { return active_labels_; }
  const std::vector<engine::Ref<engine::Image>>& Dividers() const { return active_dividers_; }

 private:
  void CreateLabelsAndDividers();
  // The label and divider pools under the container: made on the first layout (initial 0, at most
  // kMaxPooledItems, the oldest reused when full) and kept, so later layouts reuse their copies.
  void EnsurePools(engine::RectTransform* container);
  void ColourReached(int32_t reached);
  engine::Task<void> FillTo(float target, engine::CancellationToken token);

  RingModel model_;
  int32_t current_step_idx_ = 0;
  int32_t end_step_idx_ = 0;
  ObjectPool<engine::Text> label_pool_;
  ObjectPool<engine::Image> divider_pool_;
  engine::RectTransform* pooled_under_ = nullptr;
  std::vector<engine::Ref<engine::Text>> active_labels_;
  std::vector<engine::Ref<engine::Image>> active_dividers_;
};

}  // namespace tovak::game
