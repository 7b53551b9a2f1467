#pragma once
// The dialogue steps: ShowDialogueAction borrows a bubble, places it and plays its entries (waiting for
// the last one to be read, or leaving the bubble up for the next steps), and AdvanceDialogueAction
// moves the shown bubble on. Main thread only; see click_action.h for why routines copy what they use.

#include <memory>
#include <optional>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/tutorial_action.h"

namespace tovak::game {

class TutorialContext;

class AdvanceDialogueAction : public ITutorialAction {
 public:
  // Completes the shown bubble's typing or shows its next entry; ends in the same frame.
  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;
};

class ShowDialogueAction : public ITutorialAction {
 public:
  // At `worldRef` when given, else at `screenPos` (a point in the bubble parent's anchored space) when
  // given, else where the bubble stands.
  explicit ShowDialogueAction(std::vector<DialogueEntry> entries, std::optional<engine::Vector2> screenPos = std::nullopt,
                              engine::Transform* worldRef = nullptr, bool waitForCompletion = true)
      : entries_(std::move(entries)), screen_pos_(screenPos), world_ref_(worldRef), wait_for_completion_(waitForCompletion) {}
  // Anchored on the UI root by the preset, with the offset pointing inwards.
  ShowDialogueAction(std::vector<DialogueEntry> entries, ScreenAnchorPreset preset, engine::Vector2 offset,
                     bool waitForCompletion = true)
      : entries_(std::move(entries)), preset_(preset), offset_(offset), wait_for_completion_(waitForCompletion) {}

  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  struct Placement {
    std::optional<engine::Vector2> screenPos;
    engine::Ref<engine::Transform> worldRef;
    std::optional<ScreenAnchorPreset> preset;
    engine::Vector2 offset;
  };
  static engine::Task<void> Play(std::shared_ptr<TutorialContext> ctx, std::vector<DialogueEntry> entries,
                                 Placement placement, bool waitForCompletion);

  std::vector<DialogueEntry> entries_;
  std::optional<engine::Vector2> screen_pos_;
  engine::Ref<engine::Transform> world_ref_;
  std::optional<ScreenAnchorPreset> preset_;
  engine::Vector2 offset_;
  bool wait_for_completion_;
};

}  // namespace tovak::game
