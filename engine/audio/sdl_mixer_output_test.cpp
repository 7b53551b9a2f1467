/*
 * Plays real WAV files through an AudioSource into the mixer and checks the outcome by the mixer's
 * own channel counts, volumes and chunk lengths. MixerWorld writes the clips to a temporary
 * directory and installs the output that the source's calls reach. The numbers expected follow
 * from the 22050 Hz mixer rate and its volume range of 0 to 128.
 */
#include "engine/audio/sdl_mixer_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/wav_file.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

namespace fs = std::filesystem;

// SDL's dummy audio driver mixes without a sound card, so these run anywhere.
struct MixerWorld {
  // The process id keeps test processes that run at the same time out of each other's files.
  fs::path dir = fs::temp_directory_path() / ("tovak_mixer_" + std::to_string(::getpid()));
  std::unique_ptr<SdlMixerOutput> output;
  testing::World world{250};
  AudioSource* source = world.Create("Speaker")->AddComponent<AudioSource>();

  MixerWorld() {
    fs::create_directories(dir);
    std::string error;
    output = SdlMixerOutput::Open("dummy", error);
    EXPECT_TRUE(output) << error;
    if (output) AudioOutput::Set(output.get());
  }
  ~MixerWorld() {
    // Uninstalled before it is destroyed: the world and its source outlive this body, and must not
    // reach a deleted output while they are torn down.
    AudioOutput::Set(nullptr);
    output.reset();
    fs::remove_all(dir);
  }

  // A clip of `seconds` of a quiet tone, written as a file of the game's format.
  AudioClipPtr Clip(const std::string& name, float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * 22050), 0.25f);
    const fs::path file = dir / (name + ".wav");
    EXPECT_TRUE(WriteMonoWav(file, samples, 22050));
    return std::make_shared<AudioClip>(AudioClip{name, seconds, file.string()});
  }
};

TEST(SdlMixerOutputTest, MixesSeveralVoicesAtTheirVolumePitchAndLoop) {
  MixerWorld w;
  ASSERT_TRUE(w.output);
  AudioClipPtr music = w.Clip("music", 2);
  AudioClipPtr click = w.Clip("click", 1);
  w.source->SetClip(music);
  w.source->SetLoop(true);
  w.source->SetVolume(0.5f);
  w.source->Play();
  // The id before a fresh one is that of the voice the source has just started.
  const uint64_t musicVoice = AudioOutput::NextVoice() - 1;
  w.source->SetPitch(2);  // restarts the music at the new pitch, half as many samples
  w.source->PlayOneShot(click, 0.5f);
  const uint64_t clickVoice = AudioOutput::NextVoice() - 1;
  EXPECT_EQ(w.output->SoundingCount(), 2);
  EXPECT_EQ(w.output->ChannelVolume(musicVoice), 64);
  EXPECT_EQ(w.output->ChannelVolume(clickVoice), 32);  // the source's volume times the scale
  // Two seconds are 44100 samples, halved by pitch 2. The click's 22050 become 11025, as a
  // one-shot takes the source's pitch too.
  EXPECT_EQ(w.output->PlayedSamples(musicVoice), 22050u);
  EXPECT_EQ(w.output->PlayedSamples(clickVoice), 11025u);
  w.source->SetMute(true);
  // 0 and not -1: a muted voice keeps its channel and goes on playing.
  EXPECT_EQ(w.output->ChannelVolume(musicVoice), 0);
  w.source->Stop();
  EXPECT_FALSE(w.output->IsSounding(musicVoice));
  EXPECT_FALSE(w.output->IsSounding(clickVoice));
  EXPECT_EQ(w.output->SoundingCount(), 0);
}

TEST(SdlMixerOutputTest, MakesChannelsForManySoundsAtOnceAndSkipsAnUnreadableFile) {
  MixerWorld w;
  ASSERT_TRUE(w.output);
  AudioClipPtr tick = w.Clip("tick", 1);
  // Forty sounds need two doublings, 16 to 32 to 64, and stay under the limit of 64 channels.
  for (int i = 0; i < 40; ++i) w.source->PlayOneShot(tick);
  EXPECT_EQ(w.output->SoundingCount(), 40);
  testing::LogCapture log;
  auto missing = std::make_shared<AudioClip>(AudioClip{"missing", 1, (w.dir / "missing.wav").string()});
  w.source->PlayOneShot(missing);
  w.source->PlayOneShot(missing);
  EXPECT_EQ(w.output->SoundingCount(), 40);
  int warnings = 0;
  for (const std::string& line : log.Texts(LogLevel::Warning)) warnings += line.starts_with("audio: cannot play") ? 1 : 0;
  // Two plays give one warning, because the failed load is remembered.
  EXPECT_EQ(warnings, 1);
  w.source->Pause();
  EXPECT_EQ(w.output->SoundingCount(), 40);  // paused channels keep their sound
  w.source->Stop();
  EXPECT_EQ(w.output->SoundingCount(), 0);
}

}  // namespace
}  // namespace tovak::engine
