/*
 * Drives game cells that hide a result until they are revealed, with an exchangeable animator for
 * the change between states. A reveal stores the result and flags, then goes through SetState,
 * which waits for the animator before it switches cellState. A reset skips that path and puts cell
 * and animator back directly. The animators either build a tween sequence or play animations
 * configured by state, to which the thimble one adds triggers and sounds.
 */
#include "game/games/cellgames/cell.h"

#include <stdexcept>
#include <string>

#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"

namespace tovak::game {

IFeedbackProvider* CellGameFeedback() {
  IFeedbackProvider* provider = nullptr;
  ServiceManager::TryGet(provider);
  return provider;
}

// ---- Cell

engine::Task<void> Cell::RevealAsync(Result result, bool isRevealedByUser) {
  // Result and flags come before SetState because the animator reads the result from the cell and
  // is handed is_revealed_by_user_ as an argument.
  SetResult(result);
  is_revealed_ = true;
  is_revealed_by_user_ = isRevealedByUser;
  auto change = SetState(State::Revealed);
  co_await change;
}

void Cell::SetResult(Result result) {
  result_ = result;
  resultState.SetState(result);
}

// Changes only what is shown: result_ keeps its value, and the caller does not wait for the
// animation.
void Cell::PreviewAs(Result result) {
  resultState.SetState(result);
  SetState(State::Preview).Forget();
}

engine::Task<void> Cell::SetState(State state) {
  if (BaseCellAnimator* animator = cellAnimator.get()) {
    auto animation = animator->PlayAnimation(this, state, is_revealed_by_user_);
    co_await animation;
  }
  // With an animator this is reached only after its animation has been awaited, so cellState still
  // holds the old state while it plays.
  cellState.SetState(state);
}

void Cell::ResetCell(bool playAudio) {
  result_ = Result::None;
  resultState.SetState(Result::None);
  is_revealed_ = false;
  is_revealed_by_user_ = false;
  // Set directly rather than through SetState, so no animation plays; ResetAnimator undoes what an
  // earlier one left behind.
  cellState.SetState(State::Hidden);
  if (BaseCellAnimator* animator = cellAnimator.get()) animator->ResetAnimator();
  if (!playAudio) return;
  IFeedbackProvider* feedback = CellGameFeedback();
  if (!feedback) return;
  feedback->Feed(Feedback::BonusCollect);
  if (!soundFxs.empty()) {
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(soundFxs.size())));
    feedback->Feed(soundFxs[pick], 1, 0.2f);
  }
}

void Cell::Vibrate() {
  auto* rect = gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  // A repeated call ends the running shake first, so that two shakes don't move the same rect at
  // once.
  shake_.Kill(true);
  shake_ = engine::tween::ShakeAnchoredPosition(rect, 0.25f, 10, 18, 90, false, true);
  shake_.SetEase(engine::Ease::OutQuad);
}

void Cell::OnDisable() {
  TovakBehaviour::OnDisable();
  shake_.Kill(true);
  ResetCell(false);
}

void Cell::OnDestroy() {
  shake_.Kill();
  TovakBehaviour::OnDestroy();
}

// ---- MineCellAnimator

engine::Task<void> MineCellAnimator::PlayAnimation(Cell* cell, Cell::State state, bool isRevealedByUser) {
  switch (state) {
    case Cell::State::Preview:
    case Cell::State::Hidden:
    case Cell::State::Inactive:
      co_return;
    case Cell::State::Revealed:
      break;
    default:
      throw std::out_of_range("state");
  }
  const Cell::Result result = cell ? cell->CellResult() : Cell::Result::None;
  reveal_.Kill();
  engine::Sequence sequence = engine::tween::NewSequence();
  // Scaled to zero before revealedRoot turns active, so that the parts don't flash up at full
  // size.
  for (auto* rect : {revealedRoot.get(), revealedIcon.get(), bombIcon.get(), gemIcon.get()})
    if (rect) rect->SetLocalScale(engine::Vector3::zero());
  if (revealedRoot) revealedRoot->gameObject()->SetActive(true);
  if (hiddenOverlay) {
    // Must run before the tween below moves the overlay, or ResetAnimator would restore the
    // dropped position.
    RememberOverlay();
    const engine::Vector2 from = hiddenOverlay->offsetMin();
    sequence.Append(engine::tween::OffsetMinTo(hiddenOverlay.get(), {from.x, kOverlayDropBottom}, 0.05f));
    sequence.AppendInterval(0.025f);
  }
  if (rootRect) {
    sequence.Append(engine::tween::PunchScale(rootRect.get(), {0, -0.03f, 0}, 0.1f, 2, 1));
    sequence.Join(engine::tween::PunchRotation(rootRect.get(), {0, 0, 0.15f}, 0.1f, 2, 1));
    sequence.AppendInterval(0.15f);
  }
  if (hiddenRoot) sequence.Append(engine::tween::ScaleTo(hiddenRoot.get(), 0.0f, 0.05f));
  if (revealedRoot) sequence.Append(engine::tween::ScaleTo(revealedRoot.get(), 1.0f, 0.1f).SetEase(engine::Ease::OutBack, 0.85f));
  const engine::Ref<MineCellAnimator> self(this);
  if (revealedIcon) {
    // Sound and explosion hang on this tween, so they come once the icon has grown, only for a
    // user's reveal, and not at all without revealedIcon. Any result but Bomb, None included,
    // feeds GemReveal. self is checked because the animator may be gone by then.
    sequence.Join(engine::tween::ScaleTo(revealedIcon.get(), 1.0f, 0.2f).SetEase(engine::Ease::OutBack).OnComplete([self, result, isRevealedByUser] {
      IFeedbackProvider* feedback = CellGameFeedback();
      if (!self || !isRevealedByUser) return;
      if (feedback) feedback->Feed(result == Cell::Result::Bomb ? Feedback::BombExplosion : Feedback::GemReveal);
      if (result == Cell::Result::Bomb && self->explosion) self->explosion->SetTrigger(kExplodeTrigger);
    }));
  }
  if (bombIcon) sequence.Join(engine::tween::ScaleTo(bombIcon.get(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack));
  if (gemIcon) sequence.Join(engine::tween::ScaleTo(gemIcon.get(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack));
  reveal_ = sequence;
  auto done = sequence.Await(DestroyToken());
  co_await done;
}

void MineCellAnimator::ResetAnimator() {
  reveal_.Kill();
  // A reveal killed midway leaves scales and rotation at in-between values, so they are set to
  // fixed ones here.
  for (auto* rect : {rootRect.get(), hiddenRoot.get(), revealedRoot.get(), hiddenOverlay.get(), revealedIcon.get(), bombIcon.get(),
                     gemIcon.get()})
    if (rect) rect->SetLocalScale(engine::Vector3::one());
  if (rootRect) rootRect->SetLocalRotation(engine::Quaternion::identity());
  if (hiddenOverlay) {
    // Fills the optional if no reveal has done so yet, which makes the dereference below valid;
    // the overlay then stays where it is.
    RememberOverlay();
    hiddenOverlay->SetOffsetMin(*hidden_overlay_offset_min_);
  }
}

// Keeps the first value only, since a later read could catch the overlay after its drop.
void MineCellAnimator::RememberOverlay() {
  if (!hidden_overlay_offset_min_ && hiddenOverlay) hidden_overlay_offset_min_ = hiddenOverlay->offsetMin();
}

void MineCellAnimator::OnDestroy() {
  reveal_.Kill();
  BaseCellAnimator::OnDestroy();
}

// ---- CustomAnimationCellAnimator and ThimbleCellAnimator

engine::Task<void> CustomAnimationCellAnimator::PlayAnimation(Cell* /*cell*/, Cell::State state, bool /*isRevealedByUser*/) {
  auto play = PlayConfigured(state);
  co_await play;
}

engine::Task<void> CustomAnimationCellAnimator::PlayConfigured(Cell::State state) {
  // The first entry for the state decides: later duplicates are ignored, and an entry without an
  // animation plays nothing. A state with no entry finishes at once.
  for (const AnimationByState& entry : animations) {
    if (entry.state != state) continue;
    if (BaseAnimation* animation = entry.animation.get()) {
      auto play = animation->Play(DestroyToken());
      co_await play;
    }
    co_return;
  }
}

// Sends the trigger and sound for the state, sets stateBy, then waits for the configured
// animation. Inactive skips only the trigger and sound.
engine::Task<void> ThimbleCellAnimator::PlayAnimation(Cell* cell, Cell::State state, bool isRevealedByUser) {
  IFeedbackProvider* feedback = CellGameFeedback();
  const Cell::Result result = cell ? cell->CellResult() : Cell::Result::None;
  switch (state) {
    case Cell::State::Preview:
      Trigger("idle");
      break;
    case Cell::State::Hidden:
      Trigger("idle");
      if (closeSound && feedback) feedback->Feed(closeSound, 1, 0.4f);
      break;
    case Cell::State::Revealed:
      if (!isRevealedByUser) {
        // An unpicked cup shows nothing under it.
        Trigger("idle");
        stateBy.SetState(Cell::Result::None);
        auto play = PlayConfigured(state);
        co_await play;
        co_return;
      }
      if (result == Cell::Result::Bomb) {
        Trigger("laugh");
        if (laughSound && feedback) feedback->Feed(laughSound, 1, 1);
      } else {
        Trigger("happy");
        if (happySound && feedback) feedback->Feed(happySound, 1, 1);
      }
      break;
    case Cell::State::Inactive:
      break;
    default:
      throw std::out_of_range("state");
  }
  // The result is passed on only for a user's reveal, and before the animation starts, so it is in
  // place while that plays.
  stateBy.SetState(isRevealedByUser ? result : Cell::Result::None);
  auto play = PlayConfigured(state);
  co_await play;
}

void ThimbleCellAnimator::Trigger(const char* name) {
  // Recorded even when there is no animator to receive the trigger.
  last_trigger_ = name;
  if (animator) animator->SetTrigger(name);
}

}  // namespace tovak::game
