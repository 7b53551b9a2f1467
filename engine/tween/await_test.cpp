/*
 * Checks how a task obtained from a tween ends: successfully when the tween completes or is
 * killed, canceled when its token fires, and not at all when the engine goes away first. Each test
 * advances a world by hand and reads the task's state between frames.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include "engine/async/cancellation.h"
#include "engine/core/behaviour.h"
#include "engine/tween/tween_test_util.h"

namespace tovak::engine {
namespace {

using testing::TweenWorld;

TEST(AwaitTest, EndsWhenTheTweenCompletesOrIsKilled) {
  TweenWorld w;
  Tween completing = w.ValueTo(1, 0.25f);
  Tween killed = w.ValueTo(1, 1);
  Task<void> a = completing.Await();
  Task<void> b = killed.Await();
  w.world.Step();
  EXPECT_FALSE(a.IsCompleted());
  killed.Kill();
  // Read without another step: the kill itself must finish the task, not the next frame's pass.
  EXPECT_TRUE(b.IsCompletedSuccessfully());
  w.world.Step();
  EXPECT_TRUE(a.IsCompletedSuccessfully());
  EXPECT_TRUE(completing.Await().IsCompletedSuccessfully());  // already ended
  EXPECT_TRUE(Tween().Await().IsCompletedSuccessfully());
}

TEST(AwaitTest, ACancelledTokenKillsTheTweenAndEndsTheTaskCanceled) {
  TweenWorld w;
  CancellationTokenSource source;
  bool completed = false;
  Tween t = w.ValueTo(1, 1).OnComplete([&] { completed = true; });
  Task<void> task = t.Await(source.Token());
  w.world.Step();
  source.Cancel();
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(t.IsActive());
  // Ten frames outlast the one-second tween, so a tween that had survived the cancellation would
  // have completed by now.
  w.world.Step(10);
  EXPECT_FALSE(completed);

  CancellationTokenSource early;
  early.Cancel();
  Tween u = w.ValueTo(1, 1);
  // A token canceled beforehand must kill the tween within the Await call, with no frame run.
  EXPECT_TRUE(u.Await(early.Token()).IsCanceled());
  EXPECT_FALSE(u.IsActive());
}

struct Fill : Behaviour {
  float amount = 0;
  Task<void> FillTo(float value) {
    Tween t = tween::To([this] { return amount; }, [this](float v) { amount = v; }, value, 1).SetLink(gameObject());
    auto done = t.Await(DestroyToken());
    co_await done;
  }
};

TEST(AwaitTest, ATweenTiedToAComponentEndsCanceledWhenTheComponentGoesFirst) {
  TweenWorld w;
  auto* fill = w.world.Create("Fill")->AddComponent<Fill>();
  Task<void> filling = fill->FillTo(0.25f);
  w.world.Step(2);
  Object::Destroy(fill->gameObject());
  w.world.Step();
  // A plain kill ends an awaiter successfully, so this tells the destroy token's cancellation
  // apart from a kill through the link.
  EXPECT_TRUE(filling.IsCanceled());
}

TEST(AwaitTest, AnAwaiterOfATweenLeftRunningWhenTheEngineStopsIsLetGo) {
  // Declared outside the block so that the task outlives the world and can still be read.
  Task<void> waiting;
  {
    TweenWorld w;
    waiting = w.ValueTo(1, 1).SetLoops(-1).Await();
    w.world.Step();
  }
  EXPECT_FALSE(waiting.IsCompleted());  // the coroutines awaiting it are destroyed, nothing leaks
}

}  // namespace
}  // namespace tovak::engine
