/*
 * Drives particle systems through a stepped test world and checks their time, state and counters,
 * both through direct calls and through activation.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

TEST(ParticleSystemTest, PlaysStopsAndEndsAfterItsDurationUnlessLooping) {
  testing::World world{250};
  GameObject* shine = world.Create("Shine");
  shine->SetActive(false);
  auto* effect = shine->AddComponent<ParticleSystem>();
  // Set while the object is inactive, so the settings are in place before OnEnable reads
  // playOnAwake.
  effect->playOnAwake = false;
  effect->loop = false;
  effect->duration = 1;
  auto* sparks = world.Create("Sparks", shine)->AddComponent<ParticleSystem>();
  sparks->playOnAwake = false;
  shine->SetActive(true);
  EXPECT_FALSE(effect->isPlaying());
  effect->Play();
  EXPECT_TRUE(sparks->isPlaying());
  world.Step(2);
  EXPECT_FLOAT_EQ(effect->time(), 0.5f);
  effect->Pause(false);
  Time::SetTimeScale(0.5f);
  // The clock moves on during the pause, so the end time checked below holds only if resuming
  // leaves that stretch out.
  world.Step(2);
  EXPECT_TRUE(effect->isPaused());
  effect->Play(false);
  world.Step(4);  // 0.5 s more at half speed
  EXPECT_FALSE(effect->isPlaying());
  // Still running because Pause(false) and Play(false) left the child alone, and it loops by
  // default.
  EXPECT_TRUE(sparks->isPlaying());
  effect->Stop();
  EXPECT_TRUE(sparks->isStopped());
  EXPECT_EQ(effect->playCount(), 2);
  EXPECT_EQ(sparks->stopCount(), 1);
}

TEST(ParticleSystemTest, PlaysWhenEnabledWhenAsked) {
  testing::World world;
  auto* effect = world.Create("Confetti")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(effect->isPlaying());
  effect->gameObject()->SetActive(false);
  EXPECT_FALSE(effect->isPlaying());
}

}  // namespace
}  // namespace tovak::engine
