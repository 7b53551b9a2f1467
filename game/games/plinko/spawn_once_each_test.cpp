// A play's chips made as one-chip requests in one task (SpawnOnceEachAsync) against the same requests made
// one SpawnAsync each: over seeded plays, cancellations, new set-ups and waits of other coroutines around
// them, the same chips drop in the same order with the same arguments, every coroutine resumes in the same
// order in the same frame, and the same completions come in the same places.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/async/cancellation.h"
#include "engine/testing/log_capture.h"
#include "game/games/plinko/chip_spawners.h"
#include "game/games/plinko/plinko_board_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

enum class Drops { OneTaskEach, OneTaskPerPlay };

using Trace = std::vector<std::string>;

// Waits `delayMs` of game time, notes its resumption and what the spawner says then, and runs `then`.
engine::Task<void> Probe(Trace* trace, DeterministicChipSpawner* spawner, std::string name, int delayMs,
                         std::function<void()> then) {
  auto wait = engine::DelayInPlace(delayMs);
  co_await wait;
  trace->push_back(name + " resumed, running " + std::to_string(spawner->IsRunning()));
  if (then) then();
}

class Scenario {
 public:
  Scenario(uint32_t seed, Drops drops) : actions_(seed), draws_(seed * 7919u + 1), drops_(drops) {}

  Trace Run(int frames) {
    completed_ = spawner()->OnGameComplete.Subscribe([this] { trace_.push_back("complete"); });
    for (int frame = 0; frame < frames; ++frame) {
      trace_.push_back("frame " + std::to_string(frame));
      Act();
      world_.Step();
      NoteBoard();
    }
    world_.StepFor(6000);  // every chip leaves; the last reports come
    NoteBoard();
    return trace_;
  }

 private:
  DeterministicChipSpawner* spawner() { return board_.chipSpawner; }
  int Roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(actions_); }

  void Act() {
    // Most frames only step: the board empties now and then, and the finished requests report.
    const int what = Roll(60);
    if (what < 6) {
      Play();
    } else if (what < 9) {
      // The play starts inside the frame, from a coroutine the scheduler resumes, between other waits.
      Keep(Probe(&trace_, spawner(), "before", 0, {}));
      Keep(Probe(&trace_, spawner(), "playing", 0, [this] { Play(); }));
      Keep(Probe(&trace_, spawner(), "after", 0, {}));
    } else if (what < 11 && play_) {
      trace_.push_back("cancel");
      play_->Cancel();
    } else if (what == 11 && play_) {
      // Cancelled in the frame, between the resumptions of the requests' waits and others.
      Keep(Probe(&trace_, spawner(), "cancelling", Roll(2) * 40, [this] {
        if (play_) play_->Cancel();
      }));
    } else if (what == 12) {
      trace_.push_back("setup");
      Keep(spawner()->Setup(kPlinkoStartPegCount, 22, 60));
    }
    if (Roll(3) == 0) Keep(Probe(&trace_, spawner(), "late", Roll(4) * 20, {}));
  }

  // As the machine does: the previous play's token cancelled, a new one for this play's requests.
  void Play() {
    if (play_ && Roll(2) == 0) play_->Cancel();
    play_.emplace();
    const int count = Roll(9);
    const float delay = std::vector<float>{0, 0, 0.04f, 0.1f}[static_cast<size_t>(Roll(4))];
    trace_.push_back("play " + std::to_string(count) + " delay " + std::to_string(delay));
    Keep(Probe(&trace_, spawner(), "waiting before", 0, {}));
    auto next = [this, delay] { return NextArgs(delay); };
    if (drops_ == Drops::OneTaskEach) {
      for (int i = 0; i < count; ++i) {
        std::optional<DeterministicChipArgs> args = next();
        if (!args) continue;
        spawner()->SpawnAsync(std::move(*args), play_->Token()).ForgetOwnedBy(spawner()->OwnedTasks());
      }
    } else {
      spawner()
          ->SpawnOnceEachAsync(count, next, DeterministicChipSpawner::DelayMsOf(delay), play_->Token())
          .ForgetOwnedBy(spawner()->OwnedTasks());
    }
    Keep(Probe(&trace_, spawner(), "waiting after", 0, {}));
  }

  // A chip into a slot, one that leaves after a short path, or none (the draw had no path).
  std::optional<DeterministicChipArgs> NextArgs(float delay) {
    const int kind = std::uniform_int_distribution<int>(0, 5)(draws_);
    trace_.push_back("draw " + std::to_string(kind) + ", running " + std::to_string(spawner()->IsRunning()));
    if (kind == 0) return std::nullopt;
    std::vector<engine::Vector2> points;
    if (kind < 3) {
      const int slot = std::uniform_int_distribution<int>(0, 8)(draws_);
      points = StraightPath({0, 0}, SlotCentreInChipLayer(slot, 9, 8) + engine::Vector2{0, -40}, 12);
    } else {
      const float x = static_cast<float>(std::uniform_int_distribution<int>(-100, 100)(draws_));
      points = std::vector<engine::Vector2>(static_cast<size_t>(kind * 7), {x, 0});
    }
    DeterministicChipArgs args(1, delay, static_cast<float>(40 + kind), std::move(points));
    args.Bet = kind * 10;
    return args;
  }

  void NoteBoard() {
    std::string line = "running " + std::to_string(spawner()->IsRunning()) + ", chips";
    for (DeterministicPlinkoChip* chip : spawner()->ChipPool()->GetActiveObjects()) {
      const engine::Vector2 at = chip->MyRect()->anchoredPosition();
      char text[160];
      std::snprintf(text, sizeof text, " %s@(%.2f,%.2f) r%.0f bet %lld gates %zu", chip->name().c_str(), at.x, at.y,
                    chip->LatestArgs().Radius, static_cast<long long>(chip->Bet()), chip->passedGateIds.size());
      line += text;
    }
    trace_.push_back(line);
  }

  void Keep(engine::Task<void> task) { tasks_.push_back(std::move(task)); }

  std::mt19937 actions_, draws_;
  Drops drops_;
  engine::testing::World world_{kStepMs};
  PlinkoBoard<DeterministicChipSpawner> board_ = MakePlayBoard(world_, 8, SlotModels(std::vector<float>(9, 1)));
  std::optional<engine::CancellationTokenSource> play_;
  Trace trace_;
  engine::Subscription completed_;
  std::vector<engine::Task<void>> tasks_;
};

Trace Play(uint32_t seed, Drops drops) {
  BindBus();
  engine::testing::LogCapture logs;
  Trace trace = Scenario(seed, drops).Run(300);
  for (const engine::testing::LogLine& line : logs.Lines()) trace.push_back("log " + line.text);
  return trace;
}

TEST(SpawnOnceEachTest, OneTaskPerPlayDropsResumesAndCompletesAsOneTaskPerChip) {
  size_t completions = 0, cancels = 0;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    const Trace each = Play(seed, Drops::OneTaskEach);
    const Trace perPlay = Play(seed, Drops::OneTaskPerPlay);
    for (const std::string& line : each) {
      completions += line == "complete" ? 1 : 0;
      cancels += line == "cancel" || line.starts_with("cancelling") ? 1 : 0;
    }
    ASSERT_EQ(each.size(), perPlay.size()) << "seed " << seed;
    for (size_t i = 0; i < each.size(); ++i) ASSERT_EQ(each[i], perPlay[i]) << "seed " << seed << ", line " << i;
  }
  // The seeds reach what is compared.
  EXPECT_GT(completions, 50u);
  EXPECT_GT(cancels, 20u);
}

TEST(SpawnOnceEachTest, AFailingDrawEndsThePlaysRequestsThereAndThoseMadeStillReport) {
  BindBus();
  engine::testing::LogCapture logs;
  engine::testing::World world{kStepMs};
  PlinkoBoard<DeterministicChipSpawner> board = MakePlayBoard(world, 8, SlotModels(std::vector<float>(9, 1)));
  DeterministicChipSpawner* spawner = board.chipSpawner;
  int completions = 0;
  engine::Subscription completed = spawner->OnGameComplete.Subscribe([&] { ++completions; });
  int draws = 0;
  auto next = [&draws]() -> std::optional<DeterministicChipArgs> {
    if (++draws == 3) throw std::runtime_error("no draw");
    return DeterministicChipArgs(1, 0, 44, std::vector<engine::Vector2>(5, {0, 0}));
  };
  auto play = spawner->SpawnOnceEachAsync(6, next, 0, {});
  EXPECT_EQ(draws, 3);
  EXPECT_EQ(spawner->ChipPool()->GetActiveObjects().size(), 2u);
  ASSERT_EQ(logs.Lines().size(), 1u);
  EXPECT_NE(logs.Lines()[0].text.find("no draw"), std::string::npos);
  ASSERT_TRUE(world.StepUntil([&] { return completions > 0; }, 100));
  world.Step(3);
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(play.IsCompleted());
  EXPECT_FALSE(spawner->IsRunning());
}

}  // namespace
}  // namespace tovak::game
