#pragma once
// BaseOfPopover: a small panel shown over the current screen next to the element it talks about, with a
// background that catches touches outside it. The element usually sits in another canvas, so a showing
// can lift chosen scene objects above the background: each gets a canvas with its own sorting (one is
// added, with a raycaster, where none exists), and everything is put back when the popover hides or its
// object is disabled in any other way (a parent deactivated), except while the application quits.
// Main thread only.

#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class BaseOfPopover : public TovakBehaviour {
 public:
  // What one showing lifts above the background, and on which sorting layer and order.
  struct PopoverShowArgs {
    PopoverShowArgs() = default;
    PopoverShowArgs(std::vector<engine::Ref<engine::GameObject>> sortingTargets, std::string sortingLayerName,
                    int sortingOrder)
        : sortingTargets(std::move(sortingTargets)),
          sortingLayerName(std::move(sortingLayerName)),
          sortingOrder(sortingOrder) {}
    virtual ~PopoverShowArgs() = default;

    std::vector<engine::Ref<engine::GameObject>> sortingTargets;
    std::string sortingLayerName;
    int sortingOrder = 0;
  };

  // A lifted object's canvas and what it had before the lift.
  struct CanvasRestoreData {
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::GraphicRaycaster> graphicRaycaster;  // added with the canvas, or none
    bool created = false;  // the canvas and the raycaster were added for the showing
    bool overrideSorting = false;
    int sortingLayer = 0;  // the layer's id
    int sortingOrder = 0;
    bool enabled = true;
  };

  // ---- layout data
  engine::Ref<engine::GameObject> background;  // the backdrop that catches touches outside the popover

  // Raised with the popover as sender on the first showing after a hide, and on every hide.
  engine::Event<BaseOfPopover*> OnPopoverShowEvent;
  engine::Event<BaseOfPopover*> OnPopoverHideEvent;

  bool AutoHide() const { return false; }
  // The popover's own object is active.
  bool IsOnScreen() const;
  // True shows without arguments, false hides.
  void SetIsOnScreen(bool onScreen);

  // Lifts args' targets (none without args) and shows the popover; ignored while it is on screen. The
  // caller keeps args; they are read only during the call.
  void Show(const PopoverShowArgs* args = nullptr);
  // Hides the popover and puts the lifted targets back; ignored while it is hidden.
  void Hide();
  void Toggle();

 protected:
  void OnDisable() override;

 private:
  void LiftSortingTargets(const PopoverShowArgs& args);
  void RestoreSortingTargets();
  // Back to Hidden: the show event is raised again next time and the targets are put back.
  void EndShowing();

  bool is_showed_ = false;
  std::vector<CanvasRestoreData> canvas_restore_data_;
};

}  // namespace tovak::game
