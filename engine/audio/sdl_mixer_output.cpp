/*
 * Maps voice ids to SDL_mixer channels and plays clips on them. Start and Change both end in Play,
 * which gets its samples from ChunkAt (the loaded file, or a resampled copy for another pitch) and
 * its channel from FreeChannel. Nothing reports that a sound has ended: voices_ may still hold
 * voices that have finished, so the other calls go through Sounding, which asks the mixer. Chunks
 * stay cached until the destructor, because a channel reads a chunk's memory for as long as it
 * plays.
 */
#include "engine/audio/sdl_mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/debug.h"

namespace tovak::engine {
namespace {

constexpr int kFrequency = 22050;
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;
constexpr int kMinPitchKey = 5;    // a twentieth: slower than that is silence to a player
constexpr int kMaxPitchKey = 400;

int PitchKey(float pitch) {
  const float speed = std::isfinite(pitch) ? std::fabs(pitch) : 1.0f;
  return std::clamp(static_cast<int>(std::lround(speed * 100)), kMinPitchKey, kMaxPitchKey);
}

// Scales 0..1 to the mixer's 0..128, so 0.5 gives 64. Volumes above 1 stay at 128 and negative
// ones at 0.
int MixerVolume(float volume) {
  return std::clamp(static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

}  // namespace

std::unique_ptr<SdlMixerOutput> SdlMixerOutput::Open(const std::string& driver, std::string& error) {
  if (!driver.empty()) SDL_SetHint(SDL_HINT_AUDIODRIVER, driver.c_str());
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("SDL's audio did not start: ") + SDL_GetError();
    return nullptr;
  }
  // Any format the device has: SDL converts to it, so the mixer works in the one asked for.
  if (Mix_OpenAudioDevice(kFrequency, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    // Undoes the SDL_InitSubSystem above: no object exists yet whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerOutput> output(new SdlMixerOutput());
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // ChunkAt reads and writes samples as mono int16_t, so with any other mixer format resample_
  // stays false and clips play at their own speed.
  output->resample_ = Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS && channels == 1;
  // Sized by the count the mixer reports rather than the one asked for, so each index is a real
  // channel.
  output->channel_owner_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
  return output;
}

SdlMixerOutput::~SdlMixerOutput() {
  // Order matters: the channels stop before the chunks they read are freed, and the chunks are
  // freed before the mixer closes. For a resampled chunk Mix_FreeChunk releases only the header;
  // the samples belong to the vector beside it.
  Mix_HaltChannel(-1);
  for (auto& [key, resampled] : resampled_) Mix_FreeChunk(resampled.chunk);
  for (auto& [path, chunk] : loaded_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerOutput::Loaded(const std::string& path) {
  auto it = loaded_.find(path);
  if (it != loaded_.end()) return it->second;
  Mix_Chunk* chunk = path.empty() ? nullptr : Mix_LoadWAV(path.c_str());
  if (!chunk) Debug::LogWarning("audio: cannot play \"" + path + "\": " + (path.empty() ? "no file" : Mix_GetError()));
  // A failed load is stored as null too, so later plays of that path neither touch the disk nor
  // warn again.
  loaded_.emplace(path, chunk);
  return chunk;
}

// Returns the chunk for a clip at a pitch, or null when the file cannot be loaded. The cache owns
// the result.
Mix_Chunk* SdlMixerOutput::ChunkAt(const std::string& path, int pitchKey) {
  Mix_Chunk* base = Loaded(path);
  if (!base || pitchKey == 100 || !resample_) return base;
  auto it = resampled_.find({path, pitchKey});
  if (it != resampled_.end()) return it->second.chunk;
  // Linear interpolation: at pitch p the clip plays p times as fast, so it takes 1/p of the samples.
  const auto* source = reinterpret_cast<const int16_t*>(base->abuf);
  const size_t count = base->alen / sizeof(int16_t);
  const double step = pitchKey / 100.0;
  Resampled resampled;
  // With 22050 samples, key 200 gives step 2 and 11025 samples; key 50 gives step 0.5 and 44100.
  const auto length = static_cast<size_t>(static_cast<double>(count) / step);
  resampled.samples.resize(std::max<size_t>(length, 1));
  for (size_t i = 0; i < resampled.samples.size(); ++i) {
    const double at = static_cast<double>(i) * step;
    // Output i lies between source samples k and k + 1, weighted by t. At step 0.5, i = 3 falls at
    // 1.5: k = 1, t = 0.5, the mean of samples 1 and 2. Past the last sample the clip fades
    // towards 0.
    const size_t k = std::min(static_cast<size_t>(at), count - 1);
    const double t = at - static_cast<double>(k);
    const double next = k + 1 < count ? source[k + 1] : 0;
    resampled.samples[i] = static_cast<int16_t>(std::lround(source[k] * (1 - t) + next * t));
  }
  resampled.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(resampled.samples.data()),
                                      static_cast<Uint32>(resampled.samples.size() * sizeof(int16_t)));
  // Not cached, so the next play at this pitch tries again; this one is heard at the clip's own
  // speed.
  if (!resampled.chunk) return base;
  // The chunk points into the vector's buffer. Moving the vector keeps that buffer, where a copy
  // would leave the chunk pointing at freed memory.
  return resampled_.emplace(std::make_pair(path, pitchKey), std::move(resampled)).first->second.chunk;
}

// The lowest idle channel, or -1 when none can be had. Paused channels count as playing, so they
// are not taken. When all are busy the count doubles, 16 to 32 to 64, and the first new channel is
// returned.
int SdlMixerOutput::FreeChannel() {
  // A channel the mixer does not play stays free until this thread starts it.
  for (size_t channel = 0; channel < channel_owner_.size(); ++channel)
    if (!Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
  if (channel_owner_.size() >= kMostChannels) return -1;
  const size_t first = channel_owner_.size();
  channel_owner_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(first * 2))), 0);
  return channel_owner_.size() > first ? static_cast<int>(first) : -1;
}

// Starts the voice on state.channel, or on a free channel when that is negative. The maps change
// only once the mixer has accepted the sound.
bool SdlMixerOutput::Play(uint64_t voice, Voice state, float volume) {
  Mix_Chunk* chunk = ChunkAt(state.path, state.pitchKey);
  if (!chunk) return false;
  if (state.channel < 0) state.channel = FreeChannel();
  if (state.channel < 0) return false;  // every channel sounds: this voice is not heard
  // Set before the sound starts, so that its first samples are not mixed at the volume the
  // channel's last voice left.
  Mix_Volume(state.channel, MixerVolume(volume));
  if (Mix_PlayChannel(state.channel, chunk, state.loop ? -1 : 0) < 0) return false;
  uint64_t& owner = channel_owner_[static_cast<size_t>(state.channel)];
  // Forgets the finished voice that had this channel, which keeps voices_ from growing with each
  // sound. A voice restarted on its own channel keeps its entry.
  if (owner != voice) voices_.erase(owner);
  owner = voice;
  voices_[voice] = std::move(state);
  return true;
}

void SdlMixerOutput::Start(uint64_t voice, const AudioClipPtr& clip, const VoiceSettings& settings) {
  if (!clip) return;
  Play(voice, {-1, clip->path, PitchKey(settings.pitch), settings.loop}, settings.volume);
}

// The voice's state while its channel still plays it, else null. The pointer leads into voices_,
// so it must not be used after Play or an erase.
const SdlMixerOutput::Voice* SdlMixerOutput::Sounding(uint64_t voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || channel_owner_[static_cast<size_t>(it->second.channel)] != voice) return nullptr;
  return Mix_Playing(it->second.channel) ? &it->second : nullptr;
}

void SdlMixerOutput::Change(uint64_t voice, const VoiceSettings& settings) {
  const Voice* state = Sounding(voice);
  if (!state) return;
  const int pitchKey = PitchKey(settings.pitch);
  if (pitchKey == state->pitchKey && settings.loop == state->loop) {
    Mix_Volume(state->channel, MixerVolume(settings.volume));
    return;
  }
  // Copied because Play writes to voices_. The copy keeps its channel number, so the voice
  // restarts where it was instead of looking for a free channel.
  Voice changed = *state;
  changed.pitchKey = pitchKey;
  changed.loop = settings.loop;
  Mix_HaltChannel(changed.channel);
  Play(voice, std::move(changed), settings.volume);
}

void SdlMixerOutput::Stop(uint64_t voice) {
  // A voice that has ended halts nothing, since its channel may already play another one.
  if (const Voice* state = Sounding(voice)) Mix_HaltChannel(state->channel);
  voices_.erase(voice);
}

void SdlMixerOutput::Pause(uint64_t voice, bool paused) {
  const Voice* state = Sounding(voice);
  if (!state) return;
  if (paused) Mix_Pause(state->channel);
  else Mix_Resume(state->channel);
}

bool SdlMixerOutput::IsSounding(uint64_t voice) const { return Sounding(voice) != nullptr; }

int SdlMixerOutput::SoundingCount() const { return Mix_Playing(-1); }

int SdlMixerOutput::ChannelVolume(uint64_t voice) const {
  const Voice* state = Sounding(voice);
  // A volume of -1 asks the mixer for the current value without changing it.
  return state ? Mix_Volume(state->channel, -1) : -1;
}

uint32_t SdlMixerOutput::PlayedSamples(uint64_t voice) const {
  const Voice* state = Sounding(voice);
  if (!state) return 0;
  const Mix_Chunk* chunk = Mix_GetChunk(state->channel);
  return chunk ? chunk->alen / sizeof(int16_t) : 0;
}

}  // namespace tovak::engine
