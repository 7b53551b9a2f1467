/*
 * Plays sounds and haptics for named feedbacks, or for clips and presets given directly. A named
 * Feed looks up its entry in the feedbacks list and sends it by type to the audio and haptic
 * helpers, which check the player's settings before they play. Audio runs on a growing set of
 * reused sources, which the loop check, the stop methods and the settings handler share. While
 * enabled, the component also follows changes of the sound setting, starting the background music
 * or stopping playback.
 */
#include "game/shell/widgets/feedback_manager.h"

#include <array>
#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/async/errors.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/text/format.h"

namespace tovak::game {
namespace {

constexpr float kPitchTolerance = 0.0001f;

// FeedbackName indexes this table by the enum's numeric value, so the order here has to follow
// that of the enum.
constexpr std::array<const char*, 18> kFeedbackNames = {
    "ButtonClickLight", "ButtonClickSoft", "ButtonClickRigid", "PegCollision", "BonusReveal", "BonusIdle",
    "BonusVanish",      "BonusCollect",    "ShepardAccelerate", "BackgroundMusic", "Tooltip", "BombExplosion",
    "GemReveal",        "Shuffle",         "BallKick",         "BallCatch",       "Success", "Fail"};

bool HasAudio(FeedbackType type) {
  return type == FeedbackType::Audio || type == FeedbackType::AudioAndHapticPreset ||
         type == FeedbackType::AudioAndHapticClip;
}

bool HasHaptics(FeedbackType type) {
  return type == FeedbackType::HapticPreset || type == FeedbackType::HapticClip ||
         type == FeedbackType::AudioAndHapticPreset || type == FeedbackType::AudioAndHapticClip;
}

// Two separate clip objects with the same name count as one clip. An unset assigned clip matches
// nothing; clip itself must not be null, which the callers check first.
bool SameClip(const engine::AudioClipPtr& assigned, const engine::AudioClipPtr& clip) {
  return assigned && (assigned == clip || assigned->name == clip->name);
}

// Puts the source's pitch back to 1 once the clip, played at another pitch, has had its length of game
// time; the source may meanwhile play something else, which then gets pitch 1 too.
engine::Task<void> ResetPitchAfter(engine::Ref<engine::AudioSource> source, float seconds,
                                   engine::CancellationToken token) {
  try {
    // Rounded up to whole milliseconds so the wait is not shorter than the clip: 0.2504 s becomes
    // 251 ms.
    auto wait = engine::Delay(static_cast<int>(std::ceil(seconds * 1000)), engine::DelayType::DeltaTime, token);
    co_await wait;
  } catch (const engine::OperationCanceled&) {
    co_return;
  }
  // The source may have been destroyed during the wait, hence the Ref and this check.
  if (source) source->SetPitch(1);
}

}  // namespace

// A value outside the table comes back as its number, 18 as "18". A negative one turns into a huge
// index and so takes the same way out.
std::string FeedbackName(Feedback feedback) {
  const auto index = static_cast<size_t>(feedback);
  if (index < kFeedbackNames.size()) return kFeedbackNames[index];
  return std::to_string(static_cast<int32_t>(feedback));
}

IFeedbackProvider& FeedbackManager::Provider() { return *ServiceManager::Get<IFeedbackProvider>(); }

// Sound counts as on while there is no account to ask.
bool FeedbackManager::SoundEnabled() const {
  const AccountViewModel* account = Account();
  return account ? account->Sound() : true;
}

bool FeedbackManager::VibrationEnabled() const {
  const AccountViewModel* account = Account();
  return account ? account->Vibration() : true;
}

// ---- lifecycle

void FeedbackManager::Awake() {
  TovakBehaviour::Awake();
  ServiceManager::Register<IFeedbackProvider>(this);
}

// Subscribed only while enabled, so a setting changed while the component is disabled neither
// starts the music nor stops playback.
void FeedbackManager::OnEnable() {
  settings_subscription_ = Subscribe<PlayerDataUpdateRequestEvent>(&FeedbackManager::OnPlayerDataUpdateRequest);
}

void FeedbackManager::OnDisable() { settings_subscription_.Reset(); }

void FeedbackManager::OnDestroy() {
  IFeedbackProvider* registered = nullptr;
  // Only its own registration is removed; if another provider has taken the place since, that one
  // stays.
  if (ServiceManager::TryGet(registered) && registered == this) ServiceManager::Unregister<IFeedbackProvider>();
}

void FeedbackManager::OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& request) {
  if (!request.ContainsKeys({PlayerDataKeys::SoundSetting})) return;
  // The account, the request's primary subscriber, has stored the new value already.
  if (SoundEnabled()) {
    // Harmless when the music is already playing, because PlayAudio ignores a loop request for a
    // clip that is looping.
    FeedBackgroundMusic();
  } else {
    StopAll();
  }
}

// ---- feeding

const CompositeFeedback* FeedbackManager::Find(Feedback feedback) const {
  // With duplicate entries for one feedback, the first in the list wins.
  for (const CompositeFeedback& entry : feedbacks)
    if (entry.feedback == feedback) return &entry;
  return nullptr;
}

IFeedbackProvider& FeedbackManager::Feed(Feedback feedback, float pitch, float volume, bool loop) {
  const CompositeFeedback* entry = Find(feedback);
  if (!entry) return *this;
  // Zero or a negative volume means the entry's own volume, so a caller cannot mute a feedback by
  // passing 0.
  if (volume <= 0) volume = entry->volume;
  switch (entry->type) {
    case FeedbackType::Audio: PlayAudio(entry->audio, pitch, volume, loop); break;
    case FeedbackType::HapticPreset: PlayHapticPreset(entry->preset); break;
    case FeedbackType::HapticClip: PlayHapticClip(entry->hapticClip); break;
    case FeedbackType::AudioAndHapticPreset:
      PlayAudio(entry->audio, pitch, volume, loop);
      PlayHapticPreset(entry->preset);
      break;
    case FeedbackType::AudioAndHapticClip:
      PlayAudio(entry->audio, pitch, volume, loop);
      PlayHapticClip(entry->hapticClip);
      break;
    default:
      engine::Debug::LogWarning(Format("Unknown feedback type: {0}", {static_cast<int32_t>(entry->type)}));
      break;
  }
  return *this;
}

IFeedbackProvider& FeedbackManager::Feed(const engine::AudioClipPtr& clip, float pitch, float volume, bool loop) {
  PlayAudio(clip, pitch, volume, loop);
  return *this;
}

IFeedbackProvider& FeedbackManager::Feed(engine::HapticPreset preset) {
  PlayHapticPreset(preset);
  return *this;
}

// The volume of -1 makes Feed fall back to the entry's own.
IFeedbackProvider& FeedbackManager::FeedBackgroundMusic() { return Feed(Feedback::BackgroundMusic, 1, -1, true); }

void FeedbackManager::PlayAudio(const engine::AudioClipPtr& clip, float pitch, float volume, bool loop) {
  if (!SoundEnabled()) return;
  if (!clip) {
    engine::Debug::LogWarning("Attempted to play a null audio clip");
    return;
  }
  // A clip already looping is left running with its present pitch and volume. One-shots skip this
  // test, so the same sound may overlap itself.
  if (loop && IsLooping(clip)) return;
  engine::AudioSource* source = TakeSource();
  source->SetPitch(pitch);
  source->SetVolume(volume);
  source->SetLoop(loop);
  if (loop) {
    source->SetClip(clip);
    source->Play();
  } else {
    // The source's volume is already the asked one; the assigned clip stays as it was.
    source->PlayOneShot(clip);
  }
  // Sources are reused, so a changed pitch is put back later: 1.05 starts the reset, 1.00005 is
  // within the tolerance and does not. The destroy token ends the wait along with the component.
  if (std::fabs(pitch - 1) > kPitchTolerance) ResetPitchAfter(source, clip->length, DestroyToken()).ForgetOwnedBy(OwnedTasks());
}

void FeedbackManager::PlayHapticPreset(engine::HapticPreset preset) const {
  if (VibrationEnabled()) engine::Haptics::PlayPreset(preset);
}

void FeedbackManager::PlayHapticClip(const engine::HapticClipPtr& clip) const {
  if (!VibrationEnabled()) return;
  if (!clip) {
    engine::Debug::LogWarning("Attempted to play a null haptic clip");
    return;
  }
  engine::Haptics::PlayClip(clip);
}

bool FeedbackManager::IsLooping(const engine::AudioClipPtr& clip) const {
  for (const engine::Ref<engine::AudioSource>& source : audio_sources_)
    if (source && source->loop() && source->isPlaying() && SameClip(source->clip(), clip)) return true;
  return false;
}

// Hands out the first idle source and adds a new one only when none is free, so the list grows to
// the largest number needed at once. The caller sets pitch, volume and loop afresh, since a reused
// source still has its earlier values.
engine::AudioSource* FeedbackManager::TakeSource() {
  for (const engine::Ref<engine::AudioSource>& source : audio_sources_)
    if (source && !source->isPlaying()) return source.get();
  engine::GameObject* container = audioSourceContainer ? audioSourceContainer.get() : gameObject();
  auto* source = container->AddComponent<engine::AudioSource>();
  source->playOnAwake = false;
  audio_sources_.emplace_back(source);
  return source;
}

// ---- stopping

IFeedbackProvider& FeedbackManager::Stop(Feedback feedback) {
  // An unknown feedback is logged here, whereas Feed passes over it silently.
  const CompositeFeedback* entry = Find(feedback);
  if (!entry) {
    engine::Debug::LogWarning("No feedback found to stop for " + FeedbackName(feedback));
    return *this;
  }
  if (HasAudio(entry->type) && entry->audio) StopClip(entry->audio);
  // This stop names no clip or preset, so it is not limited to the haptics this entry started.
  if (HasHaptics(entry->type)) engine::Haptics::Stop();
  return *this;
}

IFeedbackProvider& FeedbackManager::Stop(const engine::AudioClipPtr& clip) {
  StopClip(clip);
  return *this;
}

void FeedbackManager::StopClip(const engine::AudioClipPtr& clip) {
  if (!clip) return;
  for (const engine::Ref<engine::AudioSource>& source : audio_sources_) {
    if (!source || !source->isPlaying() || !SameClip(source->clip(), clip)) continue;
    source->Stop();
    // Cleared because a one-shot leaves the assigned clip alone: with the old clip still set, a
    // later one-shot on this source would be taken for it and cut off by the next StopClip.
    source->SetClip(nullptr);
  }
}

IFeedbackProvider& FeedbackManager::StopAll() {
  for (const engine::Ref<engine::AudioSource>& source : audio_sources_) {
    if (!source || !source->isPlaying()) continue;
    source->Stop();
    source->SetClip(nullptr);
  }
  engine::Haptics::Stop();
  return *this;
}

}  // namespace tovak::game
