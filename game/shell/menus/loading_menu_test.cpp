/*
 * Checks when a loading menu asks the menu service to return to the previous menu. The fixture
 * builds the menu in a simulated world with a short in-animation, and the tests step the clock in
 * milliseconds and read the shell's count of returns. A show with a time leads to one return,
 * while a show without one, or a hide before the time is up, leads to none.
 */
#include "game/shell/menus/loading_menu.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/testing/log_capture.h"

#include "game/shell/menus/boot_menu.h"
#include "game/shell/menus/shell_menu_test_util.h"
#include "game/shell/animations/wait_animation_test_util.h"

namespace tovak::game {
namespace {

class LoadingMenuTest : public testing::ShellMenuTest {
 protected:
  LoadingMenuTest() {
    menu = testing::LoadMenu<LoadingMenu>(MenuType::Loading);
    auto* animation = menu->gameObject()->AddComponent<testing::WaitAnimation>();
    // Shorter than the two-second wait, so the two possible starting points differ: a wait counted
    // from the activation ends at 2000 ms, one counted from the animation's end at 2500 ms.
    animation->duration = 0.5f;
    menu->inAnimation = animation;
  }

  LoadingMenu* menu = nullptr;
};

TEST_F(LoadingMenuTest, WithArgsItReturnsTwoSecondsAfterItWasActivated) {
  engine::Task<bool> shown = menu->Show(LoadingMenu::Args(2));
  world.StepFor(1900);
  EXPECT_TRUE(shown.IsCompleted()) << "the in-animation ended long before";
  EXPECT_EQ(shell.menus.returns, 0);
  // Now at 2050 ms, between those two ends.
  world.StepFor(150);
  EXPECT_EQ(shell.menus.returns, 1) << "counted from the activation, not from the end of the in-animation";
  world.StepFor(3000);
  EXPECT_EQ(shell.menus.returns, 1);
}

// A time that is not a wait (negative, not a number) closes it at the first frame instead of failing.
TEST_F(LoadingMenuTest, ANegativeOrNotANumberTimeReturnsAtOnce) {
  for (const float seconds : {-3.0f, std::nanf("")}) {
    const int before = shell.menus.returns;
    engine::testing::LogCapture log;
    engine::Task<bool> shown = menu->Show(LoadingMenu::Args(seconds));
    world.StepFor(100);
    EXPECT_EQ(shell.menus.returns, before + 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception), 0u);
    // The same menu serves both values, so it is hidden before the next show.
    ASSERT_TRUE(world.Run(menu->Hide()));
  }
}

TEST_F(LoadingMenuTest, WithoutArgsItNeverClosesItself) {
  ASSERT_TRUE(world.Run(menu->Show()));
  world.StepFor(10000);
  EXPECT_EQ(shell.menus.returns, 0);
  EXPECT_TRUE(menu->IsShowing());
}

TEST_F(LoadingMenuTest, AHideBeforeTheTimeIsUpCallsTheReturnOff) {
  ASSERT_TRUE(world.Run(menu->Show(LoadingMenu::Args(2))));
  ASSERT_TRUE(world.Run(menu->Hide()));
  world.StepFor(3000);
  EXPECT_EQ(shell.menus.returns, 0);
}

TEST_F(LoadingMenuTest, TheLoadingAndBootTemplatesAreRootMenus) {
  EXPECT_TRUE(menu->IsRoot());
  Boot* boot = testing::LoadMenu<Boot>(MenuType::Boot);
  ASSERT_NE(boot, nullptr);
  EXPECT_EQ(boot->GetMenuType(), MenuType::Boot);
  EXPECT_TRUE(boot->IsRoot());
  EXPECT_TRUE(world.Run(boot->Show()));
}

}  // namespace
}  // namespace tovak::game
