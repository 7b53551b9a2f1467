/*
 * Tests tab selection end to end: a TabGroup builds a controller with three pages and buttons,
 * activates it, and the tests press buttons or call the controller, then step the world so that
 * the change can run. Results are read from two sides, the indices recorded from TabIndexChange
 * and the looks of pages and buttons. Groups in one test share the preference store, which is how
 * remembering across opens is checked.
 */
#include "game/shell/widgets/tab_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "engine/ui/button.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/common/memory_prefs_test_util.h"
#include "game/shell/animations/wait_animation_test_util.h"

namespace tovak::game {
namespace {

constexpr const char* kKey = "fortune_tabs";

struct GroupLayout {
  std::string key = kKey;
  // Differs from the controller's own default of 0, so the second tab opening shows that the
  // layout's value was used.
  int32_t defaultIndex = 1;
  bool activateLastTabByDefault = true;
  float pageSeconds = 0;  // each page's in- and out-animation
};

// Three tabs under one controller, each page hidden and each button with one dependent object.
struct TabGroup {
  explicit TabGroup(const GroupLayout& layout) {
    root = engine::GameObject::Create("Tabs");
    // Kept inactive until the end of the constructor, because activation runs Awake, which
    // subscribes to the buttons, and OnEnable, which reads the key and default index.
    root->SetActive(false);
    controller = root->AddComponent<TabController>();
    controller->lastIndexKey = layout.key;
    controller->defaultIndex = layout.defaultIndex;
    controller->activateLastTabByDefault = layout.activateLastTabByDefault;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* page = engine::GameObject::Create("Page" + std::to_string(i), root);
      page->SetActive(false);
      pages.push_back(page->AddComponent<BaseTab>());
      if (layout.pageSeconds > 0) {
        pages.back()->inAnimation = page->AddComponent<testing::WaitAnimation>();
        pages.back()->inAnimation->duration = layout.pageSeconds;
        pages.back()->outAnimation = page->AddComponent<testing::WaitAnimation>();
        pages.back()->outAnimation->duration = layout.pageSeconds;
      }
      engine::GameObject* buttonObject = engine::GameObject::Create("Button" + std::to_string(i), root);
      buttonObject->AddComponent<engine::Button>();
      auto* button = buttonObject->AddComponent<TabButton>();
      button->tab = pages.back();
      button->dependentObjects = {engine::GameObject::Create("Selected", buttonObject)};
      buttons.push_back(button);
      controller->buttons.emplace_back(button);
    }
    // Subscribed before activation, so the opening selection is recorded as well. The callback
    // captures this, so a TabGroup must stay where it was built.
    changes = controller->TabIndexChange.Subscribe([this](int32_t index) { changed.push_back(index); });
    root->SetActive(true);
  }

  // Raises the click event directly, reaching ChangeTab through the subscription made in Awake.
  void Press(int index) { buttons[static_cast<size_t>(index)]->Button()->onClick.Invoke(); }
  // Which pages are shown and which buttons look selected, as "shown/selected" per tab.
  std::vector<std::string> Looks() const {
    std::vector<std::string> looks;
    // A button counts as "on" only if its state and its dependent object agree.
    for (size_t i = 0; i < pages.size(); ++i)
      looks.push_back(std::string(pages[i]->IsShowing() ? "shown" : "hidden") + "/" +
                      (buttons[i]->IsSelected() && buttons[i]->dependentObjects[0]->activeSelf() ? "on" : "off"));
    return looks;
  }

  engine::GameObject* root = nullptr;
  TabController* controller = nullptr;
  std::vector<BaseTab*> pages;
  std::vector<TabButton*> buttons;
  std::vector<int32_t> changed;
  engine::Subscription changes;
};

class TabControllerTest : public ::testing::Test {
 protected:
  // Declared first and so destroyed last: the store outlives the world.
  testing::MemoryPrefs prefs;
  engine::testing::World world;
  engine::testing::LogCapture log;
};

const std::vector<std::string> kSecondShown{"hidden/off", "shown/on", "hidden/off"};
const std::vector<std::string> kThirdShown{"hidden/off", "hidden/off", "shown/on"};
const std::vector<std::string> kNoneShown{"hidden/off", "hidden/off", "hidden/off"};

TEST_F(TabControllerTest, TheDefaultPageOpensAndTheLastSelectedOneIsRememberedAcrossOpens) {
  TabGroup first({});
  world.Step();
  EXPECT_EQ(first.Looks(), kSecondShown) << "nothing stored yet: the default index";
  EXPECT_EQ(first.changed, std::vector<int32_t>{1});

  first.Press(2);
  world.Step();
  EXPECT_EQ(first.Looks(), kThirdShown);
  // Disabling is what stores the index; the press alone writes nothing.
  first.root->SetActive(false);
  // The fallback -9 is no tab index, so it can't be mistaken for a stored value.
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>(kKey, -9), 2);

  TabGroup second({});
  world.Step();
  EXPECT_EQ(second.Looks(), kThirdShown) << "a later group under the same key";
}

TEST_F(TabControllerTest, ClosingBeforeTheFirstChangeStoresNothingSoTheNextOpenShowsTheDefault) {
  TabGroup idle({.activateLastTabByDefault = false});
  world.Step();
  EXPECT_EQ(idle.Looks(), kNoneShown) << "nothing selected until asked";
  idle.root->SetActive(false);
  EXPECT_EQ(PrefsUtils::GetValue<int32_t>(kKey, -9), -9) << "no -1 stored";

  TabGroup next({});
  world.Step();
  EXPECT_EQ(next.Looks(), kSecondShown);
}

TEST_F(TabControllerTest, WithoutAKeyTheDefaultOpensAndNothingIsStored) {
  TabGroup group({.key = "", .defaultIndex = 0});
  world.Step();
  group.Press(1);
  world.Step();
  group.root->SetActive(false);
  // Without a key this returns defaultIndex, 0, although tab 1 was selected last.
  EXPECT_EQ(group.controller->LastSelectedIndex(), 0);
  group.root->SetActive(true);
  world.Step();
  EXPECT_EQ(group.controller->CurrentSelectedIndex(), 0) << "re-enabling selects the default again";
}

TEST_F(TabControllerTest, PressingTheSelectedTabOrGoingBackFromTheFirstDoesNothing) {
  TabGroup group({.defaultIndex = 0});
  world.Step();
  // None of the three calls starts a change: 0 is already selected, there is no tab before 0, and
  // 7 is beyond the three buttons.
  group.Press(0);
  group.controller->ReturnPreviousTab();
  group.controller->SetCurrentSelectedIndex(7);
  world.Step();
  EXPECT_EQ(group.changed, std::vector<int32_t>{0});

  group.Press(2);
  world.Step();
  group.controller->ReturnPreviousTab();
  world.Step();
  // 0 from opening, 2 from the press, then 2 - 1 = 1 from going back.
  EXPECT_EQ(group.changed, (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(group.Looks(), kSecondShown);
}

TEST_F(TabControllerTest, AChangeDuringARunningOneCancelsItAndOnlyTheLastCompletes) {
  TabGroup group({.defaultIndex = 0, .pageSeconds = 0.5f});
  world.StepFor(600);
  ASSERT_EQ(group.changed, std::vector<int32_t>{0});

  group.Press(1);
  world.StepFor(200);  // page 0 is still hiding
  EXPECT_TRUE(group.controller->IsChangingTab());
  // The cancelled change never recorded index 1, so this one still starts from tab 0. Its
  // half-second hide and half-second show take 1000 of the 1200 stepped.
  group.Press(2);
  world.StepFor(1200);
  EXPECT_EQ(group.changed, (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(group.Looks(), kThirdShown);
  EXPECT_FALSE(group.controller->IsChangingTab());
}

TEST_F(TabControllerTest, AnIndexOutsideTheButtonsEndsThatChangeWithALoggedError) {
  TabGroup group({.defaultIndex = 0});
  world.Step();
  // SetCurrentSelectedIndex would drop a 3, so the change is forced. ButtonAt(3) finds nothing and
  // the throw comes before any button's look changes, leaving tab 0 selected.
  group.controller->ForceChangeTab(3);
  world.Step();
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Exception, "Tab index 3 is outside the tab buttons"));
  EXPECT_EQ(group.controller->CurrentSelectedIndex(), 0);
  EXPECT_FALSE(group.controller->IsChangingTab());
}

TEST_F(TabControllerTest, DestroyingTheGroupDuringAChangeEndsItQuietly) {
  TabGroup group({.defaultIndex = 0, .pageSeconds = 0.5f});
  world.StepFor(600);
  group.Press(1);
  world.Step();
  // Destruction cancels the token, so the change stops before recording 1 or raising the event.
  // From here only `changed` may be read, as the group's object pointers are stale.
  engine::Object::Destroy(group.root);
  world.StepFor(1200);
  EXPECT_EQ(group.changed, std::vector<int32_t>{0});
}

}  // namespace
}  // namespace tovak::game
