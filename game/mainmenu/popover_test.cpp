#include "game/mainmenu/popover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/sorting_layer.h"
#include "game/shell/widgets/shell_sorting_layers.h"

namespace tovak::game {
namespace {

// A screen canvas with two targets (one without a canvas, one with a disabled canvas of its own sorting)
// and a hidden popover with its background.
class PopoverTest : public ::testing::Test {
 protected:
  PopoverTest() {
    RegisterShellSortingLayers();
    engine::GameObject* screen = world.Create("Screen");
    screen->AddComponent<engine::Canvas>();
    bare = world.Create("Pager", screen);
    ownCanvas = world.Create("Caption", screen)->AddComponent<engine::Canvas>();
    ownCanvas->SetSortingOrder(2);
    ownCanvas->SetEnabled(false);
    host = world.Create("Overlay", screen);
    backdrop = world.Create("Background", host);
    backdrop->SetActive(false);
    engine::GameObject* object = world.Create("Popover", host);
    object->SetActive(false);
    popover = object->AddComponent<BaseOfPopover>();
    popover->background = backdrop;
    shows = popover->OnPopoverShowEvent.Subscribe([this](BaseOfPopover* sender) {
      EXPECT_EQ(sender, popover);
      events.push_back("show");
    });
    hides = popover->OnPopoverHideEvent.Subscribe([this](BaseOfPopover*) { events.push_back("hide"); });
  }

  BaseOfPopover::PopoverShowArgs Lift() const { return {{bare, ownCanvas->gameObject()}, "Popover", 5}; }
  static bool IsLifted(const engine::Canvas* canvas) {
    return canvas && canvas->enabled() && canvas->overrideSorting() && canvas->sortingLayerName() == "Popover" &&
           canvas->sortingOrder() == 5;
  }
  // Both targets as they were before any showing, once the frame has taken the added canvas away.
  void ExpectRestored() {
    world.Step();
    EXPECT_EQ(bare->GetComponent<engine::Canvas>(), nullptr);
    EXPECT_EQ(bare->GetComponent<engine::GraphicRaycaster>(), nullptr);
    EXPECT_FALSE(ownCanvas->enabled());
    EXPECT_FALSE(ownCanvas->overrideSorting());
    EXPECT_EQ(ownCanvas->sortingLayerName(), "Default");
    EXPECT_EQ(ownCanvas->sortingOrder(), 2);
    EXPECT_EQ(ownCanvas->gameObject()->GetComponent<engine::GraphicRaycaster>(), nullptr);
  }

  engine::testing::World world;
  engine::GameObject* bare = nullptr;
  engine::Canvas* ownCanvas = nullptr;
  engine::GameObject* host = nullptr;
  engine::GameObject* backdrop = nullptr;
  BaseOfPopover* popover = nullptr;
  std::vector<std::string> events;
  engine::Subscription shows;
  engine::Subscription hides;
};

TEST_F(PopoverTest, AShowingLiftsItsTargetsAndTheHidePutsThemBack) {
  const BaseOfPopover::PopoverShowArgs args = Lift();
  popover->Show(&args);
  EXPECT_TRUE(popover->IsOnScreen());
  EXPECT_TRUE(backdrop->activeSelf());
  EXPECT_TRUE(IsLifted(bare->GetComponent<engine::Canvas>()));
  EXPECT_NE(bare->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_TRUE(IsLifted(ownCanvas));

  popover->Show();  // on screen: ignored
  EXPECT_EQ(events, std::vector<std::string>{"show"});

  popover->Hide();
  EXPECT_FALSE(popover->IsOnScreen());
  EXPECT_FALSE(backdrop->activeSelf());
  ExpectRestored();
  popover->Hide();  // hidden: ignored
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));

  // Without arguments nothing is lifted; the on-screen switch and the toggle show and hide the same way.
  popover->SetIsOnScreen(true);
  EXPECT_TRUE(popover->IsOnScreen());
  EXPECT_EQ(bare->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_FALSE(ownCanvas->enabled());
  popover->Toggle();
  popover->Toggle();
  popover->SetIsOnScreen(false);
  EXPECT_FALSE(popover->IsOnScreen());
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "show", "hide", "show", "hide"}));
}

TEST_F(PopoverTest, DeactivatingAParentPutsTheTargetsBackAndTheNextShowingIsAnnouncedAgain) {
  const BaseOfPopover::PopoverShowArgs args = Lift();
  popover->Show(&args);
  host->SetActive(false);
  ExpectRestored();
  EXPECT_EQ(events, std::vector<std::string>{"show"});

  host->SetActive(true);  // the popover's own object is still active: it is on screen, lifting nothing
  EXPECT_TRUE(popover->IsOnScreen());
  popover->Hide();
  popover->Show(&args);
  EXPECT_TRUE(IsLifted(ownCanvas));
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "show"}));
}

// The canvas added for a showing is destroyed at the end of the frame of its hide; a showing in that same
// frame used to take it for the target's own canvas, and the target lost its lift when the frame ended.
TEST_F(PopoverTest, ShowingAgainInTheFrameOfTheHideKeepsTheTargetLifted) {
  const BaseOfPopover::PopoverShowArgs args = Lift();
  popover->Show(&args);
  popover->Hide();
  popover->Show(&args);
  world.Step();
  EXPECT_TRUE(IsLifted(bare->GetComponent<engine::Canvas>()));
  EXPECT_NE(bare->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_TRUE(IsLifted(ownCanvas));

  popover->Hide();
  ExpectRestored();
}

// A popover under an inactive parent gets no disable hook from its own hide; its targets used to stay
// lifted, and the next showing recorded the lifted state as the one to put back.
TEST_F(PopoverTest, HidingUnderAnInactiveParentStillPutsTheTargetsBack) {
  host->SetActive(false);
  const BaseOfPopover::PopoverShowArgs args = Lift();
  popover->Show(&args);
  EXPECT_TRUE(IsLifted(ownCanvas));
  popover->Hide();
  ExpectRestored();

  popover->Show(&args);
  popover->Hide();
  ExpectRestored();
  EXPECT_EQ(events, (std::vector<std::string>{"show", "hide", "show", "hide"}));
}

TEST_F(PopoverTest, ATargetDestroyedWhileLiftedIsPassedOverAtTheHide) {
  const BaseOfPopover::PopoverShowArgs args = Lift();
  popover->Show(&args);
  engine::Object::Destroy(bare);
  engine::Object::Destroy(ownCanvas->gameObject());
  world.Step();
  popover->Hide();
  world.Step();
  EXPECT_FALSE(popover->IsOnScreen());
}

}  // namespace
}  // namespace tovak::game
