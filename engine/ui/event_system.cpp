/*
 * Turns touches or the mouse into handler calls: each frame a pointer is raycast, then its press
 * or release, hover and drag are worked out from the hit. What a press finds is kept in the
 * pointer's PointerEventData and decides who gets the later up, click and drag, so that data must
 * last until the release. Raycasters and event systems sit in two lists shared by every
 * EventSystem, and only the system at the front of its list handles input.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic_raycaster.h"

namespace tovak::engine {
namespace {

constexpr int kMousePointer = -1;

// Kept in registration order, which settles ties between equally placed hits in RaycastAll.
std::vector<GraphicRaycaster*>& Raycasters() {
  static std::vector<GraphicRaycaster*> raycasters;
  return raycasters;
}

std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> systems;
  return systems;
}

// Null on either side gives false, so the walks in HandlePointerExitAndEnter run up to the root
// when the pointer comes from or goes to nothing.
bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* of) {
  if (!ancestor) return false;
  for (const GameObject* o = of; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

}  // namespace

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().front(); }

void EventSystem::RegisterRaycaster(GraphicRaycaster* raycaster) {
  auto& list = Raycasters();
  if (std::find(list.begin(), list.end(), raycaster) == list.end()) list.push_back(raycaster);
}

void EventSystem::UnregisterRaycaster(GraphicRaycaster* raycaster) { std::erase(Raycasters(), raycaster); }

void EventSystem::OnEnable() { Systems().push_back(this); }

void EventSystem::OnDisable() {
  std::erase(Systems(), this);
  // The pointers are not cleared here, because a handler can disable the system while ProcessPress
  // or ProcessDrag still holds a reference to one.
  drop_pointers_ = true;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  for (GraphicRaycaster* raycaster : Raycasters())
    if (raycaster->isActiveAndEnabled()) raycaster->Raycast(eventData, results);
  // Ties keep the raycasters' order; the place in `index` makes the sort stable without the temporary
  // buffer a stable sort takes, so a raycast allocates nothing once `results` has its size.
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
  std::sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.index < b.index;
  });
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  const PointerEventData* data = PointerData(pointerId);
  return data && data->pointerEnter.get() != nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  if (selected_.get() == selected) return;
  GameObject* old = selected_.get();
  // Set before the handlers run, so OnDeselect already sees the new selection and a nested call
  // for the same object returns at once.
  selected_ = selected;
  ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteEvents::Execute<ISelectHandler>(selected, [](ISelectHandler& h) { h.OnSelect(); });
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
  if (drop_pointers_) return nullptr;
  for (const auto& p : pointers_)
    if (p->data.pointerId == pointerId) return &p->data;
  return nullptr;
}

PointerEventData& EventSystem::PointerFor(int id, bool& created) {
  for (auto& p : pointers_) {
    if (p->data.pointerId == id) {
      created = false;
      return p->data;
    }
  }
  created = true;
  pointers_.push_back(std::make_unique<Pointer>());
  pointers_.back()->data.pointerId = id;
  return pointers_.back()->data;
}

void EventSystem::RemovePointer(int id) {
  std::erase_if(pointers_, [id](const std::unique_ptr<Pointer>& p) { return p->data.pointerId == id; });
}

void EventSystem::RaycastInto(PointerEventData& data) {
  RaycastAll(data, hits_);
  data.pointerCurrentRaycast.Clear();
  for (const RaycastResult& hit : hits_) {
    if (hit.isValid()) {
      data.pointerCurrentRaycast = hit;
      break;
    }
  }
  hits_.clear();
}

void EventSystem::Update() {
  if (drop_pointers_) {
    pointers_.clear();
    drop_pointers_ = false;
  }
  if (current() != this) return;
  if (Input::touchCount() > 0) {
    ProcessTouches();
  } else if (Input::mousePresent()) {
    ProcessMouse();
  }
}

void EventSystem::ProcessTouches() {
  const int count = Input::touchCount();
  for (int i = 0; i < count; ++i) {
    const Touch touch = Input::GetTouch(i);
    bool created = false;
    PointerEventData& data = PointerFor(touch.fingerId, created);
    data.Reset();
    // A finger first seen in a later phase, as after the pointers were dropped, still gets its
    // press; one first seen as Ended is pressed and released in the same frame.
    const bool pressed = created || touch.phase == TouchPhase::Began;
    const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    data.delta = pressed ? Vector2::zero() : touch.position - data.position;
    data.position = touch.position;
    data.button = InputButton::Left;
    data.scrollDelta = Vector2::zero();
    RaycastInto(data);
    ProcessPress(data, pressed, released, true);
    // The release has already sent the exits; a move now would enter the object under the lifted
    // finger again.
    if (!released) {
      ProcessMove(data);
      ProcessDrag(data);
    } else if (!drop_pointers_) {
      RemovePointer(touch.fingerId);
    }
  }
}

// Unlike a finger's, this pointer's entry outlives the release, which keeps the hover going and
// lets lastPress and clickTime count a double click.
void EventSystem::ProcessMouse() {
  bool created = false;
  PointerEventData& data = PointerFor(kMousePointer, created);
  data.Reset();
  const Vector2 position(Input::mousePosition());
  data.delta = created ? Vector2::zero() : position - data.position;
  data.position = position;
  data.button = InputButton::Left;
  data.scrollDelta = Input::mouseScrollDelta();
  RaycastInto(data);
  ProcessPress(data, Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), false);
  ProcessMove(data);
  ProcessDrag(data);
  if (data.IsScrolling()) {
    GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(data.pointerCurrentRaycast.gameObject.get());
    ExecuteEvents::Execute<IScrollHandler>(handler, [&](IScrollHandler& h) { h.OnScroll(data); });
  }
}

// Relies on the hit RaycastInto stored just before. Both flags can be set in one frame; the press
// then runs first, and the release finds the objects it recorded.
void EventSystem::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch) {
  GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  if (pressed) {
    data.eligibleForClick = true;
    data.delta = Vector2::zero();
    data.dragging = false;
    // Restored before OnInitializePotentialDrag, where a handler may turn it off to start dragging
    // at the first movement.
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    // A press on something that cannot be selected clears the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(over) != selected_.get()) SetSelectedGameObject(nullptr);
    // A finger has no hover before it lands, so its enter is sent here, ahead of down; the mouse's
    // comes from ProcessMove.
    if (touch) HandlePointerExitAndEnter(data, over);

    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    // Without a down handler the click handler stands as the pressed object, so its repeated
    // clicks are counted and a drag can release it.
    if (!newPressed) newPressed = newClick;
    const float now = Time::unscaledTime();
    // The interval runs from the previous press: at 0.3 s, presses on one object at 1.0, 1.2 and
    // 1.6 s count 1, 2 and 1.
    if (newPressed && newPressed == data.lastPress.get() && now - data.clickTime < clickInterval) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;
    data.pointerPress = newPressed;
    data.rawPointerPress = over;
    data.pointerClick = newClick;
    // Fixed for the whole press, so the drag stays with this object wherever the pointer goes.
    data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        data.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
  }
  if (released) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Compares handlers, not hit objects: a press on a button's label and a release on its face
    // both lead to the same button, and it clicks.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    if (data.pointerClick.get() && data.pointerClick.get() == clickHandler && data.eligibleForClick)
      ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.pointerDrag.get() && data.dragging)
      ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    data.eligibleForClick = false;
    if (data.pointerPress.get()) data.lastPress = data.pointerPress;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    data.pointerClick = nullptr;
    // Comes after drop, with pointerDrag and dragging still set for both handlers but the press
    // fields already null here.
    if (data.pointerDrag.get() && data.dragging)
      ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
    // A lifted finger leaves everything it was over; the mouse stays where it is.
    HandlePointerExitAndEnter(data, touch ? nullptr : over);
  }
}

void EventSystem::ProcessMove(PointerEventData& data) {
  HandlePointerExitAndEnter(data, data.pointerCurrentRaycast.gameObject.get());
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  // A press frame has zero delta and a release frame no drag handler left, so neither sends a
  // drag, nor does a pointer held still.
  if (!data.IsPointerMoving() || !data.pointerDrag.get()) return;
  if (!data.dragging) {
    const Vector2 d = data.pressPosition - data.position;
    const float threshold = static_cast<float>(pixelDragThreshold);
    // Compares squares to save the root: with a threshold of 10, a move of 6, 8 gives 100 against
    // 100 and starts the drag.
    if (!data.useDragThreshold || d.x * d.x + d.y * d.y >= threshold * threshold) {
      ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // The drag takes over the press: the pressed control is released without a click.
  if (data.pointerPress.get() != data.pointerDrag.get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Exits climb from the old object and enters from the new one, each stopping below the nearest
// ancestor the two share. A move between two children of a panel therefore sends the panel
// nothing, while a null newEnter exits the whole chain.
void EventSystem::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.get();
  if (old == newEnter) return;
  for (GameObject* o = old; o && !IsAncestorOrSelf(o, newEnter); o = o->parent())
    ExecuteEvents::Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  // Exit handlers still find the old object in pointerEnter, enter handlers the new one.
  data.pointerEnter = newEnter;
  for (GameObject* o = newEnter; o && !IsAncestorOrSelf(o, old); o = o->parent())
    ExecuteEvents::Execute<IPointerEnterHandler>(o, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

}  // namespace tovak::engine
