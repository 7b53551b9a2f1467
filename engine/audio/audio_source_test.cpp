/*
 * Drives a single source by stepping a test world a quarter second at a time, then looks at its
 * state, its recorded requests or the calls reaching a fake output. Lengths and pitches are chosen
 * so that ends and loop points fall on whole steps, which makes exact expectations possible.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/time.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

AudioClipPtr Clip(std::string name, float length) { return std::make_shared<AudioClip>(AudioClip{std::move(name), length, {}}); }

// Logs calls as text in order of arrival. Voice numbers are left out, so the log shows how many
// voices were addressed but not which.
struct RecordingOutput final : IAudioOutput {
  std::vector<std::string> calls;
  void Start(uint64_t, const AudioClipPtr& clip, const VoiceSettings& s) override {
    calls.push_back("start " + clip->name + (s.loop ? " looped" : "") + " at " + std::to_string(s.volume));
  }
  void Change(uint64_t, const VoiceSettings& s) override { calls.push_back("pitch " + std::to_string(s.pitch)); }
  void Stop(uint64_t) override { calls.push_back("stop"); }
  void Pause(uint64_t, bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
};

struct AudioWorld {
  // Must stay above `source`, whose initializer uses it; members are initialized in declaration
  // order.
  testing::World world{250};
  AudioSource* source = world.Create("Speaker")->AddComponent<AudioSource>();
};

TEST(AudioSourceTest, AOneShotSoundsForItsLengthAtThePitchAndLeavesTheClipAlone) {
  AudioWorld w;
  AudioClipPtr music = Clip("Music", 10);
  w.source->SetClip(music);
  w.source->SetPitch(2);
  w.source->PlayOneShot(Clip("Click", 1), 0.5f);
  EXPECT_TRUE(w.source->isPlaying());
  w.world.Step();  // 0.25 s of unscaled time: half the click at pitch 2
  Time::SetTimeScale(0);  // audio keeps real time
  EXPECT_TRUE(w.source->isPlaying());
  // The second 0.25 s completes the half second that a 1 s click lasts at pitch 2, although scaled
  // time now stands still.
  w.world.Step();
  EXPECT_FALSE(w.source->isPlaying());
  EXPECT_EQ(w.source->clip(), music);
  ASSERT_EQ(w.source->requests().size(), 1u);
  EXPECT_EQ(w.source->requests()[0].kind, AudioRequest::Kind::PlayOneShot);
  EXPECT_EQ(w.source->requests()[0].clip, "Click");
  EXPECT_FLOAT_EQ(w.source->requests()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(w.source->requests()[0].pitch, 2.0f);
}

TEST(AudioSourceTest, TheAssignedClipEndsByItselfUnlessLoopedAndStopsWithEverything) {
  AudioWorld w;
  w.source->SetClip(Clip("Tick", 0.5f));
  w.source->Play();
  w.world.Step();
  EXPECT_FLOAT_EQ(w.source->time(), 0.25f);
  w.world.Step();
  // At exactly 0.5 s the clip counts as over, because the position must be below the length.
  EXPECT_FALSE(w.source->isPlaying());
  w.source->SetLoop(true);
  // The clip ran out without being paused, so this starts again from 0.
  w.source->Play();
  w.source->PlayOneShot(Clip("Click", 5));
  w.world.Step(3);
  EXPECT_TRUE(w.source->isPlaying());
  EXPECT_FLOAT_EQ(w.source->time(), 0.25f);  // 0.75 s into a 0.5 s loop
  w.source->Pause();
  w.world.Step(4);
  EXPECT_FALSE(w.source->isPlaying());
  w.source->UnPause();
  EXPECT_FLOAT_EQ(w.source->time(), 0.25f);
  w.source->Stop();
  EXPECT_FALSE(w.source->isPlaying());
}

TEST(AudioSourceTest, AnInstalledOutputHearsEveryVoice) {
  AudioWorld w;
  RecordingOutput output;
  AudioOutput::Set(&output);
  w.source->SetClip(Clip("Music", 30));
  // Neither this nor the volume is logged: there is no voice yet, and the values arrive with the
  // start call instead.
  w.source->SetLoop(true);
  w.source->SetVolume(0.5f);
  w.source->Play();
  w.source->PlayOneShot(Clip("Click", 1));
  w.source->SetPitch(0.5f);
  w.source->Pause();
  w.source->UnPause();
  w.source->Stop();
  // The pointer is only borrowed, and `output` is destroyed before the world, so it is taken out
  // first.
  AudioOutput::Set(nullptr);
  // Pause, resume and stop appear twice, once for the music and once for the click.
  EXPECT_EQ(output.calls, (std::vector<std::string>{"start Music looped at 0.500000", "start Click at 0.500000",
                                                    "pitch 0.500000", "pause", "pause", "resume", "resume", "stop",
                                                    "stop"}));
}

TEST(AudioSourceTest, KeepsTheLatestRequestsOfASourceThatPlaysOnAndOn) {
  AudioWorld w;
  AudioClipPtr tick = Clip("Tick", 0.01f);
  for (size_t i = 0; i < AudioSource::kRecordedRequests * 3; ++i) w.source->PlayOneShot(tick, i % 2 ? 1.0f : 0.5f);
  w.source->Stop();
  EXPECT_LE(w.source->requests().size(), AudioSource::kRecordedRequests);
  // After 3072 one-shots the record is exactly full at 1024, so the Stop drops 512 and leaves 513.
  EXPECT_GE(w.source->requests().size(), AudioSource::kRecordedRequests / 2);
  EXPECT_EQ(w.source->requests().back().kind, AudioRequest::Kind::Stop);
  // The entry just before the Stop. The last index, 3071, is odd, hence the scale of 1.
  EXPECT_FLOAT_EQ(w.source->requests()[w.source->requests().size() - 2].volume, 1.0f);  // the last one-shot
}

TEST(AudioSourceTest, PlaysOnEnableWhenAskedAndStopsWhenDisabled) {
  testing::World world;
  GameObject* go = world.Create("Speaker");
  // Kept inactive while the clip is assigned, since being enabled without a clip would start
  // nothing.
  go->SetActive(false);
  auto* source = go->AddComponent<AudioSource>();
  source->SetClip(Clip("Loop", 1));
  source->SetLoop(true);
  go->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace tovak::engine
