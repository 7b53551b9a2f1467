#pragma once
// FeedbackManager: the one place sounds and haptics are played from. Screens, games and widgets call
// FeedbackManager::Provider() with a configured id, a clip of their own or a haptic preset; the service
// obeys the player's sound ("ss") and vibration ("vs") settings, plays the background music and keeps a
// pool of audio sources that grows to the most sounds ever played at once and never shrinks.
//
// A looping clip that already loops on one of the pool's sources is left playing rather than started a
// second time, so asking for the music again (a main screen shown anew, sound switched on) keeps one copy.
//
// The scene makes one; it registers itself as the IFeedbackProvider when created and unregisters when
// destroyed. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/haptics/haptics.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/services.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

// How one configured feedback plays.
enum class FeedbackType : int32_t {
  Audio = 0,
  HapticPreset = 1,
  HapticClip = 2,
  AudioAndHapticPreset = 3,
  AudioAndHapticClip = 4,
};

// One configured feedback, set by the scene.
struct CompositeFeedback {
  game::Feedback feedback = game::Feedback::ButtonClickLight;
  FeedbackType type = FeedbackType::Audio;
  engine::AudioClipPtr audio;  // may be empty
  engine::HapticPreset preset = engine::HapticPreset::SoftImpact;
  engine::HapticClipPtr hapticClip;  // may be empty
  float volume = 1;  // used when a caller passes none
};

// The member's name ("BackgroundMusic"), or the number of a value outside the set.
std::string FeedbackName(Feedback feedback);

class FeedbackManager final : public TovakBehaviour, public IFeedbackProvider {
 public:
  // ---- scene data
  // Carries the pool's audio sources; the service's own object when unset.
  engine::Ref<engine::GameObject> audioSourceContainer;
  // The first entry with an id answers for it.
  std::vector<CompositeFeedback> feedbacks;

  // The registered provider; std::runtime_error "Service of type ... not resolved." without one.
  static IFeedbackProvider& Provider();

  // The player's settings; true when never set (or while no account is loaded).
  bool SoundEnabled() const;
  bool VibrationEnabled() const;

  // The pool's sources in the order they were made.
  const std::vector<engine::Ref<engine::AudioSource>>& AudioSources() const { return audio_sources_; }

  // Each returns this provider, so calls chain.
  IFeedbackProvider& Feed(Feedback feedback, float pitch = 1, float volume = -1, bool loop = false) override;
  IFeedbackProvider& Feed(const engine::AudioClipPtr& clip, float pitch = 1, float volume = 1, bool loop = false) override;
  IFeedbackProvider& Feed(engine::HapticPreset preset) override;
  IFeedbackProvider& FeedBackgroundMusic() override;
  // An id with nothing configured logs "No feedback found to stop for <id>".
  IFeedbackProvider& Stop(Feedback feedback) override;
  IFeedbackProvider& Stop(const engine::AudioClipPtr& clip) override;
  IFeedbackProvider& StopAll() override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const CompositeFeedback* Find(Feedback feedback) const;
  void PlayAudio(const engine::AudioClipPtr& clip, float pitch, float volume, bool loop);
  void PlayHapticPreset(engine::HapticPreset preset) const;
  void PlayHapticClip(const engine::HapticClipPtr& clip) const;
  void StopClip(const engine::AudioClipPtr& clip);
  bool IsLooping(const engine::AudioClipPtr& clip) const;
  // The first source that plays nothing, else a new one.
  engine::AudioSource* TakeSource();
  void OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& request);

  std::vector<engine::Ref<engine::AudioSource>> audio_sources_;
  engine::Subscription settings_subscription_;
};

}  // namespace tovak::game
