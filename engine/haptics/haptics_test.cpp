/*
 * Checks the haptics record and its timing against a simulated world. Requests live in static
 * state, so each test relies on its new World, and with it a new engine run, to begin with an
 * empty record.
 */
#include "engine/haptics/haptics.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

TEST(HapticsTest, RecordsEachRequestAndVibratesForItsLength) {
  testing::World world{10};
  Haptics::PlayPreset(HapticPreset::SoftImpact);
  EXPECT_TRUE(Haptics::IsPlaying());
  world.Step(3);
  // The preset lasts 20 ms and three frames of 10 ms have passed.
  EXPECT_FALSE(Haptics::IsPlaying());
  Haptics::PlayClip(std::make_shared<HapticClip>(HapticClip{"Rumble", 1}));
  Haptics::PlayClip(nullptr);
  world.Step();
  // The clip's 1 s is still running; the null clip after it was recorded but did not end it.
  EXPECT_TRUE(Haptics::IsPlaying());
  Haptics::Stop();
  EXPECT_FALSE(Haptics::IsPlaying());
  const auto& requests = Haptics::Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].kind, HapticRequest::Kind::Preset);
  EXPECT_EQ(requests[0].preset, HapticPreset::SoftImpact);
  EXPECT_EQ(requests[1].clip, "Rumble");
  EXPECT_EQ(requests[2].clip, "");
  EXPECT_EQ(requests[3].kind, HapticRequest::Kind::Stop);
}

TEST(HapticsTest, KeepsTheLatestRequestsOfARunThatVibratesOnAndOn) {
  testing::World world;
  for (size_t i = 0; i < Haptics::kRecordedRequests * 3; ++i)
    Haptics::PlayPreset(i % 2 ? HapticPreset::HeavyImpact : HapticPreset::LightImpact);
  // The 3072 presets leave the record at its full 1024, so this request trims it to 512 and makes
  // 513.
  Haptics::Stop();
  const auto& requests = Haptics::Requests();
  EXPECT_LE(requests.size(), Haptics::kRecordedRequests);
  EXPECT_GE(requests.size(), Haptics::kRecordedRequests / 2);
  EXPECT_EQ(requests.back().kind, HapticRequest::Kind::Stop);
  EXPECT_EQ(requests[requests.size() - 2].preset, HapticPreset::HeavyImpact);  // the last preset asked
}

TEST(HapticsTest, ANewRunStartsAFreshRecord) {
  {
    testing::World world;
    Haptics::PlayPreset(HapticPreset::Success);
  }
  testing::World world;
  // The first access in the new run is what clears the record.
  EXPECT_TRUE(Haptics::Requests().empty());
  EXPECT_FALSE(Haptics::IsPlaying());
}

}  // namespace
}  // namespace tovak::engine
