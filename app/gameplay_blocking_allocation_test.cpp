// A round's start and end block and free the screen's panels, keeping the layout's exceptions usable (the
// board and risk selectors while a multiply gate is open). Once warm, blocking and freeing them allocates
// nothing, and the exceptions stay as they were.

#include <gtest/gtest.h>

#include "app/allocation_counter.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/mainmenu/main_menu_test_util.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;
using StandInMainMenu = game::testing::FixedOutcomeMainMenu<game::BaseMainMenu<game::game_module_test::StandInGameModel>>;

class GameplayBlockingAllocationTest : public game::testing::MainMenuTest<StandInMainMenu> {};

TEST_F(GameplayBlockingAllocationTest, BlockingAndFreeingThePanelsWithTheLayoutsExceptionsAllocatesNothingOnceWarm) {
  ShowMainMenu();
  menu->blockExceptionsWhilePlaying = {menuPanel->gameObject()};
  const auto blockAndFree = [&] {
    menu->UpdateGameplayAvoidedItems(true);
    world.StepFor(500);
    menu->UpdateGameplayAvoidedItems(false);
    world.StepFor(500);
  };
  for (int i = 0; i < 3; ++i) blockAndFree();
  menu->UpdateGameplayAvoidedItems(true);
  world.StepFor(500);
  EXPECT_TRUE(menuPanel->interactable);  // the exception
  EXPECT_FALSE(panelGroup->interactable);
  menu->UpdateGameplayAvoidedItems(false);
  world.StepFor(500);
  EXPECT_EQ(AllocationsDuring([&] { menu->UpdateGameplayAvoidedItems(true); }), 0);  // a round's start
  world.StepFor(500);
  EXPECT_EQ(AllocationsDuring([&] { menu->UpdateGameplayAvoidedItems(false); }), 0);  // its end
  ASSERT_EQ(menu->blockExceptionsWhilePlaying.size(), 1u);
  EXPECT_EQ(menu->blockExceptionsWhilePlaying[0].get(), menuPanel->gameObject());
}

}  // namespace
}  // namespace tovak::app
