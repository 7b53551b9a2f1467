#include "game/tutorial/base_tutorial.h"

#include <algorithm>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/foundation/events/event_bus.h"
#include "game/shell/widgets/shell_sorting_layers.h"
#include "game/tutorial/tutorial_events.h"

namespace tovak::game {

namespace {

ITutorialService* FindService() {
  ITutorialService* service = nullptr;
  ServiceManager::TryGet(service);
  return service;
}

// NOTE: destruction is deferred to the end of the frame, so a component cleared earlier in the frame is
// still attached; it counts as absent, or a highlight applied again in the same frame would be lost.
template <class T>
T* LiveComponent(const engine::GameObject* object) {
  for (T* component : object->GetComponents<T>())
    if (!component->IsDestroyRequested()) return component;
  return nullptr;
}

// Keeps a step that is still running after its run was stopped alive until its routine has ended by
// itself (it notices the cancelled context at its next check).
engine::Task<void> KeepUntilEnded([[maybe_unused]] std::shared_ptr<ITutorialAction> step, engine::Task<void> run) {
  try {
    co_await run;
  } catch (...) {
    // The run was stopped; what its step did on the way out is no one's concern any more.
  }
}

}  // namespace

// ---- the run

void BaseTutorial::StartTutorial() {
  StopTutorial(false);
  if (!context_) {
    engine::Debug::LogError("Tutorial " + name() + " has no context to start with");
    return;
  }
  ITutorialService* service = FindService();
  if (!service) return;
  context_->SetIsCancelled(false);
  std::shared_ptr<TutorialContext> context = context_;
  engine::Ref<BaseTutorial> self(this);
  routine_ended_ = false;
  const engine::RoutineHandle handle = service->RunRoutine(
      [self, context](engine::CancellationToken token) { return StepRoutine(self, context, std::move(token)); });
  // NOTE: the routine may already have ended (a tutorial without steps completes at once) and the
  // completion may have started another run of this tutorial; only a routine still going is kept.
  if (context_ == context && !routine_ended_ && !context->IsCancelled()) tutorial_routine_ = handle;
}

void BaseTutorial::StopTutorial(bool assumedCompleted) {
  if (context_) context_->SetIsCancelled(true);
  if (tutorial_routine_ != 0) {
    const engine::RoutineHandle handle = std::exchange(tutorial_routine_, 0);
    if (ITutorialService* service = FindService()) service->StopRoutineSafe(handle);
  }
  ClearPointer();
  ClearAllHighlights();
  CloseActivityObjects();
  HideDescription();
  ReleaseCurrentDialogue();
  if (assumedCompleted) Raise(TutorialCompletedEvent(engine::Ref<BaseTutorial>(this)));
}

engine::Task<void> BaseTutorial::StepRoutine(engine::Ref<BaseTutorial> self, std::shared_ptr<TutorialContext> context,
                                             engine::CancellationToken token) {
  auto steps = RunSteps(self, context, token);
  try {
    co_await steps;
  } catch (const engine::OperationCanceled&) {
    co_return;
  } catch (...) {
    engine::Debug::LogException(std::current_exception());
  }
  if (!steps.IsFaulted()) co_return;
  // NOTE: a failing script or step would leave the player under the dimmed overlay for good; its run is
  // stopped instead, as the close button would (not completed).
  if (!self || self->context_ != context || context->IsCancelled()) co_return;
  if (ITutorialService* service = FindService(); service && service->CurrentTutorial() == self.get()) {
    service->StopTutorial(self.get(), false);
  } else {
    self->StopTutorial(false);
  }
}

engine::Task<void> BaseTutorial::RunSteps(engine::Ref<BaseTutorial> self, std::shared_ptr<TutorialContext> context,
                                          engine::CancellationToken token) {
  TutorialActionSequence sequence = self->Build();
  for (;;) {
    if (!self || token.IsCancellationRequested()) co_return;
    std::unique_ptr<ITutorialAction> next = sequence.Next();
    if (!self || token.IsCancellationRequested()) co_return;
    if (!next) {
      sequence.Release();
      // NOTE: the routine is over before anyone hears of it: a completion handler that stops this
      // tutorial, or starts it again, finds no routine of this run to stop.
      if (self->context_ == context) {
        self->tutorial_routine_ = 0;
        self->routine_ended_ = true;
      }
      Raise(TutorialCompletedEvent(self));
      co_return;
    }
    if (context->IsCancelled()) co_return;
    std::shared_ptr<ITutorialAction> step = std::move(next);
    engine::Task<void> run = step->Run(context);
    if (!run.IsCompleted()) {
      engine::TaskCompletionSource<void> stopped;
      engine::CancellationRegistration registration =
          token.Register([source = stopped]() mutable { source.TrySetResult(); });
      auto either = engine::WhenAny(run, stopped.GetTask());
      co_await either;
    }
    if (!run.IsCompleted()) {
      KeepUntilEnded(std::move(step), run).ForgetOwnedBy(engine::ProcessTasks());
      co_return;
    }
    co_await run;  // a step's failure ends the run here
  }
}

void BaseTutorial::OnEnable() {
  TovakBehaviour::OnEnable();
  if (ITutorialService* service = FindService()) {
    service->RegisterTutorial(TutorialType(), this);
  } else {
    engine::Debug::LogWarning("Tutorial " + name() + " is enabled before the tutorial service exists");
  }
}

void BaseTutorial::OnDisable() {
  if (ITutorialService* service = FindService()) service->UnregisterTutorial(TutorialType());
  TovakBehaviour::OnDisable();
}

void BaseTutorial::OnDestroy() {
  // A tutorial that goes while it runs takes its run and the service's overlay with it, or the screen
  // would stay dimmed behind a tutorial that no longer exists.
  ITutorialService* service = FindService();
  if (service && service->CurrentTutorial() == this) {
    service->StopTutorial(this, false);
  } else if (tutorial_routine_ != 0) {
    StopTutorial(false);
  }
  TovakBehaviour::OnDestroy();
}

// ---- highlights

BaseTutorial::HighlightEntry* BaseTutorial::FindHighlight(const engine::GameObject* root) {
  for (HighlightEntry& entry : added_highlight_components_)
    if (entry.root.get() == root) return &entry;
  return nullptr;
}

bool BaseTutorial::IsHighlighted(const engine::GameObject* root) const {
  return root && std::any_of(added_highlight_components_.begin(), added_highlight_components_.end(),
                             [root](const HighlightEntry& entry) { return entry.root.get() == root; });
}

void BaseTutorial::ApplyHighlight(engine::GameObject* root, bool clickable) {
  if (!root) return;
  if (!FindHighlight(root)) added_highlight_components_.push_back({root, {}});
  engine::Canvas* canvas = LiveComponent<engine::Canvas>(root);
  if (!canvas) {
    canvas = root->AddComponent<engine::Canvas>();
    FindHighlight(root)->added.emplace_back(canvas);
  } else {
    const HighlightEntry& entry = *FindHighlight(root);
    const bool addedHere = std::any_of(entry.added.begin(), entry.added.end(),
                                       [canvas](const engine::Ref<engine::Component>& c) { return c.get() == canvas; });
    const bool remembered = std::any_of(prev_layers_.begin(), prev_layers_.end(),
                                        [root](const PreviousLayer& p) { return p.root.get() == root; });
    if (!addedHere && !remembered) prev_layers_.push_back({root, canvas->sortingLayerName()});
  }
  canvas->SetOverrideSorting(true);
  RegisterShellSortingLayers();
  canvas->SetSortingLayerName(std::string(kTutorialSortingLayer));
  if (clickable && !LiveComponent<engine::GraphicRaycaster>(root))
    FindHighlight(root)->added.emplace_back(root->AddComponent<engine::GraphicRaycaster>());
}

void BaseTutorial::ApplyHighlight(const std::vector<engine::GameObject*>& roots, bool clickable) {
  for (engine::GameObject* root : roots) ApplyHighlight(root, clickable);
}

void BaseTutorial::ClearHighlight(engine::GameObject* root) {
  if (!root) return;
  auto layer = std::find_if(prev_layers_.begin(), prev_layers_.end(),
                            [root](const PreviousLayer& p) { return p.root.get() == root; });
  if (layer != prev_layers_.end()) {
    const std::string previous = layer->layerName;
    prev_layers_.erase(layer);
    if (engine::Canvas* canvas = LiveComponent<engine::Canvas>(root)) canvas->SetSortingLayerName(previous);
  }
  auto entry = std::find_if(added_highlight_components_.begin(), added_highlight_components_.end(),
                            [root](const HighlightEntry& e) { return e.root.get() == root; });
  if (entry == added_highlight_components_.end()) return;
  const std::vector<engine::Ref<engine::Component>> added = std::move(entry->added);
  added_highlight_components_.erase(entry);
  for (auto it = added.rbegin(); it != added.rend(); ++it)
    if (engine::Component* component = it->get()) engine::Object::Destroy(component);
}

void BaseTutorial::ClearAllHighlights() {
  std::vector<engine::Ref<engine::GameObject>> roots;
  for (const HighlightEntry& entry : added_highlight_components_) roots.push_back(entry.root);
  for (const engine::Ref<engine::GameObject>& root : roots) ClearHighlight(root.get());
  // Objects that are gone take their canvases with them; only their undo entries are left to drop.
  added_highlight_components_.clear();
  prev_layers_.clear();
}

// ---- activity objects

void BaseTutorial::SetActive(engine::GameObject* obj, bool isActive) {
  if (!obj) return;
  obj->SetActive(isActive);
  auto it = std::find_if(activity_objects_.begin(), activity_objects_.end(),
                         [obj](const engine::Ref<engine::GameObject>& o) { return o.get() == obj; });
  if (isActive && it == activity_objects_.end()) activity_objects_.emplace_back(obj);
  if (!isActive && it != activity_objects_.end()) activity_objects_.erase(it);
}

void BaseTutorial::CloseActivityObjects() {
  const std::vector<engine::Ref<engine::GameObject>> objects = std::move(activity_objects_);
  activity_objects_.clear();
  for (const engine::Ref<engine::GameObject>& obj : objects)
    if (obj) obj->SetActive(false);
}

// ---- description

void BaseTutorial::HideDescription() {
  if (description_routine_ != 0) StopRoutine(std::exchange(description_routine_, 0));
  if (descriptionText) descriptionText->gameObject()->SetActive(false);
}

// ---- pointers

void BaseTutorial::ClearPointer() {
  const std::vector<engine::Ref<BaseTutorialPointer>> pointers = std::move(registered_pointers_);
  registered_pointers_.clear();
  active_pointer_ = nullptr;
  for (const engine::Ref<BaseTutorialPointer>& pointer : pointers)
    if (context_ && pointer) context_->ReleasePointer(pointer.get());
}

}  // namespace tovak::game
