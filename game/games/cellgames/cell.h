#pragma once
// Cell: one cell of a cell-game board (a Mines square, a Thimbles cup, a Classic Tower slot): the button the
// player picks, its result (gem, bomb, shielded bomb), whether and by whom it was revealed, and its look.
// How a reveal looks is its animator's: MineCellAnimator (Mines and Classic Tower), ThimbleCellAnimator
// (Thimbles) or CustomAnimationCellAnimator (configured animations per state). Cells live in the
// machine's pool; a cell deactivated (returned to the pool) resets itself silently. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/shell/animations/base_animation.h"

namespace tovak::game {

class BaseCellAnimator;
class IFeedbackProvider;

// The scene's sound and haptics service; null when the scene has none (a test world). Main thread only.
IFeedbackProvider* CellGameFeedback();

class Cell : public TovakBehaviour {
 public:
  enum class State : int32_t { Preview = 0, Hidden = 1, Revealed = 2, Inactive = 3 };
  enum class Result : int32_t { None = -1, Gem = 0, Bomb = 1, ShieldedBomb = 2 };

  // ---- layout data
  engine::Ref<engine::Button> button;
  StateBy<Result, engine::GameObject> resultState;  // the objects of each result (gem face, bomb face ...)
  StateBy<State, engine::GameObject> cellState{{}, State::Hidden};  // the objects of each visual state
  engine::Ref<BaseCellAnimator> cellAnimator;       // may be absent: states switch without animation
  std::vector<engine::AudioClipPtr> soundFxs;       // one plays when the cell is reset with sound

  engine::Button* GetButton() const { return button.get(); }
  bool IsRevealed() const { return is_revealed_; }
  bool IsRevealedByUser() const { return is_revealed_by_user_; }
  Result CellResult() const { return result_; }
  State CurrentState() const { return cellState.State(); }

  // Stores the result, marks the cell revealed (by the user or not) and awaits SetState(Revealed).
  engine::Task<void> RevealAsync(Result result, bool isRevealedByUser);
  void SetResult(Result result);
  // Gem when true, Bomb when false.
  void SetResult(bool isGem) { SetResult(isGem ? Result::Gem : Result::Bomb); }
  // Shows the objects of `result` without storing it, then starts the change to Preview.
  void PreviewAs(Result result);
  // Awaits the animator's animation of the state, then switches the state's objects.
  engine::Task<void> SetState(State state);
  void SetStateImmediately(State state) { cellState.SetState(state); }
  void UpdateResultState(Result result) { resultState.SetState(result); }
  // Undecided, unrevealed, Hidden at once, the animator reset; with playAudio the reset's sounds.
  void ResetCell(bool playAudio);
  // The idle hint: a short shake of the cell's anchored position.
  void Vibrate();
  // Anything but Bomb (so None, Gem and ShieldedBomb).
  bool IsPositiveResult() const { return result_ != Result::Bomb; }
  bool IsBomb() const { return result_ == Result::Bomb || result_ == Result::ShieldedBomb; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool is_revealed_ = false;
  bool is_revealed_by_user_ = false;
  Result result_ = Result::None;
  engine::Tween shake_;
};

// The look of a cell's state changes. Main thread only.
class BaseCellAnimator : public TovakBehaviour {
 public:
  // Completes when the state's animation has finished (at once where there is none).
  virtual engine::Task<void> PlayAnimation(Cell* cell, Cell::State state, bool isRevealedByUser) = 0;
  virtual void ResetAnimator() {}
};

// The Mines reveal: the cover's bottom edge drops, the cell jolts, the cover falls away and the revealed
// face pops in with its icon; a cell the player revealed sounds its gem or bomb (and a bomb explodes).
// Preview, Hidden and Inactive are not animated.
class MineCellAnimator : public BaseCellAnimator {
 public:
  static constexpr float kOverlayDropBottom = -11;
  static constexpr const char* kExplodeTrigger = "explode";

  // ---- layout data
  engine::Ref<engine::RectTransform> rootRect;
  engine::Ref<engine::RectTransform> hiddenRoot;
  engine::Ref<engine::RectTransform> revealedRoot;
  engine::Ref<engine::RectTransform> hiddenOverlay;  // the cover's edge; may be absent
  engine::Ref<engine::RectTransform> revealedIcon;
  engine::Ref<engine::RectTransform> bombIcon;
  engine::Ref<engine::RectTransform> gemIcon;
  engine::Ref<engine::Animator> explosion;  // triggered "explode" on a bomb the player picked; may be absent

  engine::Task<void> PlayAnimation(Cell* cell, Cell::State state, bool isRevealedByUser) override;
  void ResetAnimator() override;

 protected:
  void OnDestroy() override;

 private:
  // The overlay's lower-left offset as laid out, taken before its first move.
  void RememberOverlay();
  engine::Tween reveal_;
  std::optional<engine::Vector2> hidden_overlay_offset_min_;
};

// One configured animation per state; a state without one completes at once.
class CustomAnimationCellAnimator : public BaseCellAnimator {
 public:
  struct AnimationByState {
    engine::Ref<BaseAnimation> animation;
    Cell::State state = Cell::State::Hidden;
  };
  // ---- layout data
  std::vector<AnimationByState> animations;

  engine::Task<void> PlayAnimation(Cell* cell, Cell::State state, bool isRevealedByUser) override;

 protected:
  engine::Task<void> PlayConfigured(Cell::State state);
};

// The Thimbles cup: a character under the cup cheers a ball or laughs at an empty pick; the cup shows what
// lies under it only when the player lifted it.
class ThimbleCellAnimator : public CustomAnimationCellAnimator {
 public:
  // ---- layout data
  engine::Ref<engine::Animator> animator;  // the character's triggers; may be absent
  StateBy<Cell::Result, engine::GameObject> stateBy;  // what lies under the cup
  engine::AudioClipPtr laughSound;
  engine::AudioClipPtr happySound;
  engine::AudioClipPtr closeSound;

  // The character's last trigger ("happy", "laugh", "idle"), for the view and tests.
  const std::string& LastTrigger() const { return last_trigger_; }

  engine::Task<void> PlayAnimation(Cell* cell, Cell::State state, bool isRevealedByUser) override;

 private:
  void Trigger(const char* name);
  std::string last_trigger_ = "idle";
};

}  // namespace tovak::game
