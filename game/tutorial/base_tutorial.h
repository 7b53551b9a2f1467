#pragma once
// BaseTutorial: the base of every tutorial script, a component placed in the menu it explains. A script
// names its TutorialType and yields its steps from Build(); between steps its own code lifts objects
// above the dimmed background (ApplyHighlight), shows the shared pointer, places the description and
// switches activity objects on. The tutorial service starts and stops it; the step routine runs on the
// service's component, not on the tutorial's. While enabled, the tutorial is registered with the service
// under its type.
//
// Index: the run (StartTutorial, StopTutorial, the step routine); highlights; activity objects; the
// shared pointer; the description.
//
// Main thread only.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/tutorial/tutorial_action.h"
#include "game/tutorial/tutorial_context.h"
#include "game/tutorial/tutorial_type.h"

namespace tovak::game {

class BaseTutorialPointer;
class PointerArgs;
enum class ScreenAnchorPreset : int32_t;

class BaseTutorial : public TovakBehaviour {
 public:
  // The sorting layer a highlighted object's own canvas is put on.

  // ---- layout data
  // The tutorial's description line, inside its own hierarchy; needed by every tutorial that shows one.
  engine::Ref<engine::Text> descriptionText;

  // ---- what a script defines
  virtual game::TutorialType TutorialType() const = 0;
  // The steps of one run, produced one at a time on demand (tutorial_action.h).
  virtual TutorialActionSequence Build() = 0;

  // ---- for the service
  // Clears every leftover of an earlier run (StopTutorial(false), overrides included), clears the
  // context's cancelled flag and starts the step routine on the service. Needs a context (Init).
  void StartTutorial();
  void Init(std::shared_ptr<TutorialContext> context) { SetTutorialContext(std::move(context)); }
  // Cancels the run, stops the step routine and clears pointers, highlights, activity objects, the
  // description and the bubble; then, when assumedCompleted, raises TutorialCompletedEvent. Overrides
  // call the base.
  virtual void StopTutorial(bool assumedCompleted = false);

  const std::shared_ptr<TutorialContext>& GetTutorialContext() const { return context_; }
  void SetTutorialContext(std::shared_ptr<TutorialContext> context) { context_ = std::move(context); }
  // Set by the service at each start; a set flag makes the service refuse further starts in this run.
  // Scripts may clear it to allow a replay.
  bool IsPlayedInSession() const { return is_played_in_session_; }
  void SetIsPlayedInSession(bool played) { is_played_in_session_ = played; }
  // Whether the step routine of the current run is going.
  bool IsRoutineRunning() const { return tutorial_routine_ != 0; }

  // ---- highlights: the object gets its own canvas overriding its parents' sorting on the "Tutorial"
  // layer, and, when clickable, a raycaster so it takes input above the dim background. Applying twice
  // changes nothing further; clearing restores the canvas's earlier layer and destroys what was added,
  // the last added first.
  void ApplyHighlight(engine::GameObject* root, bool clickable = true);
  void ApplyHighlight(const std::vector<engine::GameObject*>& roots, bool clickable = true);
  void ClearHighlight(engine::GameObject* root);
  void ClearAllHighlights();
  bool IsHighlighted(const engine::GameObject* root) const;

  // ---- activity objects: switched on through SetActive, switched off again when the tutorial stops
  void SetActive(engine::GameObject* obj, bool isActive);
  void CloseActivityObjects();

  // ---- pointers
  // Shows the tutorial's single shared pointer at the target (beside it, under the target's parent);
  // kind None keeps the current pointer.
  void ShowPointer(engine::RectTransform* target, const PointerArgs& args);
  // Takes on a pointer shown elsewhere so that the tutorial releases it when it stops; null is ignored.
  void RegisterPointer(BaseTutorialPointer* pointer);
  // Releases every registered pointer through the context and forgets the active one.
  void ClearPointer();
  BaseTutorialPointer* ActivePointer() const { return active_pointer_.get(); }
  size_t RegisteredPointerCount() const { return registered_pointers_.size(); }

  // ---- description (needs descriptionText)
  void SetDescriptionWithPosition(const std::string& text, ScreenAnchorPreset preset, engine::Vector2 offset,
                                  bool typewriter = true, float cps = 75, bool unscaled = true);
  void SetDescription(const std::string& text, bool typewriter = true, float cps = 75, bool unscaled = true);
  // Stops the typing and hides the description; nothing without a description text.
  void HideDescription();

 protected:
  // Registers the tutorial with the service under its type; overrides call the base.
  void OnEnable() override;
  // Unregisters its type; overrides call the base.
  void OnDisable() override;
  // NOTE: the step routine runs on the service; a tutorial that goes while it runs is stopped first
  // (through the service when it is the current one), so the sequence, which points into this
  // component, is released while the component still exists.
  void OnDestroy() override;

 private:
  struct HighlightEntry {
    engine::Ref<engine::GameObject> root;
    std::vector<engine::Ref<engine::Component>> added;  // in the order they were added
  };
  struct PreviousLayer {
    engine::Ref<engine::GameObject> root;
    std::string layerName;
  };

  // The run's routine: RunSteps, and a stop of the run when it fails.
  static engine::Task<void> StepRoutine(engine::Ref<BaseTutorial> self, std::shared_ptr<TutorialContext> context,
                                        engine::CancellationToken token);
  static engine::Task<void> RunSteps(engine::Ref<BaseTutorial> self, std::shared_ptr<TutorialContext> context,
                                     engine::CancellationToken token);
  HighlightEntry* FindHighlight(const engine::GameObject* root);
  // Resets the run's current bubble, returns it through the context and forgets it.
  void ReleaseCurrentDialogue();

  std::shared_ptr<TutorialContext> context_;
  bool is_played_in_session_ = false;
  engine::RoutineHandle tutorial_routine_ = 0;
  bool routine_ended_ = false;  // the routine of the run being started has already ended by itself
  engine::RoutineHandle description_routine_ = 0;
  engine::Ref<BaseTutorialPointer> active_pointer_;
  std::vector<engine::Ref<BaseTutorialPointer>> registered_pointers_;
  // Insertion-ordered: every highlighted object has an entry, empty when nothing was added to it.
  std::vector<HighlightEntry> added_highlight_components_;
  std::vector<PreviousLayer> prev_layers_;
  std::vector<engine::Ref<engine::GameObject>> activity_objects_;  // a set in insertion order
};

// A scene's grouping of the objects of one highlight; nothing in the engine reads it.
class TutorialHighlightContainer : public TovakBehaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> highlightSceneObjects;
  const std::vector<engine::Ref<engine::GameObject>>& HighlightSceneObjects() const { return highlightSceneObjects; }
};

}  // namespace tovak::game
