/*
 * Checks the shell's small display widgets against real engine objects: progress bar, scroll
 * fades, layout switcher, rect scaler, text copier and image group. Each test builds a tiny scene,
 * wires the widget's fields by hand, then drives it by direct calls or by stepping the world,
 * since several widgets react only on a step. The sizes are chosen so that the expected values
 * come out exact. Beside the normal path, the tests pin down what happens at the limits: values
 * out of range, bad indices, disabled components and repeated states.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/ui/canvas_system.h"
#include "engine/ui/ui_test_util.h"
#include "game/shell/widgets/dynamic_progress_bar.h"
#include "game/shell/scrollviews/faded_vertical_scroll_view.h"
#include "game/shell/animations/rect_stater.h"
#include "game/shell/widgets/scaler_by_rect_change.h"
#include "game/shell/widgets/text_replicator.h"
#include "game/shell/widgets/ui_image_group.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;

// A bar 500 long with 100 kept free at the right, which leaves 400 for the fill. The scene is
// declared first because the members after it are created inside it.
struct Bar {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* container = engine::testing::Element(ui.world, "Bar", ui.root->gameObject(), {0, 0, 500, 20});
  engine::RectTransform* fill = engine::testing::Element(ui.world, "Fill", container->gameObject(), {0, 0, 0, 20});
  DynamicProgressBar* bar = container->gameObject()->AddComponent<DynamicProgressBar>();

  Bar() {
    bar->container = container;
    bar->fill = fill;
    bar->rightOffset = 100;
  }
};

TEST(DynamicProgressBarTest, FillsItsShareOfTheUsableLengthClampedToWhole) {
  Bar b;
  struct Case {
    float value;
    float width;
  };
  // Half of 400 is 200. The value 1.5 is cut to 1 and fills 400, and -1 is cut to 0.
  for (const Case c : {Case{0.5f, 200}, Case{1.5f, 400}, Case{-1, 0}}) {
    b.bar->SetProgress(c.value, false);
    EXPECT_EQ(b.fill->sizeDelta().x, c.width) << c.value;
  }
  // The last case passed -1, so this shows that the stored progress is the clamped value too.
  EXPECT_EQ(b.bar->progress, 0);
  // The usable length would be 80 - 100 = -20; the fill must stop at zero and not take a negative
  // width.
  b.container->SetSizeDelta({80, 20});  // narrower than the offset
  b.bar->SetProgress(1, false);
  EXPECT_EQ(b.fill->sizeDelta().x, 0);
}

TEST(DynamicProgressBarTest, ALaterValueStopsTheRunningAnimationAndEndsItsTask) {
  Bar b;
  auto first = b.bar->SetProgressAsync(1);
  b.ui.world.StepFor(100);
  EXPECT_FALSE(first.IsCompleted());
  auto second = b.bar->SetProgressAsync(0.25f);
  // The first task ends because it was replaced, not because it reached its goal, so code awaiting
  // it is not left waiting.
  EXPECT_TRUE(first.IsCompleted());
  // Read before the next step: the replaced animation stays where it had got to and jumps neither
  // to its end nor back to the start.
  const float reached = b.fill->sizeDelta().x;
  EXPECT_GT(reached, 0);
  EXPECT_LT(reached, 400);
  b.ui.world.Run(second);
  EXPECT_EQ(b.fill->sizeDelta().x, 100);
  EXPECT_EQ(b.fill->sizeDelta().y, 20);
}

TEST(FadedVerticalScrollViewTest, ShadesShowWhereContentIsHidden) {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* view = engine::testing::Element(ui.world, "View", ui.root->gameObject(), {0, 0, 400, 400});
  engine::RectTransform* content = engine::testing::Element(ui.world, "Content", view->gameObject(), {0, 0, 400, 2000});
  engine::GameObject* top = ui.world.Create("Top", view->gameObject());
  engine::GameObject* bottom = ui.world.Create("Bottom", view->gameObject());
  auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  ui.world.Step();
  FadedVerticalScrollView* fades = nullptr;
  {
    // The scope lets the fields be assigned before the component starts work, which it would
    // otherwise do with no references set.
    engine::ConstructionScope scope;
    fades = view->gameObject()->AddComponent<FadedVerticalScrollView>();
    fades->scrollRect = scroll;
    fades->fadeTop = top;
    fades->fadeBottom = bottom;
  }
  struct Case {
    float position;
    bool top;
    bool bottom;
  };
  // Position 1 is the top and 0 the bottom. Content of 2000 in a view of 400 can scroll 1600, so
  // 0.995 leaves 8 hidden above, which still counts as the top. Near the bottom, 0.015 leaves 24
  // and hides the lower shade, while 0.021 leaves about 34 and keeps it.
  const Case cases[] = {{1, false, true}, {0.995f, false, true}, {0.5f, true, true}, {0.021f, true, true},
                        {0.015f, true, false}, {0, true, false}};
  for (const Case& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.position);
    ui.world.Step();
    EXPECT_EQ(top->activeSelf(), c.top) << c.position;
    EXPECT_EQ(bottom->activeSelf(), c.bottom) << c.position;
  }
  // Disabled, it no longer follows.
  fades->SetEnabled(false);
  scroll->SetVerticalNormalizedPosition(1);
  ui.world.Step();
  // The last case ended at the bottom with the top shade on. A view still following would have
  // turned it off at position 1.
  EXPECT_TRUE(top->activeSelf());
}

TEST(RectStaterTest, MovesBetweenLayoutsAtOnceOrAnimatedAndRefusesAnUnknownIndex) {
  engine::testing::UiScene ui{1080, 1920};
  engine::testing::LogCapture log;
  engine::RectTransform* machine = engine::testing::Element(ui.world, "Machine", ui.root->gameObject(), {0, 0, 100, 100});
  engine::RectTransform* ready = engine::testing::Element(ui.world, "Ready", ui.root->gameObject(), {50, 60, 300, 200});
  engine::RectTransform* playing = engine::testing::Element(ui.world, "Playing", ui.root->gameObject(), {10, 20, 600, 400});
  auto* stater = machine->gameObject()->AddComponent<RectStater>();
  // The order is the state's index: ReadyToPlay picks the first rect and InGame the second.
  stater->states = {ready, playing};

  int completed = 0;
  stater->SetState(RectState::ReadyToPlay, [&] { ++completed; }, true);
  EXPECT_EQ(machine->anchoredPosition(), (Vector2{50, 60}));
  EXPECT_EQ(machine->sizeDelta(), (Vector2{300, 200}));
  // A change made at once does not call the completion callback; only the animated one below does.
  EXPECT_EQ(completed, 0);

  stater->SetState(RectState::InGame, [&] { ++completed; });
  // Halfway through, the width lies strictly between the two layouts; by 250 ms in all it has
  // arrived and the callback has run once.
  ui.world.StepFor(100);
  EXPECT_GT(machine->sizeDelta().x, 300);
  EXPECT_LT(machine->sizeDelta().x, 600);
  ui.world.StepFor(150);
  EXPECT_EQ(machine->sizeDelta(), (Vector2{600, 400}));
  EXPECT_EQ(completed, 1);

  // With two states, index 2 is the first invalid one. It is logged, the rect stays put and the
  // callback is not called.
  stater->SetState(2, [&] { ++completed; });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Invalid state index: 2"));
  EXPECT_EQ(machine->sizeDelta(), (Vector2{600, 400}));
  EXPECT_EQ(completed, 1);
}

TEST(ScalerByRectChangeTest, TheFirstApplyMeasuresAndLaterResizesScaleTheTargetByTheSmallerRatio) {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* area = engine::testing::Element(ui.world, "Area", ui.root->gameObject(), {0, 0, 100, 100});
  engine::RectTransform* board = engine::testing::Element(ui.world, "Board", area->gameObject(), {0, 0, 100, 100});
  auto* scaler = area->gameObject()->AddComponent<ScalerByRectChange>();
  scaler->targetScaleRect = board;
  engine::CanvasSystem::NoteStructureChanged();
  ui.world.Step();
  // The first apply only records 100 by 100 as the reference size, so the scale stays at one.
  EXPECT_EQ(board->localScale(), Vector3::one());

  area->SetSizeDelta({200, 150});
  ui.world.Step();
  // The ratios are 200 / 100 = 2 and 150 / 100 = 1.5; the smaller one wins, so the board still
  // fits in both directions.
  EXPECT_EQ(board->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
  area->SetSizeDelta({80, 300});
  scaler->Apply();
  // The ratio is taken against the first measured size, not the previous one: 80 / 100 = 0.8,
  // where 80 / 200 would give 0.4. Calling Apply directly needs no step.
  EXPECT_EQ(board->localScale(), (Vector3{0.8f, 0.8f, 0.8f}));
}

class CountingWarp final : public TextWarp {
 public:
  // Counts the calls so the test can tell a needed warp from a repeated one.
  void WarpText() override { ++warps; }
  int warps = 0;
};

TEST(TextReplicatorTest, CopiesTheGuideWhileEnabledAndReWarpsTheCopy) {
  engine::testing::World world;
  auto* guide = world.Create("Guide")->AddComponent<engine::Text>();
  guide->text = "x2";
  engine::GameObject* go = world.Create("Copy");
  auto* copy = go->AddComponent<engine::Text>();
  auto* warp = go->AddComponent<CountingWarp>();
  TextReplicator* replicator = nullptr;
  {
    engine::ConstructionScope scope;
    replicator = go->AddComponent<TextReplicator>();
    replicator->guide = guide;
  }
  // The copy is made as soon as the scope closes, with no step in between, so enabling the
  // component is enough.
  EXPECT_EQ(copy->text, "x2");
  EXPECT_EQ(warp->warps, 1);
  guide->text = "x5";
  world.Step();
  EXPECT_EQ(copy->text, "x5");
  EXPECT_EQ(warp->warps, 2);
  world.Step();
  EXPECT_EQ(warp->warps, 2);  // nothing changed

  replicator->SetEnabled(false);
  guide->text = "x9";
  world.Step();
  EXPECT_EQ(copy->text, "x5");

  engine::testing::LogCapture log;
  // The guide is cleared while the component is off, so the warning comes from enabling it again.
  replicator->guide = nullptr;
  replicator->SetEnabled(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Guide or follower is not assigned!"));
}

TEST(UIImageGroupTest, AStateShowsEachImagesPictureAtThatIndex) {
  engine::testing::World world;
  auto* first = world.Create("First")->AddComponent<engine::Image>();
  auto* second = world.Create("Second")->AddComponent<engine::Image>();
  auto picture = [](const char* name) { return engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, name); };
  const engine::SpritePtr red = picture("red"), green = picture("green"), dim = picture("dim"), lit = picture("lit");
  UIImageGroup group;
  // Each image has its own list of pictures, and one state index selects from all the lists.
  group.elements = {{first, {red, green}}, {second, {dim, lit}}};

  group.SetState(1);
  EXPECT_EQ(first->overrideSprite(), green);
  EXPECT_EQ(second->overrideSprite(), lit);
  // Clearing the override by hand makes a repeated call visible: if SetState applied the same
  // state again, green would come back.
  first->SetOverrideSprite(nullptr);
  group.SetState(1);  // the same state again changes nothing
  EXPECT_EQ(first->overrideSprite(), nullptr);

  try {
    group.SetState(-1);
    // Reached only when the call fails to throw. The try block is used here because the message is
    // checked as well as the type.
    ADD_FAILURE();
  } catch (const std::invalid_argument& error) {
    EXPECT_STREQ(error.what(), "State can not smaller then zero ! value : -1");
  }
  EXPECT_THROW(group.SetState(2), std::out_of_range);
  // Index 2 is past the two pictures, and the refused calls must leave both the state and the
  // shown pictures as they were.
  EXPECT_EQ(group.State(), 1);
  EXPECT_EQ(second->overrideSprite(), lit);
}

}  // namespace
}  // namespace tovak::game
