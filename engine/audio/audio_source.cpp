/*
 * Works out playback from the clock instead of advancing it each frame: the position is the one
 * noted at the last mark plus the time since, scaled by pitch. Setters that change the rate
 * therefore mark first. Requests are recorded, then change the source's own state, and reach the
 * output only if one is installed, so timing is the same without sound. One-shots keep no
 * position, just the time they end.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_output.h"
#include "engine/core/time.h"

namespace tovak::engine {

double AudioSource::Now() const { return Time::unscaledTimeAsDouble(); }

double AudioSource::Position() const {
  if (!playing_ || paused_) return position_at_mark_;
  // Marked at 2 s into the clip when the clock read 10, with pitch 1.5: at clock 12 this gives 2 +
  // 2 * 1.5 = 5.
  return position_at_mark_ + (Now() - mark_time_) * pitch_;
}

void AudioSource::Mark() {
  // Must come before the new mark time, because Position() still measures from the old one.
  position_at_mark_ = Position();
  mark_time_ = Now();
}

bool AudioSource::MainPlaying() const {
  if (!playing_ || paused_ || !clip_) return false;
  // playing_ stays true after a clip runs out, so the length decides whether it still sounds.
  return loop_ || Position() < clip_->length;
}

void AudioSource::PruneOneShots() const {
  if (paused_) return;  // their ends move on when unpaused
  const double now = Now();
  std::erase_if(one_shots_, [now](const OneShot& shot) { return shot.endsAt <= now; });
}

bool AudioSource::isPlaying() const {
  if (MainPlaying()) return true;
  if (paused_) return false;
  PruneOneShots();
  return !one_shots_.empty();
}

float AudioSource::time() const {
  // A zero length would make the fmod below return NaN.
  if (!clip_ || clip_->length <= 0) return 0;
  const double position = Position();
  if (loop_) return static_cast<float>(std::fmod(position, clip_->length));
  return static_cast<float>(std::min<double>(position, clip_->length));
}

void AudioSource::SetTime(float seconds) {
  position_at_mark_ = std::max(0.0f, seconds);
  mark_time_ = Now();
}

void AudioSource::Record(AudioRequest::Kind kind, const AudioClipPtr& clip, float volume) {
  // The older half goes at once, so the record costs nothing most of the time; it takes its whole size
  // with the first request, rather than growing through the first thousand.
  if (requests_.capacity() < kRecordedRequests) requests_.reserve(kRecordedRequests);
  // At 1024 entries the oldest 512 go, and the new one makes 513.
  if (requests_.size() >= kRecordedRequests)
    requests_.erase(requests_.begin(), requests_.begin() + static_cast<std::ptrdiff_t>(kRecordedRequests / 2));
  requests_.push_back({kind, clip ? std::string_view(clip->name) : std::string_view(), volume, pitch_, loop_, Now(), clip});
}

void AudioSource::ChangeVoices() {
  IAudioOutput* output = AudioOutput::Current();
  if (!output) return;
  if (voice_ && MainPlaying()) output->Change(voice_, {OutputVolume(), pitch_, loop_, time()});
}

void AudioSource::SetVolume(float volume) {
  // clamp would let NaN through, since its comparisons are all false.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  ChangeVoices();
}

void AudioSource::SetPitch(float pitch) {
  // Without this the new pitch would apply to time already played: 4 s at pitch 1 would jump to 8
  // on a change to 2.
  Mark();
  pitch_ = std::isnan(pitch) ? 1.0f : pitch;
  ChangeVoices();
}

void AudioSource::SetLoop(bool loop) {
  Mark();
  loop_ = loop;
  ChangeVoices();
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ChangeVoices();
}

void AudioSource::Play() {
  Record(AudioRequest::Kind::Play, clip_, OutputVolume());
  if (!clip_) return;
  IAudioOutput* output = AudioOutput::Current();
  if (output && voice_) output->Stop(voice_);
  // Read before the flags below are overwritten. When resuming, the position noted by Pause is
  // kept.
  const bool resume = playing_ && paused_;
  playing_ = true;
  paused_ = false;
  if (!resume) position_at_mark_ = 0;
  mark_time_ = Now();
  voice_ = AudioOutput::NextVoice();
  if (output) output->Start(voice_, clip_, {OutputVolume(), pitch_, loop_, time()});
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  Record(AudioRequest::Kind::PlayOneShot, clip, OutputVolume(volumeScale));
  if (!clip) return;
  PruneOneShots();
  // The length needs a positive speed: pitch 2 and -2 both end a 1 s clip after 0.5 s, and pitch 0
  // avoids a division by zero.
  const double speed = std::fabs(pitch_) > 0 ? std::fabs(pitch_) : 1e-6;
  const uint64_t voice = AudioOutput::NextVoice();
  one_shots_.push_back({voice, Now() + clip->length / speed});
  if (IAudioOutput* output = AudioOutput::Current()) output->Start(voice, clip, {OutputVolume(volumeScale), pitch_, false, 0});
}

void AudioSource::Stop() {
  Record(AudioRequest::Kind::Stop, clip_, OutputVolume());
  if (IAudioOutput* output = AudioOutput::Current()) {
    if (voice_) output->Stop(voice_);
    for (const OneShot& shot : one_shots_) output->Stop(shot.voice);
  }
  playing_ = false;
  paused_ = false;
  position_at_mark_ = 0;
  voice_ = 0;
  one_shots_.clear();
}

void AudioSource::Pause() {
  // A second pause would move mark_time_, from which UnPause measures how long the pause lasted.
  if (paused_) return;
  Record(AudioRequest::Kind::Pause, clip_, OutputVolume());
  // Has to precede the flag, as Position() stops counting once paused_ is set.
  Mark();
  paused_ = true;
  if (IAudioOutput* output = AudioOutput::Current()) {
    if (voice_) output->Pause(voice_, true);
    for (const OneShot& shot : one_shots_) output->Pause(shot.voice, true);
  }
}

void AudioSource::UnPause() {
  if (!paused_) return;
  Record(AudioRequest::Kind::UnPause, clip_, OutputVolume());
  const double pausedFor = Now() - mark_time_;
  for (OneShot& shot : one_shots_) shot.endsAt += pausedFor;
  paused_ = false;
  mark_time_ = Now();
  if (IAudioOutput* output = AudioOutput::Current()) {
    if (voice_) output->Pause(voice_, false);
    for (const OneShot& shot : one_shots_) output->Pause(shot.voice, false);
  }
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  // Skips sources with nothing started, so disabling them leaves no Stop in the record.
  if (playing_ || !one_shots_.empty()) Stop();
}

}  // namespace tovak::engine
