// BaseTutorial's shared pointer, description and bubble: the parts that show something on screen.

#include <utility>

#include "game/tutorial/base_tutorial.h"
#include "game/tutorial/dialogue_controller.h"
#include "game/tutorial/dialogue_types.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/text_utils.h"
#include "game/tutorial/tutorial_pointer.h"

namespace tovak::game {

namespace {
// The description's anchor point for a value outside the preset table.
constexpr engine::Vector2 kDescriptionFallbackAnchor{1, 0};
}  // namespace

// ---- pointers

void BaseTutorial::ShowPointer(engine::RectTransform* target, const PointerArgs& args) {
  // Kind None leaves before ClearPointer, so the pointer on screen stays as it is.
  if (args.PointerType() == TutorialPointerType::None) return;
  // The old pointer goes before the target is checked, so a null target still takes it down.
  ClearPointer();
  if (!context_ || !target) return;
  BaseTutorialPointer* pointer = context_->AcquirePointer(args.PointerType());
  if (!pointer) return;
  // Set before RegisterPointer, which fills in the active pointer only when there is none.
  active_pointer_ = pointer;
  pointer->transform()->SetParent(target->parent(), false);
  pointer->gameObject()->SetActive(true);
  pointer->Show(target, args);
  RegisterPointer(pointer);
}

void BaseTutorial::RegisterPointer(BaseTutorialPointer* pointer) {
  if (!pointer) return;
  for (const engine::Ref<BaseTutorialPointer>& registered : registered_pointers_)
    if (registered.get() == pointer) return;
  // A pointer taken on from elsewhere doesn't displace one that is already active.
  if (!active_pointer_) active_pointer_ = pointer;
  registered_pointers_.emplace_back(pointer);
}

// ---- description

void BaseTutorial::SetDescriptionWithPosition(const std::string& text, ScreenAnchorPreset preset, engine::Vector2 offset,
                                              bool typewriter, float cps, bool unscaled) {
  if (descriptionText) {
    engine::RectTransform* rect = descriptionText->rectTransform();
    const engine::Vector2 point = ScreenAnchorPoint(preset).value_or(kDescriptionFallbackAnchor);
    rect->SetAnchorMin(point);
    rect->SetAnchorMax(point);
    rect->SetPivot(point);
    rect->SetAnchoredPosition(offset);
  }
  SetDescription(text, typewriter, cps, unscaled);
}

void BaseTutorial::SetDescription(const std::string& text, bool typewriter, float cps, bool unscaled) {
  if (!descriptionText) {
    engine::Debug::LogError("Tutorial " + name() + " has no description text");
    return;
  }
  // An earlier typing routine must end first, or two routines would write into the same text.
  if (description_routine_ != 0) StopRoutine(std::exchange(description_routine_, 0));
  descriptionText->gameObject()->SetActive(true);
  if (!typewriter) {
    TextUtils::ShowAllTextInstantly(descriptionText.get(), text);
    return;
  }
  // The routine outlives this call, so it holds copies and not the caller's string reference.
  engine::Ref<engine::Text> target = descriptionText;
  description_routine_ = StartRoutine([target, text, cps, unscaled](engine::CancellationToken token) {
    return TextUtils::TextWithTypeRoutine(target, text, cps, unscaled, std::move(token));
  });
}

// ---- the bubble

void BaseTutorial::ReleaseCurrentDialogue() {
  if (!context_) return;
  DialogueController* dialogue = context_->CurrentDialogue();
  if (!dialogue) return;
  dialogue->Reset();
  // The context forgets the bubble before it is handed back, so it never names a released bubble
  // as current.
  context_->ClearCurrentDialogue();
  context_->ReleaseDialogue(dialogue);
}

}  // namespace tovak::game
