// The Limbo machine on the manual clock: the stored sampler's key, the row draw with weights as they
// stand, the rounded roll against the target, the ball's round trip; and the multiplier counter.

#include "game/games/limbo/limbo_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {
namespace {

LimboBoardModel Board(float target, std::vector<LimboData> rows) {
  LimboBoardModel board;
  board.TargetMultiplier = target;
  board.RangeSteps = {{1.1f, 2, 0.1f}};
  board.LimboData = std::move(rows);
  return board;
}

// One segment with minimum play count 0 and one risk holding the given boards, so the keys of
// these models begin with l_s0.
std::shared_ptr<LimboModel> Model(std::vector<LimboBoardModel> boards, int32_t samples = 1000) {
  auto model = std::make_shared<LimboModel>();
  model->BetAmounts = {10, 100};
  model->DistributionSampleCount = samples;
  model->MultiplierSpeed = 1;
  LimboRiskModel risk;
  risk.Boards = std::move(boards);
  model->Segments = {LimboSegmentModel(0, {risk})};
  return model;
}

class LimboMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetStore(store);
    // The cache outlasts a single test, and the tests reuse keys such as l_s0_r0_b0_t10; a batch
    // kept from an earlier test would otherwise be found again.
    PrefsUtils::ClearCacheForTests();
    engine::Random::InitState(5);
    root = engine::GameObject::Create("Stage");
    root->AddComponent<engine::RectTransform>();
    for (auto [name, y] : {std::pair{"Ball", 0.0f}, {"Spring", -100.0f}, {"Environment", -250.0f}}) {
      auto* object = engine::GameObject::Create(name, root);
      object->AddComponent<engine::RectTransform>()->SetLocalPosition({0, y, 0});
      parts.push_back(object->transform());
    }
    // The machine is added while the stage is inactive, so Awake runs only on activation, after
    // the three parts are assigned. It would otherwise note no start positions.
    root->SetActive(false);
    machine = root->AddComponent<LimboMachine>();
    machine->ball = parts[0];
    machine->spring = parts[1];
    machine->environment = parts[2];
    root->SetActive(true);
  }
  void TearDown() override {
    engine::Object::Destroy(root);
    // The step lets the destruction finish while the test's store is still installed; only then
    // are the cache and the store dropped.
    world.Step();
    PrefsUtils::ClearCacheForTests();
    engine::Prefs::SetStore(nullptr);
  }
  // Counts of each row over `spins` spins, told apart by their disjoint ranges [i, i + 0.5].
  std::vector<int> RowCounts(int spins, size_t rows) {
    std::vector<int> counts(rows, 0);
    // Cutting off the fraction gives the row: 0.37 counts for row 0 and 1.37 for row 1. A roll
    // outside the rows makes at() throw instead of being miscounted.
    for (int i = 0; i < spins; ++i) ++counts.at(static_cast<size_t>(machine->Spin(1).GeneratedMultiplier));
    return counts;
  }

  engine::testing::World world;
  std::shared_ptr<engine::MemoryStore> store = std::make_shared<engine::MemoryStore>();
  engine::GameObject* root = nullptr;
  std::vector<engine::Transform*> parts;
  LimboMachine* machine = nullptr;
};

TEST_F(LimboMachineTest, TheSamplerKeyNamesSegmentRiskBoardAndTarget) {
  EXPECT_EQ(LimboMachine::SampleKey(0, 1, 2, 10), "l_s0_r1_b2_t10");
  EXPECT_EQ(LimboMachine::SampleKey(0, 1, 2, 2.5f), "l_s0_r1_b2_t2.5");
  EXPECT_EQ(LimboMachine::SampleKey(50, 0, 0, 1.5f), "l_s50_r0_b0_t1.5");
  // Indices beyond the lists pick the last entry; the key keeps them as given.
  const auto model = Model({Board(10, {{1, 2, 1}}), Board(20, {{1, 2, 1}})});
  EXPECT_FALSE(machine->IsReadyToUse());
  // The model has one risk and two boards, so index 4 falls back to risk 0 and index 7 to board 1,
  // whose target is 20.
  machine->Setup(model, model->Segments[0], 4, 7);
  ASSERT_TRUE(machine->IsReadyToUse());
  EXPECT_FLOAT_EQ(machine->Board()->TargetMultiplier, 20);
  EXPECT_EQ(machine->Distribution()->SamplePrefKey(), "l_s0_r4_b7_t20");
}

TEST_F(LimboMachineTest, RowsAreDrawnByTheirWeightsAsTheyStand) {
  // Weights 0.3 and 0.3: row 0 also takes the 0.4 the weights leave over.
  const auto model = Model({Board(10, {{0, 0.5f, 0.3f}, {1, 1.5f, 0.3f}})});
  machine->Setup(model, model->Segments[0], 0, 0);
  // Set after Setup, since each Setup makes a new distribution and a source given earlier would be
  // lost with the old one.
  machine->Distribution()->SetUniformSource(MakeSeededUniformSource(3));
  const std::vector<int> counts = RowCounts(1000, 2);
  // Row 0 gets 0.3 + 0.4 = 0.7 of 1000 spins. The standard deviation is about 14.5, so 60 allows
  // roughly four of them.
  EXPECT_NEAR(counts[0], 700, 60);
  EXPECT_NEAR(counts[1], 300, 60);
  // Halves: each row about half of the spins.
  const auto even = Model({Board(10, {{0, 0.5f, 0.5f}, {1, 1.5f, 0.5f}})});
  // Segment, indices and target are the same as before, so the key is the same too; the counts
  // must nevertheless follow the new weights.
  machine->Setup(even, even->Segments[0], 0, 0);
  machine->Distribution()->SetUniformSource(MakeSeededUniformSource(4));
  EXPECT_NEAR(RowCounts(1000, 2)[0], 500, 60);
}

TEST_F(LimboMachineTest, TheRollIsRoundedAndATargetItReachesWins) {
  // A row of one value: the roll is exactly it, rounded half to even at the second decimal.
  const auto model = Model({Board(10, {{1.125f, 1.125f, 1}}), Board(10, {{1.375f, 1.375f, 1}}), Board(10, {{2, 2, 1}})});
  machine->Setup(model, model->Segments[0], 0, 0);
  // 1.125 is exact in binary, so this is a true tie, and it goes down to the even 1.12. The
  // board's own target of 10 has no part in the result; only the argument counts.
  LimboMachine::LimboResult result = machine->Spin(1.12f);
  EXPECT_FLOAT_EQ(result.GeneratedMultiplier, 1.12f);
  EXPECT_TRUE(result.IsWin) << "a target equal to the roll wins";
  EXPECT_FALSE(machine->Spin(1.13f).IsWin);
  machine->Setup(model, model->Segments[0], 0, 1);
  // The tie in the other direction: 1.375 goes up to the even 1.38. Together the two cases tell
  // half to even from always rounding ties up or down.
  EXPECT_FLOAT_EQ(machine->Spin(1.38f).GeneratedMultiplier, 1.38f);
  machine->Setup(model, model->Segments[0], 0, 2);
  EXPECT_TRUE(machine->Spin(2).IsWin);
  EXPECT_FALSE(machine->Spin(2.01f).IsWin);
}

TEST_F(LimboMachineTest, BoardsThatDifferOnlyInTheirTargetKeepSeparateBatches) {
  const auto model = Model({Board(10, {{1, 2, 1}}), Board(10, {{1, 2, 1}})}, 20);
  auto other = Model({Board(12, {{1, 2, 1}}), Board(10, {{1, 2, 1}})}, 20);
  machine->Setup(model, model->Segments[0], 0, 0);
  const std::string first = machine->Distribution()->SamplePrefKey();
  // Rows, sample count and indices match the first setup; only the target differs, so the keys end
  // in t10 and t12.
  machine->Setup(other, other->Segments[0], 0, 0);
  EXPECT_NE(machine->Distribution()->SamplePrefKey(), first);
}

TEST_F(LimboMachineTest, TheBallLaunchesFliesWithTheCounterAndReturns) {
  const auto model = Model({Board(10, {{1, 2, 1}})});
  machine->Setup(model, model->Segments[0], 0, 0);
  machine->ResetRoundVisuals();
  auto launch = machine->PlayLaunchAsync();
  // The task runs up to its first wait within the call, so the state has changed before any frame
  // is stepped.
  EXPECT_EQ(machine->GetVisualState(), LimboMachine::VisualState::Launching);
  ASSERT_TRUE(world.StepUntil([&] { return launch.IsCompleted(); }, 100));
  EXPECT_TRUE(machine->IsInAir());
  EXPECT_NEAR(parts[0]->localPosition().y, 70, 0.5f);
  // The tolerance is wide because the sinking starts after the spring's push and outlasts the
  // launch, so the scenery has not arrived yet.
  EXPECT_NEAR(parts[2]->localPosition().y, -250 - 140, 30) << "the scenery sinks";
  machine->UpdateVisualsByMultiplier(2, 2);
  // Counter and roll are equal, so the rise is the full 120. The vertical sway adds at most 3
  // either way, which the 3.5 covers.
  EXPECT_NEAR(parts[0]->localPosition().y, 70 + 120, 3.5f) << "the full flight height at the roll, with the sway";
  auto exit = machine->PlayExitAndReturnToIdleAsync();
  ASSERT_TRUE(world.StepUntil([&] { return exit.IsCompleted(); }, 100));
  EXPECT_EQ(machine->GetVisualState(), LimboMachine::VisualState::Idle);
  EXPECT_FLOAT_EQ(parts[0]->localPosition().y, 0);
  EXPECT_FLOAT_EQ(parts[2]->localPosition().y, -250);
  // The exit hides the ball on its way back, so this checks that it was shown again.
  EXPECT_TRUE(parts[0]->gameObject()->activeSelf());
}

TEST_F(LimboMachineTest, TheCounterCountsByTheClockAndStopsAtAnOvershotTarget) {
  auto* object = engine::GameObject::Create("Counter", root);
  object->AddComponent<engine::RectTransform>();
  auto* text = engine::GameObject::Create("Text", object)->AddComponent<engine::Text>();
  object->SetActive(false);
  auto* counter = object->AddComponent<LimboMultiplierController>();
  counter->multiplierText = text;
  object->SetActive(true);
  // No round has been prepared, so the active colour is still all zeros and the in-game colour has
  // to step in.
  counter->ResetColor();
  EXPECT_EQ(text->color, counter->inGameColor) << "before any round";
  std::vector<float> shown;
  // The counter lives on until TearDown, while the vector ends with this test; declared after it,
  // the subscription is released first.
  engine::Subscription sub = counter->OnMultiplierUpdated.Subscribe([&](float v) { shown.push_back(v); });
  counter->PrepareRound();
  // Linear from 0 to 4 over two seconds, so 500 ms show 1 and 1000 ms show 2. The last 1100 ms run
  // past the end, where the count stops at 4.
  counter->Evaluate(4, 4, 0, 2, 0, engine::AnimationCurve::Linear(0, 0, 1, 1), 0);
  world.StepFor(500);
  EXPECT_EQ(text->text, "x1");
  world.StepFor(500);
  EXPECT_EQ(text->text, "x2");
  world.StepFor(1100);
  EXPECT_EQ(text->text, "x4");
  EXPECT_FALSE(counter->IsCounting());
  for (float v : shown) EXPECT_FLOAT_EQ(v, LimboRound2(v)) << "two decimals at most";
  counter->ShowResultColor(true);
  EXPECT_EQ(text->color, counter->winColor);

  // A curve that overshoots to 1.1 at its middle stops at the target the first time it passes it.
  counter->Evaluate(3, 3, 0, 1, 0, engine::AnimationCurve({{0, 0}, {0.5f, 1.1f}, {1, 1}}), 0);
  // The curve's peak would be 3 * 1.1 = 3.3 at half a second, so the target is passed on the way
  // up and the count ends before its second is over.
  world.StepFor(1100);
  EXPECT_EQ(text->text, "x3");
  EXPECT_FALSE(counter->IsCounting());
}

}  // namespace
}  // namespace tovak::game
