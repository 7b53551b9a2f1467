/*
 * Runs the generic history strip with a minimal item and controller inside a real scroll list.
 * StepStrip creates one item per step, the tests advance it with TryNext, and StripScene supplies
 * the viewport and content whose scroll position is measured. The first test follows marks and
 * scrolling through a round and its reset; the second follows the pool across rounds of different
 * sizes.
 */
#include "game/mainmenu/hit_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/testing/log_capture.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::testing::Element;

constexpr float kItemWidth = 300;

// An item that remembers its step and its state.
class StepItem final : public BaseGameHistoryItem<int32_t, float> {
 public:
  enum class State { Idle, Achieved, Skipped };
  int32_t step = 0;
  State state = State::Idle;
  float multiplier = 0;

  void Setup(const int32_t& args) override {
    step = args;
    // A pooled item may come back still marked, and the base's CreateItems does not call
    // ResetItem, so Setup has to clear the state.
    state = State::Idle;
  }
  void MarkAchieved(const float& args) override {
    state = State::Achieved;
    multiplier = args;
  }
  void MarkSkipped() override { state = State::Skipped; }
  void ResetItem() override { state = State::Idle; }
};

// A game's strip: one item per step 1..count, side by side.
class StepStrip final : public BaseGameHistoryController<int32_t, StepItem, int32_t, float> {
 public:
  void CreateItems(const int32_t& count) override {
    // Has to come first: it makes the pool that Pool() dereferences, and it clears the
    // registrations, which would wipe items registered earlier.
    BaseGameHistoryController::CreateItems(count);
    for (int32_t step = 1; step <= count; ++step) {
      StepItem* item = Pool().GetObject();
      item->Setup(step);
      // Step 1 lies at 0, step 2 at 300 and step 10 at 2700, so ten items exactly fill the
      // 3000-wide content.
      item->MyRect()->SetAnchoredPosition({kItemWidth * static_cast<float>(step - 1), 0});
      RegisterItem(step, item);
    }
  }
};

engine::Prefab<StepItem> StepItemPrefab() {
  return engine::Prefab<StepItem>::Make("StepItem", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("StepItem", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    // With anchors and pivot at the same corner, an item's anchored x is the distance of its left
    // edge from the content's left edge.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    rect->SetSizeDelta({kItemWidth, 200});
    return object->AddComponent<StepItem>();
  });
}

// A 1000-wide horizontal list over content 3000 wide.
struct StripScene {
  engine::testing::UiScene ui{1000, 1000};
  StepStrip* strip = nullptr;
  engine::ScrollRect* view = nullptr;
  engine::RectTransform* content = nullptr;

  StripScene() {
    engine::RectTransform* viewport = Element(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 200});
    content = Element(ui.world, "Content", viewport->gameObject(), {0, 0, 3000, 200});
    view = viewport->gameObject()->AddComponent<engine::ScrollRect>();
    view->content = content;
    view->vertical = false;
    view->inertia = false;
    view->movementType = engine::ScrollRect::MovementType::Clamped;
    engine::GameObject* object = ui.world.Create("Strip");
    // Inactive until its prefab, container and scroll list are set.
    object->SetActive(false);
    strip = object->AddComponent<StepStrip>();
    strip->hitItem = StepItemPrefab();
    strip->hitItemContainer = content;
    strip->hitItemScrollRect = view;
    object->SetActive(true);
    ui.world.Step();
  }
  std::vector<StepItem::State> States(int32_t count) const {
    std::vector<StepItem::State> states;
    // Each step up to `count` must have an item, since the pointer is used unchecked.
    for (int32_t step = 1; step <= count; ++step) states.push_back(strip->ItemAt(step)->state);
    return states;
  }
};

using State = StepItem::State;

// Each step reached marks its item and passes the one before, and scrolls the reached item to 565 units
// from the viewport's start; a reset clears the marks and scrolls back to the start in 0.5 s.
TEST(HitHistoryTest, StepsAreMarkedInOrderAndScrolledIntoViewAndAResetClearsThem) {
  StripScene s;
  s.strip->CreateItems(10);
  // Starts at step 3 because steps 1 and 2 lie at 0 and 300, less than the 565 offset, and would
  // give a negative expected position.
  for (int32_t step = 3; step <= 5; ++step) {
    s.strip->TryNext(step, 1.5f * static_cast<float>(step));
    // Just over the 0.5 s scroll, so the position is read after it has ended.
    s.ui.world.StepFor(550);
    // The content can travel 3000 - 1000 = 2000 units. Step 3 gives (600 - 565) / 2000 = 0.0175
    // and step 5 gives (1200 - 565) / 2000 = 0.3175.
    const float expected = (kItemWidth * static_cast<float>(step - 1) - 565) / 2000;
    EXPECT_NEAR(s.view->horizontalNormalizedPosition(), expected, 1e-3f) << "step " << step;
  }
  // Steps 1 and 2 were never reached, so they stay idle instead of being marked skipped.
  EXPECT_EQ(s.States(6), (std::vector<State>{State::Idle, State::Idle, State::Skipped, State::Skipped, State::Achieved, State::Idle}));
  EXPECT_EQ(s.strip->LastAchievedItem(), s.strip->ItemAt(5));
  EXPECT_FLOAT_EQ(s.strip->ItemAt(5)->multiplier, 7.5f);

  {
    engine::testing::LogCapture log;
    s.strip->TryNext(11, 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No item found for 11 hit"));
  }
  EXPECT_EQ(s.strip->LastAchievedItem(), s.strip->ItemAt(5)) << "a missing step changes nothing";

  s.strip->ResetItems();
  EXPECT_EQ(s.strip->LastAchievedItem(), nullptr);
  EXPECT_EQ(s.States(6), std::vector<State>(6, State::Idle));
  // The way back takes 0.5 s: 300 ms is still inside it, and the next 300 ms go past its end.
  s.ui.world.StepFor(300);
  EXPECT_GT(s.view->horizontalNormalizedPosition(), 0) << "still on the way back";
  s.ui.world.StepFor(300);
  EXPECT_NEAR(s.view->horizontalNormalizedPosition(), 0, 1e-4f);
}

// A new round hands out the pooled items again, and the pool stops growing at 225, reusing its oldest.
TEST(HitHistoryTest, RoundsReuseThePooledItemsUpTo225) {
  StripScene s;
  EXPECT_EQ(s.content->childCount(), 0) << "the pool is made by the first round";
  s.strip->CreateItems(1);
  // The pool starts with two items even though this round needs one.
  EXPECT_EQ(s.content->childCount(), 2);
  s.strip->CreateItems(10);
  StepItem* first = s.strip->ItemAt(1);
  // Marks the first item, so that the idle check after the next round proves it was set up afresh.
  s.strip->TryNext(1, 1);
  s.strip->CreateItems(4);
  // A smaller round destroys nothing: ten items remain in the content and the six unused ones are
  // inactive.
  EXPECT_EQ(s.content->childCount(), 10);
  EXPECT_EQ(s.strip->ItemAt(5), nullptr);
  EXPECT_EQ(s.strip->LastAchievedItem(), nullptr);
  EXPECT_EQ(s.strip->ItemAt(1), first);
  EXPECT_EQ(s.strip->ItemAt(1)->state, State::Idle);
  int active = 0;
  for (int i = 0; i < s.content->childCount(); ++i) active += s.content->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
  EXPECT_EQ(active, 4);

  s.strip->CreateItems(230);
  EXPECT_EQ(s.content->childCount(), 225);
  // Items 1 to 225 use up the pool, so step 226 gets the item of step 1 again. Both steps stay
  // registered and name the same item.
  EXPECT_EQ(s.strip->ItemAt(226), s.strip->ItemAt(1)) << "the oldest item is handed out again";
}

}  // namespace
}  // namespace tovak::game
