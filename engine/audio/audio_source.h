#pragma once
// A place sound plays from: one assigned clip (Play, looped or not) and any number of one-shots over it.
// Playback keeps time on the engine's unscaled clock at the source's pitch, so a clip that is not looped
// ends by itself after its length; isPlaying() also counts one-shots still sounding. Every request is
// recorded for tests to read (the latest kRecordedRequests of them, so a source that plays all day keeps
// a bounded record), and passed to the AudioOutput when one is set. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"

namespace tovak::engine {

struct AudioRequest {
  enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause };
  Kind kind = Kind::Play;
  std::string_view clip;  // the clip's name ("" for none), the text of `heldClip`
  float volume = 1;  // for a one-shot, the source's volume times its scale
  float pitch = 1;
  bool loop = false;
  double at = 0;  // unscaled engine seconds
  AudioClipPtr heldClip;  // keeps `clip` alive: a record copies no name, so recording allocates nothing
};

class AudioSource : public Behaviour {
 public:
  static constexpr size_t kRecordedRequests = 1024;

  // Plays the assigned clip when the source is enabled, as a layout asks.
  bool playOnAwake = true;

  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr clip) { clip_ = std::move(clip); }
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to [0, 1]
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);    // applies to what plays now
  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool mute() const { return mute_; }
  void SetMute(bool mute);

  // Starts the assigned clip from its start (from time(), when paused). Nothing without a clip.
  void Play();
  // Plays `clip` once over whatever plays, at volume x volumeScale; the assigned clip is left alone.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1);
  // Stops the assigned clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();

  bool isPlaying() const;
  // Seconds into the assigned clip (within one loop).
  float time() const;
  void SetTime(float seconds);

  const std::vector<AudioRequest>& requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct OneShot {
    uint64_t voice;
    double endsAt;
  };

  double Now() const;
  double Position() const;  // seconds into the clip, unwrapped
  void Mark();              // notes the position now, before the pitch or the state changes
  bool MainPlaying() const;
  void Record(AudioRequest::Kind kind, const AudioClipPtr& clip, float volume);
  void PruneOneShots() const;
  void ChangeVoices();
  float OutputVolume(float scale = 1) const { return mute_ ? 0 : volume_ * scale; }

  AudioClipPtr clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playing_ = false;  // the assigned clip was started and not stopped
  bool paused_ = false;
  double position_at_mark_ = 0;
  double mark_time_ = 0;
  uint64_t voice_ = 0;
  mutable std::vector<OneShot> one_shots_;
  std::vector<AudioRequest> requests_;
};

}  // namespace tovak::engine
