/*
 * Plays a list of dialogue entries in one speech bubble. PlaySequence places the bubble and calls
 * NextEntry, which has SetDialogue set the text and pick a shape, then starts the typing routine;
 * a tap enters through SkipTypingOrAdvance and either completes the typing or calls NextEntry
 * again. Placement comes before the text, because the side of the shape is read from last_x01_,
 * which the placement methods leave behind. typing_generation_ ties a routine to the entry it was
 * started for, so one that ends late cannot change the state of a newer entry.
 */
#include "game/tutorial/dialogue_controller.h"

#include <stdexcept>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/utf8.h"
#include "game/tutorial/text_utils.h"

namespace tovak::game {

using engine::Vector2;

void DialogueController::Awake() {
  TovakBehaviour::Awake();
  // Find searches this map, so a variant added to the list after Awake is hidden with the others
  // but not found. A later variant with the same side and type replaces the earlier one.
  map_.clear();
  for (const auto& variant : dialogueBubbleVariants) {
    const VariantKey key{variant.side, variant.type};
    bool replaced = false;
    for (auto& [k, v] : map_) {
      if (k == key) {
        v = variant;
        replaced = true;
      }
    }
    if (!replaced) map_.emplace_back(key, variant);
  }
  SetAllVariantsActive(false);
}

engine::RectTransform* DialogueController::GetRect() const {
  return dynamic_cast<engine::RectTransform*>(transform());
}

engine::RectTransform* DialogueController::Parent() const {
  return dynamic_cast<engine::RectTransform*>(transform()->parent());
}

float DialogueController::X01FromAnchoredX(float anchoredX) const {
  const engine::RectTransform* parent = Parent();
  const float h = parent ? parent->rect().width * 0.5f : 0;
  // No parent, or one of zero width, would mean dividing by zero; the result is then the left
  // edge. For a width of 1000, h is 500: x = 200 gives 700 / 1000 = 0.7, and x = -900 gives -0.4,
  // clamped to 0.
  if (h == 0) return 0;
  return engine::Mathf::Clamp01((h + anchoredX) / (2 * h));
}

void DialogueController::ShowAtScreenPosition(Vector2 screenPos) {
  if (engine::RectTransform* rect = GetRect()) rect->SetAnchoredPosition(screenPos);
  last_x01_ = X01FromAnchoredX(screenPos.x);
}

void DialogueController::ShowAtWorldReference(const engine::Transform* reference) {
  if (!reference) return;
  const engine::Vector3 world = reference->position();
  const Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(world);
  // Stays the raw screen point when the parent is not a RectTransform.
  Vector2 local = screen;
  if (const engine::RectTransform* parent = Parent())
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*parent, screen, local);
  if (engine::RectTransform* rect = GetRect()) rect->SetAnchoredPosition(local);
  last_x01_ = X01FromAnchoredX(local.x);
}

void DialogueController::ApplyAnchorPreset(ScreenAnchorPreset preset, Vector2 offset) {
  const Vector2 point = ScreenAnchorPoint(preset).value_or(Vector2{0.5f, 0.5f});
  // The offset points inwards from the anchored edge.
  if (preset == ScreenAnchorPreset::TopRight || preset == ScreenAnchorPreset::MiddleRight ||
      preset == ScreenAnchorPreset::LowerRight)
    offset.x = -offset.x;
  if (preset == ScreenAnchorPreset::TopLeft || preset == ScreenAnchorPreset::TopCenter ||
      preset == ScreenAnchorPreset::TopRight)
    offset.y = -offset.y;
  if (engine::RectTransform* rect = GetRect()) {
    rect->SetAnchorMin(point);
    rect->SetAnchorMax(point);
    // With the pivot on the anchor point, the gap to the edge does not depend on the bubble's
    // size. TopRight with an offset of (20, 30) ends up at (-20, -30).
    rect->SetPivot(point);
    rect->SetAnchoredPosition(offset);
  }
  // Taken from the anchor, because the offset is measured from there and X01FromAnchoredX expects
  // an x from the parent's centre.
  last_x01_ = point.x;
}

void DialogueController::PlaySequence(std::vector<DialogueEntry> entries, std::optional<Vector2> screenPos,
                                      const engine::Transform* world) {
  if (world) {
    ShowAtWorldReference(world);
  } else if (screenPos) {
    ShowAtScreenPosition(*screenPos);
  }
  dialogue_entries_ = std::move(entries);
  // NextEntry increments first, so -1 makes it start at entry 0. For an empty list 0 < 0 fails,
  // and the sequence completes inside this call.
  dialogue_index_ = -1;
  NextEntry();
}

void DialogueController::NextEntry() {
  if (dialogue_entries_) {
    ++dialogue_index_;
    if (dialogue_index_ < static_cast<int>(dialogue_entries_->size())) {
      SetDialogue((*dialogue_entries_)[static_cast<size_t>(dialogue_index_)].Text);
      StartTypewriter();
      return;
    }
  }
  // Handlers run before Close, so a sequence started by one on this bubble is dropped again by the
  // Close that follows.
  SequenceCompleted.Invoke();
  Close();
}

void DialogueController::SetDialogue(const std::string& text) {
  if (dialogueText) dialogueText->text = text;
  // Exactly one third and exactly two thirds both count as Mid.
  if (last_x01_ < 1.0f / 3.0f) {
    current_side_ = DialogueBubbleSide::Left;
  } else if (last_x01_ > 2.0f / 3.0f) {
    current_side_ = DialogueBubbleSide::Right;
  } else {
    current_side_ = DialogueBubbleSide::Mid;
  }
  Activate(current_side_, DecideBubbleType(text));
}

DialogueBubbleType DialogueController::DecideBubbleType(const std::string& text) const {
  const auto units = static_cast<int64_t>(engine::utf::ToUtf16(text).size());
  return units > longTextThreshold ? DialogueBubbleType::Long : DialogueBubbleType::Standard;
}

const DialogueBubbleVariant* DialogueController::Find(DialogueBubbleSide side, DialogueBubbleType type) const {
  for (const auto& [key, variant] : map_)
    if (key.side == side && key.type == type) return &variant;
  return nullptr;
}

void DialogueController::Activate(DialogueBubbleSide side, DialogueBubbleType type) {
  // Hiding comes before the lookup, so the throw for a missing variant leaves no shape shown.
  SetAllVariantsActive(false);
  const DialogueBubbleVariant* variant = Find(side, type);
  if (!variant || !variant->root)
    throw std::logic_error("DialogueController: no bubble variant for side " + std::to_string(static_cast<int>(side)) +
                           " and type " + std::to_string(static_cast<int>(type)));
  variant->root->SetActive(true);
  if (!dialogueText || !variant->content) return;
  engine::Transform* content = variant->content.get();
  bool inside = false;
  // Looks through all the ancestors, so a text nested deeper inside the content keeps its place
  // and its own rect.
  for (engine::Transform* t = dialogueText->transform()->parent(); t; t = t->parent())
    if (t == content) inside = true;
  if (inside) return;
  dialogueText->gameObject()->SetParent(content->gameObject(), false);
  if (auto* textRect = dialogueText->rectTransform()) {
    textRect->SetAnchorMin({0, 0});
    textRect->SetAnchorMax({1, 1});
    textRect->SetOffsetMin({0, 0});
    textRect->SetOffsetMax({0, 0});
  }
}

void DialogueController::StartTypewriter(float cps) {
  // A given speed also stays in force for later entries; the default of -1 keeps the current one.
  if (cps > 0) charsPerSecond = cps;
  if (type_routine_ != 0) StopRoutine(type_routine_);
  type_routine_ = 0;
  is_typing_ = true;
  engine::Ref<engine::Text> text = dialogueText;
  const std::string value = text ? text->text : std::string();
  const float speed = charsPerSecond;
  const bool unscaled = useUnscaledTime;
  const uint64_t generation = ++typing_generation_;
  engine::Ref<DialogueController> self(this);
  // NOTE: the lambda only forwards: a coroutine lambda's captures die with the lambda, before its frame.
  type_routine_ = StartRoutine([self, text, value, speed, unscaled, generation](engine::CancellationToken token) {
    return TypeEntry(self, text, value, speed, unscaled, generation, std::move(token));
  });
}

// Being static, it reaches the bubble only through the Ref, tested after the await. If entry one
// typed as generation 1, a skip makes it 2 and the next entry 3, so a late end of the first
// compares 1 with 3 and changes nothing.
engine::Task<void> DialogueController::TypeEntry(engine::Ref<DialogueController> self, engine::Ref<engine::Text> text,
                                                 std::string value, float charsPerSecond, bool useUnscaledTime,
                                                 uint64_t generation, engine::CancellationToken token) {
  auto typing = TextUtils::TextWithTypeRoutine(text, std::move(value), charsPerSecond, useUnscaledTime, token);
  co_await typing;
  // Typed out by itself: no longer typing, unless a newer entry has started meanwhile.
  if (self && self->typing_generation_ == generation) {
    self->is_typing_ = false;
    self->type_routine_ = 0;
  }
}

void DialogueController::StopTypewriter(bool complete) {
  if (complete && dialogueText) TextUtils::ShowAllTextInstantly(dialogueText.get(), dialogueText->text);
  if (type_routine_ != 0) StopRoutine(type_routine_);
  type_routine_ = 0;
  ++typing_generation_;
  is_typing_ = false;
}

// Close drops the list, so a tap after the end does nothing and SequenceCompleted is not raised a
// second time.
void DialogueController::SkipTypingOrAdvance() {
  if (is_typing_) {
    StopTypewriter(true);
  } else if (dialogue_entries_) {
    NextEntry();
  }
}

void DialogueController::CloseImmediately() {
  StopTypewriter(true);
  SequenceCompleted.Invoke();
  Close();
}

// Keeps the handlers and last_x01_, which Reset clears. The game object is left inactive, and
// PlaySequence does not activate it again.
void DialogueController::Close() {
  StopTypewriter(true);
  SetAllVariantsActive(false);
  gameObject()->SetActive(false);
  dialogue_entries_.reset();
  dialogue_index_ = -1;
}

void DialogueController::Reset() {
  StopTypewriter(true);
  SetAllVariantsActive(false);
  last_x01_ = 0;
  dialogue_entries_.reset();
  SequenceCompleted.Clear();
  dialogue_index_ = -1;
}

void DialogueController::SetAllVariantsActive(bool active) {
  // Goes through the list and not map_, so the root of a replaced duplicate is hidden too.
  for (const auto& variant : dialogueBubbleVariants)
    if (variant.root) variant.root->SetActive(active);
}

void DialogueController::OnPointerClick(engine::PointerEventData& /*eventData*/) { SkipTypingOrAdvance(); }

}  // namespace tovak::game
