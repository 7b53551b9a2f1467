#pragma once
// SwipeCard: a card-shaped UI element that the player may drag sideways and fling off the screen, and
// that its game brings in with a scale pop and sends away with a slide. Its drag handlers take the drags
// of its own object (and of children without drag handlers of their own); targetRect is what moves,
// turns and ends hidden. A discarded card's object ends inactive; whoever reuses it puts its position,
// rotation and alpha back before Bring. Main thread only.

#include <optional>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class SwipeCard : public TovakBehaviour,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> targetRect;
  engine::Ref<engine::CanvasGroup> canvasGroup;  // stops blocking raycasts while dragged
  bool enableInput = true;
  float rotationMultiplier = 6;  // degrees of tilt per reference width of offset
  float swipeThreshold = 0.35f;  // share of the reference width beyond which a release discards
  float dismissDuration = 0.25f;
  int wayToParent = 1;  // parent levels above targetRect of the reference rect

  // (card, toRight) when a discard's slide ended.
  engine::Event<SwipeCard*, bool> OnSwiped;

  // The width of the reference rect, read on first use and kept; 0 without one.
  float CanvasWidth();

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // Starts DiscardAsync without waiting.
  void Discard(bool toRight);
  // Slides targetRect out to 1.2 reference widths on that side, then OnSwiped and the object hidden; ends
  // with the slide (canceled when the card goes).
  virtual engine::Task<void> DiscardAsync(bool toRight);
  // Finishes any tween on targetRect at once, then pops its scale from 0.75 to 1; ends with the pop.
  virtual engine::Task<void> Bring();
  // The card-shuffle feedback (the base never plays it).
  virtual void PlaySwipeFeedback();

 protected:
  void OnDestroy() override;

 private:
  void KillTweens();

  engine::Vector2 start_pos_;
  std::optional<float> canvas_width_;
  engine::Tween move_;
  engine::Tween turn_;
  engine::Tween scale_;
};

}  // namespace tovak::game
