#pragma once
// EventSystem: turns the raw pointers of engine/input into UI events each frame.
//
// For every touch (or, with no touch and a real mouse present, the mouse) it raycasts the UI and sends,
// to the topmost object from the hit up that handles each event:
//   press    pointer enter (touch), down, initialise potential drag; the press selects the pressed object
//   move     beyond pixelDragThreshold from the press, begin drag on the drag handler, then drag every frame
//            the pointer moves; a drag that starts cancels the press (pointer up, no click) unless the
//            drag handler is the press handler itself
//   release  up on the press handler, click when released over the same click handler and no drag took
//            over, drop, end drag, pointer exit (touch)
//   wheel    scroll (mouse)
//
// One event system is current (the first enabled one). Main thread only.

#include <memory>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/ui/event_data.h"

namespace tovak::engine {

class GraphicRaycaster;

class EventSystem : public Behaviour {
 public:
  // Pixels a press must move before it becomes a drag.
  int pixelDragThreshold = 10;
  // Taken for a second click of a double click when pressed again within this many seconds.
  float clickInterval = 0.3f;

  // The first enabled event system, or null.
  static EventSystem* current();

  // Every hit at the event's position over every enabled raycaster, topmost first: higher sorting layer,
  // then higher sorting order, then later in the draw order. Only valid hits.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& raycastResults);
  // True when a pointer (a finger id, or -1 for the mouse) is over a UI object now.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  // Sends deselect to the old selection and select to the new one.
  void SetSelectedGameObject(GameObject* selected);

  // The data of a pointer that is down or tracked; null otherwise.
  const PointerEventData* PointerData(int pointerId) const;

  static void RegisterRaycaster(GraphicRaycaster* raycaster);
  static void UnregisterRaycaster(GraphicRaycaster* raycaster);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Pointer {
    PointerEventData data;
  };
  PointerEventData& PointerFor(int id, bool& created);
  void RemovePointer(int id);
  void RaycastInto(PointerEventData& data);
  void ProcessTouches();
  void ProcessMouse();
  void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch);
  void ProcessMove(PointerEventData& data);
  void ProcessDrag(PointerEventData& data);
  void HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter);

  // Held by pointer so that a handler's changes never move the data being processed.
  std::vector<std::unique_ptr<Pointer>> pointers_;
  bool drop_pointers_ = false;  // set when disabled; the pointers go at the next update
  std::vector<RaycastResult> hits_;
  Ref<GameObject> selected_;
};

}  // namespace tovak::engine
