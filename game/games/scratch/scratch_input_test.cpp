// The scratch card played through the engine's pointer input, as a finger (or the mouse, or an --input
// script) plays it: the press on the foil starts the paid round, the drags scratch it, and a card whose
// foil was scratched away finishes.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/input/input_script.h"
#include "engine/ui/input_script_player.h"
#include "game/games/scratch/scratch_menu_test_util.h"

namespace tovak::game {
namespace {

TEST(ScratchInputTest, AScriptedDragOverTheFoilPaysForTheRoundAndScratchesTheCardToItsEnd) {
  scratch_test::ScratchApp app;
  app.Start();
  if (::testing::Test::HasFatalFailure()) return;
  int spends = 0, played = 0;
  engine::Subscription spent = EventBus::Instance().Get<GemSpentEvent>().Subscribe([&](const GemSpentEvent&) { ++spends; });
  engine::Subscription completed = EventBus::Instance().Get<ScratchCardCompletedEvent>().Subscribe(
      [&](const ScratchCardCompletedEvent& e) { played += e.ProgressedAny; });
  TovakScratchCard* card = app.Card();
  ASSERT_NE(card, nullptr);
  const std::array<engine::Vector3, 4> foil = card->ScratchMask()->MyRect()->GetWorldCorners();
  // A zig-zag over the foil, rows 40 pixels apart, two frames a segment.
  std::string drag = "drag";
  bool leftToRight = true;
  const int x0 = static_cast<int>(foil[0].x) + 10, x1 = static_cast<int>(foil[2].x) - 10;
  for (int y = static_cast<int>(foil[2].y) - 15; y > static_cast<int>(foil[0].y) + 10; y -= 40) {
    drag += " " + std::to_string(leftToRight ? x0 : x1) + " " + std::to_string(y);
    drag += " " + std::to_string(leftToRight ? x1 : x0) + " " + std::to_string(y);
    leftToRight = !leftToRight;
  }
  const engine::InputScriptParse parsed = engine::InputScript::Parse(drag + " 2\nwait 0.5s\n");
  ASSERT_TRUE(parsed.script) << parsed.error;
  engine::InputScriptPlayer player(*parsed.script);
  player.Start();
  ASSERT_TRUE(app.run.StepUntil([&] { return player.IsFinished(); }, 600));
  EXPECT_EQ(spends, 1) << "the press paid for one round";
  EXPECT_GT(card->ScratchMask()->StampCount(), 50);
  ASSERT_TRUE(app.run.StepUntil([&] { return played == 1; }, 100)) << "the scratched card finished";
  EXPECT_EQ(spends, 1);
}

}  // namespace
}  // namespace tovak::game
