#pragma once
// Where sound goes. Headless there is none and audio sources only keep time and record; a window with a
// sound device installs an output that plays each voice. Main thread only.

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace tovak::engine {

struct VoiceSettings {
  float volume = 1;  // 0 to 1, mute already applied
  float pitch = 1;
  bool loop = false;
  float startTime = 0;  // seconds into the clip
};

class IAudioOutput {
 public:
  virtual ~IAudioOutput() = default;
  // `voice` is unique for the run; the clip stays alive while the voice plays.
  virtual void Start(uint64_t voice, const AudioClipPtr& clip, const VoiceSettings& settings) = 0;
  virtual void Change(uint64_t voice, const VoiceSettings& settings) = 0;
  virtual void Stop(uint64_t voice) = 0;
  virtual void Pause(uint64_t voice, bool paused) = 0;
};

class AudioOutput {
 public:
  // The output must outlive every audio source that plays while it is set; nullptr for none.
  static void Set(IAudioOutput* output);
  static IAudioOutput* Current();
  static uint64_t NextVoice();
};

}  // namespace tovak::engine
