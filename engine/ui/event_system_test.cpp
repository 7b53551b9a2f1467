/*
 * Plays simulated finger and mouse gestures into a small UI scene and compares the exact sequence
 * of events its objects receive. The recorder components of a test write to one shared log, so the
 * order of events between objects is checked as well as their presence. A test queues its gesture
 * first, steps the world until the simulator is idle and once more, and then reads the log.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::ImageElement;
using testing::UiScene;

using Log = std::vector<std::string>;

// Writes "<object>:<event>" for the press, click and drag events it is sent.
class PressRecorder : public Behaviour, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  // Must be set before the first event arrives, since Note writes through it unchecked.
  Log* log = nullptr;
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData& e) override { Note("click" + std::to_string(e.clickCount)); }

 protected:
  void Note(const std::string& what) { log->push_back(gameObject()->name() + ":" + what); }
};

// Inherits the press handlers as well, so one object can take both the press and the drag.
class DragRecorder : public PressRecorder,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
 public:
  // Sums the deltas of drag events only; movement that never passes the threshold is not in it.
  Vector2 dragged;
  void OnInitializePotentialDrag(PointerEventData&) override { Note("init"); }
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& e) override {
    Note("drag");
    dragged += e.delta;
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  void OnScroll(PointerEventData& e) override { Note("scroll" + std::to_string(static_cast<int>(e.scrollDelta.y))); }
};

class HoverRecorder : public Behaviour, public IPointerEnterHandler, public IPointerExitHandler {
 public:
  Log* log = nullptr;
  void OnPointerEnter(PointerEventData&) override { log->push_back(gameObject()->name() + ":enter"); }
  void OnPointerExit(PointerEventData&) override { log->push_back(gameObject()->name() + ":exit"); }
};

// A list (drag handler only, no press handlers) holding a button (press handlers), on a 1000 x 1000
// screen: the list spans 0..1000 x 0..600, the button 100..300 x 100..200.
struct ListWithButton {
  UiScene ui{1000, 1000};
  Log log;
  DragRecorder* list;
  PressRecorder* button;
  InputSimulator finger;

  ListWithButton() {
    Image* area = ImageElement(ui.world, "List", ui.root->gameObject(), {0, 0, 1000, 600});
    list = area->gameObject()->AddComponent<DragRecorder>();
    list->log = &log;
    // The list reacts to drags only: press events go past it.
    Image* b = ImageElement(ui.world, "Button", area->gameObject(), {100, 100, 200, 100});
    button = b->gameObject()->AddComponent<PressRecorder>();
    button->log = &log;
  }

  // The gesture must be queued before the call. The log is returned as a copy, after one further
  // frame.
  Log Run() {
    ui.world.StepUntil([&] { return finger.IsIdle(); });
    ui.world.Step();
    return log;
  }
};

// The search for a drag handler climbs from the button to the list, which is why the list gets
// init though the press went to the button.
TEST(EventSystemTest, ATapClicksTheButtonUnderAList) {
  ListWithButton s;
  s.finger.Tap({150, 150});
  EXPECT_EQ(s.Run(), (Log{"Button:down", "List:init", "Button:up", "Button:click1"}));
}

TEST(EventSystemTest, AMoveBelowTheDragThresholdStillClicks) {
  ListWithButton s;
  // The move of 6, 8 gives 100 against a squared threshold of 121, so it stays a press.
  s.ui.eventSystem->pixelDragThreshold = 11;
  s.finger.DragAlong({{150, 150}, {156, 158}});  // 10 px from the press
  EXPECT_EQ(s.Run(), (Log{"Button:down", "List:init", "Button:up", "Button:click1"}));
}

TEST(EventSystemTest, AMoveAtTheThresholdBecomesADragAndCancelsTheClick) {
  ListWithButton s;
  // With the default threshold of 10 the first move just reaches it. The list is not the pressed
  // object, so the button gets its up between begin and the first drag, and no click follows.
  s.finger.DragAlong({{150, 150}, {156, 158}, {166, 178}});
  EXPECT_EQ(s.Run(), (Log{"Button:down", "List:init", "List:begin", "Button:up", "List:drag", "List:drag", "List:end"}));
  // The move that starts the drag counts too: 6, 8 plus 10, 20.
  EXPECT_EQ(s.list->dragged, Vector2(16, 28));
}

TEST(EventSystemTest, AReleaseAwayFromThePressedObjectDoesNotClick) {
  ListWithButton s;
  // A disabled component handles nothing, so there is no init either. The release at 500, 500
  // finds no click handler, yet up still goes to the button that took the press.
  s.list->SetEnabled(false);  // nothing takes the drag
  s.finger.DragAlong({{150, 150}, {500, 500}});
  EXPECT_EQ(s.Run(), (Log{"Button:down", "Button:up"}));
}

// The drag handler is also the pressed object, so the drag does not cancel the press. The release
// over the same knob sends up and click first, then end.
TEST(EventSystemTest, AHandlerThatTakesPressAndDragKeepsItsClick) {
  UiScene ui(1000, 1000);
  Log log;
  auto* knob = ImageElement(ui.world, "Knob", ui.root->gameObject(), {0, 0, 500, 500})->gameObject()->AddComponent<DragRecorder>();
  knob->log = &log;
  InputSimulator finger;
  finger.DragAlong({{100, 100}, {150, 100}, {200, 100}});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(log, (Log{"Knob:down", "Knob:init", "Knob:begin", "Knob:drag", "Knob:drag", "Knob:up", "Knob:click1", "Knob:end"}));
}

TEST(EventSystemTest, TouchesEnterOnPressAndLeaveOnRelease) {
  UiScene ui(1000, 1000);
  Log log;
  RectTransform* outer = Element(ui.world, "Outer", ui.root->gameObject(), {0, 0, 500, 500});
  outer->gameObject()->AddComponent<HoverRecorder>()->log = &log;
  Image* inner = ImageElement(ui.world, "Inner", outer->gameObject(), {0, 0, 100, 100});
  inner->gameObject()->AddComponent<HoverRecorder>()->log = &log;
  ImageElement(ui.world, "Other", outer->gameObject(), {200, 0, 100, 100})->gameObject()->AddComponent<HoverRecorder>()->log = &log;
  InputSimulator finger;
  // The finger goes from Inner to Other, both under Outer, so Outer gets no exit or enter on the
  // way. Lifting the finger then exits Other and Outer, child first.
  finger.DragAlong({{50, 50}, {250, 50}});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(log, (Log{"Inner:enter", "Outer:enter", "Inner:exit", "Other:enter", "Other:exit", "Outer:exit"}));
}

TEST(EventSystemTest, TheMouseHoversScrollsAndCountsDoubleClicks) {
  UiScene ui(1000, 1000);
  Log log;
  auto* area = ImageElement(ui.world, "Area", ui.root->gameObject(), {0, 0, 500, 500})->gameObject()->AddComponent<DragRecorder>();
  area->log = &log;
  InputSimulator mouse(InputSimulator::Device::Mouse);
  mouse.Scroll({100, 100}, {0, 2});
  mouse.Tap({100, 100});
  // The second press hits the same object within clickInterval, and the mouse's pointer data is
  // kept between the taps, so the count reaches 2.
  mouse.Tap({100, 100});
  ui.world.StepUntil([&] { return mouse.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(log, (Log{"Area:scroll2", "Area:down", "Area:init", "Area:up", "Area:click1", "Area:down", "Area:init",
                      "Area:up", "Area:click2"}));
  // The mouse still hovers after its release, whereas a lifted finger's pointer is removed.
  EXPECT_TRUE(ui.eventSystem->IsPointerOverGameObject(-1));
}

TEST(EventSystemTest, ButtonShowsPressedSelectedAndDisabledColours) {
  UiScene ui(1000, 1000);
  Image* face = ImageElement(ui.world, "Play", ui.root->gameObject(), {0, 0, 200, 100});
  auto* button = face->gameObject()->AddComponent<Button>();
  button->targetGraphic = face;
  ui.world.Step();
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
  EXPECT_EQ(face->canvasRenderer().color, button->colors.normalColor);

  InputSimulator finger;
  finger.Press({50, 50});
  ui.world.Step();
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
  EXPECT_EQ(face->canvasRenderer().color, button->colors.pressedColor);
  finger.Release();
  ui.world.Step();
  // The press selected the button, and the release leaves that selection in place.
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
  EXPECT_EQ(ui.eventSystem->currentSelectedGameObject(), face->gameObject());

  // The group sits on the root above the button, and Disabled shows even while the button is still
  // selected.
  ui.root->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  ui.world.Step();
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
  EXPECT_EQ(face->canvasRenderer().color, button->colors.disabledColor);

  // A press elsewhere clears the selection.
  ui.root->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
  // The image takes the hit but has no select handler, which is what makes the press clear the
  // selection.
  ImageElement(ui.world, "Back", ui.root->gameObject(), {500, 500, 100, 100});
  finger.Tap({550, 550});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(ui.eventSystem->currentSelectedGameObject(), nullptr);
  // Normal needs both the selection gone and the group interactable again.
  EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
}

TEST(EventSystemTest, TapOnAnObjectUsesItsCentre) {
  UiScene ui(1000, 1000);
  Log log;
  Image* b = ImageElement(ui.world, "Button", ui.root->gameObject(), {600, 700, 100, 50});
  b->gameObject()->AddComponent<PressRecorder>()->log = &log;
  // The centre is 600 + 100 / 2 and 700 + 50 / 2.
  EXPECT_EQ(ScreenPointOf(*b->gameObject()), Vector2(650, 725));
  InputSimulator finger;
  finger.Tap(ScreenPointOf(*b->gameObject()));
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step();
  EXPECT_EQ(log, (Log{"Button:down", "Button:up", "Button:click1"}));
}

}  // namespace
}  // namespace tovak::engine
