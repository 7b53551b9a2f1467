#pragma once
// The sound of the window: plays every voice the audio sources start through SDL_mixer, each on a mixer
// channel of its own (more channels are made while many sounds play at once), at the voice's volume,
// pitch and loop. Clips are read from their `path` once and kept; each pitch a clip is played at is
// resampled once and kept too, rounded to a hundredth. A voice starts at its clip's start; a change of
// pitch or loop restarts it. A clip whose file cannot be read is skipped with one warning.
//
// Only the app's window installs one (AudioOutput::Set); headless and in tests the sources only record.
// Main thread only; destroy it before SDL is shut down.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio/audio_output.h"

struct Mix_Chunk;

namespace tovak::engine {

class SdlMixerOutput final : public IAudioOutput {
 public:
  // Starts SDL's audio and opens the sound device. `driver` picks SDL's audio driver ("dummy" in tests);
  // empty leaves the choice to SDL and $SDL_AUDIODRIVER. Null, with the reason in `error`, when there is
  // no device.
  static std::unique_ptr<SdlMixerOutput> Open(const std::string& driver, std::string& error);
  ~SdlMixerOutput() override;
  SdlMixerOutput(const SdlMixerOutput&) = delete;
  SdlMixerOutput& operator=(const SdlMixerOutput&) = delete;

  void Start(uint64_t voice, const AudioClipPtr& clip, const VoiceSettings& settings) override;
  void Change(uint64_t voice, const VoiceSettings& settings) override;
  void Stop(uint64_t voice) override;
  void Pause(uint64_t voice, bool paused) override;

  // What the mixer does now, for tests.
  bool IsSounding(uint64_t voice) const;
  int SoundingCount() const;
  // The mixer's volume of the voice's channel, 0 to 128; -1 for a voice that is not sounding.
  int ChannelVolume(uint64_t voice) const;
  // Samples of the chunk the voice plays (the clip resampled to its pitch); 0 when not sounding.
  uint32_t PlayedSamples(uint64_t voice) const;

 private:
  struct Voice {
    int channel = -1;
    std::string path;
    int pitchKey = 100;
    bool loop = false;
  };
  struct Resampled {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> samples;  // the chunk's data
  };

  SdlMixerOutput() = default;
  Mix_Chunk* Loaded(const std::string& path);
  Mix_Chunk* ChunkAt(const std::string& path, int pitchKey);
  int FreeChannel();
  bool Play(uint64_t voice, Voice state, float volume);
  const Voice* Sounding(uint64_t voice) const;

  bool resample_ = false;  // the mixer's format is mono 16-bit, which the resampling writes
  std::unordered_map<std::string, Mix_Chunk*> loaded_;  // null: the file could not be read
  std::map<std::pair<std::string, int>, Resampled> resampled_;
  std::unordered_map<uint64_t, Voice> voices_;
  std::vector<uint64_t> channel_owner_;  // the voice each channel last started
};

}  // namespace tovak::engine
