// The tower-block machine on the real board and the manual clock: a drop's states and its ending, the
// tower completed without an Idle report, a failed drop and the second chance, the warnings of a wrong
// state, the praise points and progress label, the block manager's rest positions, the camera's follow
// and shake, the multiplier scroll, and a reset that makes the machine ready only when it is done.
#include "game/games/towerblock/tower_block_machine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/games/towerblock/tower_block_board.h"

namespace tovak::game {
namespace {

using GameState = TowerBlockMachine::GameState;

// The fixture builds the real board under a 1080 by 1920 root and lets the tests move time by
// hand, one step being a sixtieth of a second. Setup brings the machine to rest and empties the
// state list, Drop plays one drop to its end, and the states reported in between collect in order
// for the tests to compare.
class TowerBlockMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Bootstrapper::Initialize();
    engine::GameObject* root = world.Create("Root");
    root->AddComponent<engine::RectTransform>()->SetSizeDelta({1080, 1920});
    board = BuildTowerBlockBoard(root, {0, 0}, {1080, 1300});
    machine = board.machine;
    report = machine->OnStateChanged.Subscribe([this](GameState s) { states.push_back(s); });
    world.Step();
  }

  void Setup(std::vector<float> multipliers) {
    machine->Setup(70, std::move(multipliers));
    // At 60 steps a second, 200 steps give the reset about 3.3 seconds. A failed ASSERT leaves
    // only this helper, so the calling test still runs on.
    ASSERT_TRUE(world.StepUntil([&] { return machine->IsReadyToUse(); }, 200));
    // Clearing last lets a test's expected list begin with its own first transition.
    states.clear();
  }
  // One drop from Idle, stepped until the machine rests again.
  void Drop(bool lands) {
    // The wait only asks that the machine is out of BlockDropping, so a refused drop passes it
    // too; a test must check the height or the states to know that the block was taken.
    machine->DropBlock(lands);
    ASSERT_TRUE(world.StepUntil([&] { return machine->CurrentState() != GameState::BlockDropping; }, 300));
  }

  engine::testing::LogCapture log;
  engine::testing::World world{1000.0 / 60};
  TowerBlockBoard board;
  TowerBlockMachine* machine = nullptr;
  std::vector<GameState> states;
  // Members are destroyed in reverse order, so this subscription, declared last, ends before the
  // state list it writes to and before the world.
  engine::Subscription report;
};

TEST_F(TowerBlockMachineTest, ATowerOfThreeIsWonByItsThirdBlockWithoutAnIdleReport) {
  Setup({1.2f, 1.5f, 2});
  EXPECT_EQ(machine->CurrentMultiplier(), 0) << "nothing landed: a collect pays nothing";
  machine->Play();
  Drop(true);
  EXPECT_EQ(machine->TowerHeight(), 1);
  EXPECT_EQ(machine->CurrentMultiplier(), 1.2f);
  Drop(true);
  Drop(true);
  // The third landing goes from BlockDropping straight to Won. An Idle in between would reopen the
  // menu's drop and collect buttons for a tower that is already complete.
  EXPECT_EQ(states, (std::vector<GameState>{GameState::Idle, GameState::BlockDropping, GameState::Idle, GameState::BlockDropping,
                                            GameState::Idle, GameState::BlockDropping, GameState::Won}));
  // Height h pays the entry at index h - 1: 1.2 after one landing, 2 after three.
  EXPECT_EQ(machine->CurrentMultiplier(), 2.0f);
  EXPECT_EQ(machine->progressText->text, "3/<color=#03FF69>3</color>");
}

TEST_F(TowerBlockMachineTest, AFailedDropIsLostAndTheSecondChanceKeepsTheHeight) {
  Setup({1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f});
  machine->Play();
  // Four of six levels leave room above the tower, so neither the continued round nor the fifth
  // landing can win it.
  for (int i = 0; i < 4; ++i) Drop(true);
  states.clear();
  Drop(false);
  EXPECT_EQ(states, (std::vector<GameState>{GameState::BlockDropping, GameState::Lost}));
  world.StepFor(600);  // the failed block finishes its tumble
  EXPECT_EQ(machine->TowerHeight(), 4) << "the failed block does not count";
  machine->ContinueGame();
  EXPECT_EQ(machine->CurrentState(), GameState::Idle);
  EXPECT_EQ(machine->TowerHeight(), 4);
  EXPECT_EQ(machine->CurrentMultiplier(), 1.4f);
  machine->ContinueGame();  // only from Lost
  EXPECT_EQ(states.back(), GameState::Idle);
  Drop(true);
  EXPECT_EQ(machine->TowerHeight(), 5);
}

TEST_F(TowerBlockMachineTest, AWrongStateIsWarnedAndChangesNothing) {
  Setup({1.2f, 1.5f, 2});
  machine->DropBlock(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TowerMineMachine: Cannot drop block from state ReadyToPlay"));
  machine->Play();
  machine->DropBlock(true);
  machine->DropBlock(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TowerMineMachine: Cannot drop block from state BlockDropping"));
  machine->Play();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TowerRushMachine: Cannot start game from state BlockDropping"));
  // Of the five calls only one Play and one DropBlock were accepted; a refused call reports no
  // state.
  EXPECT_EQ(states, (std::vector<GameState>{GameState::Idle, GameState::BlockDropping}));
}

TEST_F(TowerBlockMachineTest, PraiseShowsAtThePerfectPointsAndTheLabelCountsTheLevels) {
  Setup(std::vector<float>(10, 1.5f));
  // The expected heights for 10, 20 and 12 levels agree with 35, 55 and 85 percent of the level
  // count rounded down: 12 levels give 4.2, 6.6 and 10.2, hence 4, 6 and 10.
  EXPECT_EQ(machine->PerfectPoints(), (std::vector<int32_t>{3, 5, 8}));
  EXPECT_EQ(machine->progressText->text, "0/<color=#03FF69>10</color>");
  // Whether the praise text played during one drop.
  auto praised = [&] {
    bool played = false;
    machine->DropBlock(true);
    // The animation is sampled after every step and the result latched, because it may start or
    // stop anywhere within the drop. The cap of 120 steps, two seconds, ends the loop if the drop
    // never does.
    for (int i = 0; i < 120 && machine->CurrentState() == GameState::BlockDropping; ++i) {
      world.Step();
      played = played || machine->perfectTextAnim->IsPlaying();
    }
    return played;
  };
  machine->Play();
  EXPECT_FALSE(praised());
  EXPECT_FALSE(praised());
  EXPECT_TRUE(praised()) << "SUPER_WIN at height 3";
  EXPECT_EQ(machine->perfectTextAnim->text->text, "SUPER WIN!") << "the localised SUPER_WIN";
  EXPECT_EQ(machine->progressText->text, "3/<color=#03FF69>10</color>");
  // Let the praise from height 3 run out first; still playing, it would count as praise for the
  // fourth drop.
  world.StepFor(1000);
  EXPECT_FALSE(praised()) << "none at height 4";
  machine->Setup(70, std::vector<float>(20, 1.5f));
  EXPECT_EQ(machine->PerfectPoints(), (std::vector<int32_t>{7, 11, 17}));
  machine->Setup(70, std::vector<float>(12, 1.5f));
  EXPECT_EQ(machine->PerfectPoints(), (std::vector<int32_t>{4, 6, 10}));
}

TEST_F(TowerBlockMachineTest, BlocksRestOnTheTowerWithinAThirdOfAWidthOfItsAxis) {
  Setup({1.2f, 1.5f, 2, 3});
  BlockManager* blocks = machine->blockManager.get();
  const float axis = blocks->TowerAxisX();
  // Adding half the height to the anchored position gives the top edge because the block's pivot
  // is taken to be its centre; a resting block's position is therefore half a block above that
  // edge.
  const float foundationTop = blocks->FoundationBlock()->anchoredPosition().y + blocks->FoundationBlock()->rect().height / 2;
  EXPECT_FLOAT_EQ(blocks->GetNextDropPosition(axis).y, foundationTop + kTowerBlockSize.y / 2);
  EXPECT_FLOAT_EQ(blocks->GetNextDropPosition(axis + 2 * kTowerBlockSize.x).x, axis + kTowerBlockSize.x / 3);
  EXPECT_FLOAT_EQ(blocks->GetNextDropPosition(axis).x, axis);
  EXPECT_EQ(blocks->CurrentBlock()->gameObject()->name(), "Block_0");
  machine->Play();
  Drop(true);
  // One full block for the landed one plus half of the next gives 1.5 block heights above the
  // foundation.
  EXPECT_FLOAT_EQ(blocks->GetNextDropPosition().y, foundationTop + 1.5f * kTowerBlockSize.y) << "the next block rests on the first";
  EXPECT_EQ(blocks->CurrentBlock()->gameObject()->name(), "Block_1");
}

TEST_F(TowerBlockMachineTest, TheCameraFollowsTheTowerAndEveryLandingShakesIt) {
  Setup({1.2f, 1.5f, 2, 3});
  TowerCameraManager* camera = machine->cameraManager.get();
  engine::RectTransform* tower = camera->layers[2].root.get();
  engine::RectTransform* far = camera->layers[0].root.get();
  const engine::Vector2 towerStart = tower->anchoredPosition(), farStart = far->anchoredPosition();
  int completions = 0;
  // Subscribing after Setup keeps the completion of its reset out of the count.
  engine::Subscription done = camera->OnCameraAnimationComplete.Subscribe([&] { ++completions; });
  machine->Play();
  Drop(true);
  world.StepFor(500);
  // Layers move down as the tower grows: one block height at factor 1, a fifth of it at factor
  // 0.2.
  EXPECT_NEAR(tower->anchoredPosition().y, towerStart.y - kTowerBlockSize.y, 0.01) << "a factor 1 layer moves with the tower";
  EXPECT_NEAR(far->anchoredPosition().y, farStart.y - 0.2f * kTowerBlockSize.y, 0.01) << "the far sky moves less";
  EXPECT_EQ(completions, 1) << "one completion for all layers";
  machine->FinishGame();
  machine->ResetMachine();
  ASSERT_TRUE(world.StepUntil([&] { return machine->IsReadyToUse(); }, 200));
  EXPECT_NEAR(tower->anchoredPosition().y, towerStart.y, 0.01) << "a reset returns the layers";
}

TEST_F(TowerBlockMachineTest, EachLandingAddsOneOrTwoCloudsAndAResetClearsThem) {
  Setup({1.2f, 1.5f, 2, 3});
  CloudSpawner* clouds = board.clouds;
  EXPECT_EQ(clouds->ActiveCount(), 0);
  machine->Play();
  Drop(true);
  const int32_t afterOne = clouds->ActiveCount();
  // The number of clouds per landing varies, so the test accepts a range and keeps the actual
  // count to compare after the failed drop.
  EXPECT_GE(afterOne, 1);
  EXPECT_LE(afterOne, 2);
  Drop(false);
  world.StepFor(600);
  EXPECT_EQ(clouds->ActiveCount(), afterOne) << "a failed drop adds none";
  machine->ResetMachine();
  EXPECT_EQ(clouds->ActiveCount(), 0);
}

TEST_F(TowerBlockMachineTest, TheScrollShowsTheNextValueThenGlidesItIntoTheCurrentSlot) {
  Setup({1.2f, 1.5f, 2});
  MultiplierScroll* scroll = machine->multiplierScroll.get();
  EXPECT_FALSE(scroll->currentMultiplier->IsShown());
  ASSERT_TRUE(scroll->nextMultiplier->IsShown());
  EXPECT_EQ(scroll->nextMultiplier->Text()->text, "X1.2");
  machine->Play();
  Drop(true);
  world.StepFor(500);
  EXPECT_EQ(scroll->currentMultiplier->Text()->text, "X1.2");
  EXPECT_TRUE(scroll->currentMultiplier->IsShown());
  EXPECT_EQ(scroll->nextMultiplier->Text()->text, "X1.5");
  Drop(true);
  Drop(true);
  world.StepFor(500);
  EXPECT_EQ(scroll->currentMultiplier->Text()->text, "X2");
  EXPECT_FALSE(scroll->nextMultiplier->IsShown()) << "no level beyond the last";
  // Two decimals at most, rounded, with trailing zeros dropped: 1.256 gives X1.26 and 2 gives X2.
  EXPECT_EQ(MultiplierItem::TextOf(1.256f), "X1.26");

  // A reset while a landing's texts still glide shows the reset state at once.
  scroll->LoadMultipliers({1.2f, 1.5f, 2});
  scroll->NextMultiplier();
  world.Step(3);
  scroll->LoadMultipliers({1.2f, 1.5f, 2});
  EXPECT_FALSE(scroll->currentMultiplier->IsShown());
  EXPECT_EQ(scroll->nextMultiplier->Text()->text, "X1.2");
  world.StepFor(500);
  EXPECT_FALSE(scroll->currentMultiplier->IsShown()) << "no stopped animation shows its slot afterwards";
  EXPECT_TRUE(scroll->nextMultiplier->IsShown());
}

// A board or risk change sets the machine up again while it rests in ReadyToPlay: until the reset's
// camera animation is done the machine is not ready and a start is refused, and the completion of a
// reset that a newer one replaced changes nothing.
TEST_F(TowerBlockMachineTest, TheMachineIsReadyOnlyWhenTheNewestResetIsDone) {
  Setup({1.2f, 1.5f, 2});
  int resets = 0;
  engine::Subscription completed = machine->OnResetCompleted.Subscribe([&] { ++resets; });
  machine->Setup(90, {1.3f, 1.6f});
  EXPECT_EQ(machine->CurrentState(), GameState::ReadyToPlay);
  EXPECT_FALSE(machine->IsReadyToUse());
  machine->Play();
  EXPECT_EQ(machine->CurrentState(), GameState::ReadyToPlay) << "no round starts during the reset";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TowerRushMachine: Cannot start game from state ReadyToPlay"));
  world.StepFor(200);
  machine->Setup(110, {1.4f, 1.8f});
  // The first reset began at 0 ms and the second at 200 ms. At 500 ms the second has run for only
  // 300 ms and is not done; at 700 ms it has had 500 ms and is the only one to report.
  world.StepFor(300);
  EXPECT_FALSE(machine->IsReadyToUse()) << "the first reset's end is stale";
  EXPECT_EQ(resets, 0);
  world.StepFor(200);
  EXPECT_TRUE(machine->IsReadyToUse());
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(states.empty()) << "resting in ReadyToPlay raises no state change";
  machine->Play();
  EXPECT_EQ(machine->CurrentState(), GameState::Idle);
  world.StepFor(1000);
  EXPECT_EQ(machine->CurrentState(), GameState::Idle) << "nothing forces a running round back";
}

}  // namespace
}  // namespace tovak::game
