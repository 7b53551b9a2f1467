/*
 * Shows a list of multipliers through two labels, the current one and the next, and scrolls them a
 * step at a time. LoadMultipliers places the labels at once with nothing reached yet;
 * NextMultiplier then advances the index and animates. During a step the real labels are hidden
 * while pooled effect texts copy their look and move in their stead, and an effect that ends hides
 * itself and brings its label back. Those callbacks compare the index they were made for, so a
 * late one cannot show a label for a step already passed.
 */
#include "game/games/towerblock/multiplier_scroll.h"

#include <memory>
#include <utility>

#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

// ---- MultiplierItem

std::string MultiplierItem::TextOf(float value) { return "X" + FormatValue(value, "0.##", Culture::Current()); }

void MultiplierItem::SetText(float value) {
  if (text) text->text = TextOf(value);
}

void MultiplierItem::SetActive(bool isActive) {
  if (text) text->gameObject()->SetActive(isActive);
}

bool MultiplierItem::IsShown() const { return text && text->gameObject()->activeSelf(); }

void MultiplierItem::MatchTexts(engine::Text* source, engine::Text* target) {
  if (!source || !target) return;
  // A pooled effect may still be animating from an earlier use; its old tween would go on writing
  // over the values copied here.
  engine::tween::Kill(target);
  target->text = source->text;
  RectTransformUtils::PasteValuesFrom(target->rectTransform(), source->rectTransform());
  target->fontSize = source->fontSize;
  target->color = source->color;
}

namespace {
// Ends an effect: hidden, then the caller's completion.
std::function<void()> Ending(engine::Text* effect, std::function<void()> onComplete) {
  // Held as a reference and checked at the end, since the effect may be destroyed while its tween
  // runs.
  engine::Ref<engine::Text> ref(effect);
  return [ref, onComplete = std::move(onComplete)] {
    if (ref) ref->gameObject()->SetActive(false);
    if (onComplete) onComplete();
  };
}
}  // namespace

// The label's own place is the end of the motion: the effect starts offset higher and transparent,
// then sinks home while reaching the label's alpha. With home at y 40 and an offset of 30 it
// starts at 70. The effect must not be null.
void MultiplierItem::FadeIn(engine::Text* effect, std::function<void()> onComplete) {
  MatchTexts(text.get(), effect);
  engine::RectTransform* rect = effect->rectTransform();
  const engine::Vector2 home = rect->anchoredPosition();
  effect->color.a = 0;
  rect->SetAnchoredPosition({home.x, home.y + static_cast<float>(offset)});
  engine::tween::NewSequence()
      .Append(engine::tween::AnchoredPositionTo(rect, home, duration))
      .Join(engine::tween::FadeTo(effect, text ? text->color.a : 1, duration))
      .SetTarget(effect)
      .OnComplete(Ending(effect, std::move(onComplete)));
}

// The reverse of FadeIn: starts on the label's place and look, then rises by offset while fading
// to nothing.
void MultiplierItem::FadeOut(engine::Text* effect, std::function<void()> onComplete) {
  MatchTexts(text.get(), effect);
  engine::RectTransform* rect = effect->rectTransform();
  const engine::Vector2 home = rect->anchoredPosition();
  engine::tween::NewSequence()
      .Append(engine::tween::AnchoredPositionTo(rect, {home.x, home.y + static_cast<float>(offset)}, duration))
      .Join(engine::tween::FadeTo(effect, 0, duration))
      .SetTarget(effect)
      .OnComplete(Ending(effect, std::move(onComplete)));
}

// Turns a copy of this label into the look of target: colour, place and font size change together
// over duration, then a pop to 1.4 and back takes 0.3 of it each way, 1.6 durations in all. Both
// texts must be given, as they are read without a check.
void MultiplierItem::Transition(engine::Text* effect, engine::Text* target, std::function<void()> onComplete) {
  MatchTexts(text.get(), effect);
  engine::RectTransform* rect = effect->rectTransform();
  engine::tween::NewSequence()
      .Append(engine::tween::ColorTo(effect, target->color, duration))
      .Join(engine::tween::AnchoredPositionTo(rect, target->rectTransform()->anchoredPosition(), duration))
      .Join(engine::tween::FontSizeTo(effect, target->fontSize, duration))
      .Append(engine::tween::ScaleTo(rect, 1.4f, 0.3f * duration).SetEase(engine::Ease::OutCubic))
      .Append(engine::tween::ScaleTo(rect, 1.0f, 0.3f * duration).SetEase(engine::Ease::InCubic))
      .SetTarget(effect)
      .OnComplete(Ending(effect, std::move(onComplete)));
}

// ---- MultiplierScroll

void MultiplierScroll::Awake() {
  // Without an effect text there is no pool, TakeEffect gives null and the steps switch the labels
  // without animation. One step takes at most three effects.
  if (effectText) text_pool_.emplace(effectText, transform(), 1, 10, true);
}

engine::Text* MultiplierScroll::TakeEffect() { return text_pool_ ? text_pool_->GetObject() : nullptr; }

void MultiplierScroll::LoadMultipliers(std::vector<float> multipliers) {
  multipliers_ = std::move(multipliers);
  // -1 means nothing is reached yet: the current label is hidden and the next one shows the first
  // value.
  current_index_ = -1;
  UpdateScroll(true);
}

void MultiplierScroll::NextMultiplier() {
  ++current_index_;
  UpdateScroll(false);
}

void MultiplierScroll::UpdateMultiplierText() {
  if (nextMultiplier) {
    nextMultiplier->SetActive(HasNext());
    if (HasNext()) nextMultiplier->SetText(multipliers_[static_cast<size_t>(current_index_ + 1)]);
  }
  if (currentMultiplier) {
    currentMultiplier->SetActive(current_index_ >= 0);
    // The index can run past the end of the list, as NextMultiplier does not stop it; the label
    // then keeps the text it had.
    if (current_index_ >= 0 && static_cast<size_t>(current_index_) < multipliers_.size())
      currentMultiplier->SetText(multipliers_[static_cast<size_t>(current_index_)]);
  }
}

void MultiplierScroll::UpdateScroll(bool isImmediate) {
  if (isImmediate) {
    if (text_pool_)
      for (engine::Text* effect : text_pool_->GetActiveObjects()) {
        // Effects of the old state are stopped before they are hidden, so none plays over the
        // labels that are set at once.
        engine::tween::Kill(effect);
        effect->gameObject()->SetActive(false);
      }
    UpdateMultiplierText();
    return;
  }
  // Without both labels or a value at the index there is nothing to animate, so the labels are set
  // directly.
  if (!currentMultiplier || !nextMultiplier || current_index_ < 0 || static_cast<size_t>(current_index_) >= multipliers_.size()) {
    UpdateMultiplierText();
    return;
  }
  engine::Ref<MultiplierScroll> self(this);
  currentMultiplier->SetActive(false);
  // At the first step no value was current before, so nothing fades out. Later the label still
  // holds its earlier text here, which is what FadeOut copies; the new text is set in showCurrent.
  if (current_index_ > 0)
    if (engine::Text* effect = TakeEffect()) currentMultiplier->FadeOut(effect, {});
  nextMultiplier->SetActive(false);
  // With 1.2, 1.5 and 2, the step to index 1 fades out 1.2, carries 1.5 from the next place to the
  // current one and fades in 2.
  const int32_t reached = current_index_;
  auto showCurrent = [self, reached] {
    // A newer step or a newly loaded list has changed the index, and the label then belongs to
    // that.
    if (!self || !self->currentMultiplier || self->current_index_ != reached) return;
    self->currentMultiplier->SetText(self->multipliers_[static_cast<size_t>(reached)]);
    self->currentMultiplier->SetActive(true);
  };
  if (engine::Text* effect = TakeEffect())
    nextMultiplier->Transition(effect, currentMultiplier->Text(), showCurrent);
  else
    showCurrent();
  if (HasNext()) {
    // Has to follow Transition, which copies the next label's old text, and precede FadeIn, which
    // copies the new one. At the last value this part is skipped and the next label stays hidden.
    nextMultiplier->SetText(multipliers_[static_cast<size_t>(current_index_ + 1)]);
    auto showNext = [self, reached] {
      if (self && self->nextMultiplier && self->current_index_ == reached) self->nextMultiplier->SetActive(true);
    };
    if (engine::Text* effect = TakeEffect())
      nextMultiplier->FadeIn(effect, showNext);
    else
      showNext();
  }
}

}  // namespace tovak::game
