/*
 * Drives a group of three toggles with simulated taps and direct calls, then checks which are on,
 * which change events fired and in what order. Both tests build the same fixture, with toggle 0 on
 * at the start, and differ in whether the group may end up with none on. The first test clears the
 * event log between steps so that each expectation covers one action.
 */
#include "engine/ui/toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input_simulator.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::ImageElement;
using testing::UiScene;

struct Switches {
  UiScene ui{1000, 1000};
  ToggleGroup* group;
  std::vector<Toggle*> toggles;
  std::vector<Image*> checks;
  std::vector<std::pair<int, bool>> changes;
  // Declared last, so destroyed first, while the log and scene its callbacks use still exist.
  SubscriptionSet subscriptions;

  explicit Switches(bool allowSwitchOff) {
    group = ui.root->gameObject()->AddComponent<ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < 3; ++i) {
      Image* face = ImageElement(ui.world, "Toggle" + std::to_string(i), ui.root->gameObject(), {100.0f * i, 0, 100, 100});
      Image* check = ImageElement(ui.world, "Check", face->gameObject(), {0, 0, 50, 50});
      check->raycastTarget = false;
      auto* t = face->gameObject()->AddComponent<Toggle>();
      t->graphic = check;
      // State and group are set before subscribing, so setup leaves nothing in the log.
      t->SetIsOnWithoutNotify(i == 0);
      t->SetGroup(group);
      subscriptions.Add(t->onValueChanged.Subscribe([this, i](bool on) { changes.emplace_back(i, on); }));
      toggles.push_back(t);
      checks.push_back(check);
    }
  }

  void Tap(int i) {
    InputSimulator finger;
    finger.Tap(ScreenPointOf(*toggles[static_cast<size_t>(i)]->gameObject()));
    // The tap plays out over world steps, so the finger must live until it is idle.
    ui.world.StepUntil([&] { return finger.IsIdle(); });
  }
  std::vector<bool> States() const {
    std::vector<bool> on;
    for (const Toggle* t : toggles) on.push_back(t->isOn());
    return on;
  }
};

TEST(ToggleTest, AGroupKeepsOneToggleOnAndShowsItsCheckMark) {
  Switches s(false);
  EXPECT_EQ(s.States(), (std::vector<bool>{true, false, false}));
  s.Tap(2);
  EXPECT_EQ(s.States(), (std::vector<bool>{false, false, true}));
  // Order matters here: the old toggle reports off before the new one reports on.
  EXPECT_EQ(s.changes, (std::vector<std::pair<int, bool>>{{0, false}, {2, true}}));
  EXPECT_EQ(s.checks[0]->canvasRenderer().alpha, 0);
  EXPECT_EQ(s.checks[2]->canvasRenderer().alpha, 1);

  // The last toggle on stays on, and says so again.
  s.changes.clear();
  s.Tap(2);
  EXPECT_EQ(s.States(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(s.changes, (std::vector<std::pair<int, bool>>{{2, true}}));
  s.changes.clear();

  // A silent set still turns toggle 2 off through the group, and that raises no event either.
  s.toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_EQ(s.States(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(s.changes.empty());
}

TEST(ToggleTest, SwitchingOffAndInteractable) {
  Switches s(true);
  s.Tap(0);
  EXPECT_EQ(s.States(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(s.changes, (std::vector<std::pair<int, bool>>{{0, false}}));
  s.toggles[1]->interactable = false;
  s.Tap(1);
  EXPECT_EQ(s.States(), (std::vector<bool>{false, false, false}));
  s.group->SetAllTogglesOff();
  // The same tap that was ignored above now works, so interactable alone made the difference.
  s.toggles[1]->interactable = true;
  s.Tap(1);
  EXPECT_EQ(s.group->GetFirstActiveToggle(), s.toggles[1]);
  EXPECT_TRUE(s.group->AnyTogglesOn());
}

}  // namespace
}  // namespace tovak::engine
