/*
 * Turns sound names into shared clips and builds the shipped feedback entries from a fixed table.
 * ShippedFeedbacks walks the table and asks LoadSound for each row's clip; LoadSound finds the
 * file, reads its length and keeps the clip for later calls. Rows that name the same sound
 * therefore share one clip.
 */
#include "game/shell/widgets/sound_library.h"

#include <map>
#include <string>

#include "engine/audio/wav_file.h"
#include "engine/core/debug.h"
#include "engine/resources/resources.h"

namespace tovak::game {
namespace {

using engine::HapticPreset;

// One row of the shipped table. vibrates picks the entry's type: audio with a haptic preset, or
// audio alone.
struct ShippedFeedback {
  Feedback feedback;
  std::string_view sound;
  float volume;
  HapticPreset preset;
  bool vibrates;  // the looping sounds only keep their preset on record
};

// Entries come out in row order, which the header promises to be the order of the ids, so a row
// for a new id belongs at the matching place.
constexpr ShippedFeedback kShipped[] = {
    {Feedback::ButtonClickLight, sounds::kButtonClick, 0.8f, HapticPreset::LightImpact, true},
    {Feedback::ButtonClickSoft, sounds::kButtonClick, 0.5f, HapticPreset::SoftImpact, true},
    {Feedback::ButtonClickRigid, sounds::kButtonClick, 1, HapticPreset::RigidImpact, true},
    {Feedback::PegCollision, sounds::kPegTick, 0.6f, HapticPreset::LightImpact, true},
    {Feedback::BonusReveal, sounds::kReveal, 1, HapticPreset::MediumImpact, true},
    {Feedback::BonusIdle, sounds::kReveal, 0.3f, HapticPreset::Selection, true},
    {Feedback::BonusVanish, sounds::kShuffle, 0.6f, HapticPreset::SoftImpact, true},
    {Feedback::BonusCollect, sounds::kCoin, 1, HapticPreset::Success, true},
    {Feedback::ShepardAccelerate, sounds::kShepardRise, 0.3f, HapticPreset::LightImpact, false},
    {Feedback::BackgroundMusic, sounds::kMusicLoop, 0.25f, HapticPreset::SoftImpact, false},
    {Feedback::Tooltip, sounds::kButtonClick, 0.6f, HapticPreset::Selection, true},
    {Feedback::BombExplosion, sounds::kBomb, 1, HapticPreset::HeavyImpact, true},
    {Feedback::GemReveal, sounds::kCoin, 0.8f, HapticPreset::LightImpact, true},
    {Feedback::Shuffle, sounds::kShuffle, 0.8f, HapticPreset::Selection, true},
    {Feedback::BallKick, sounds::kChipLand, 1, HapticPreset::MediumImpact, true},
    {Feedback::BallCatch, sounds::kChipLand, 0.8f, HapticPreset::RigidImpact, true},
    {Feedback::Success, sounds::kSuccess, 1, HapticPreset::Success, true},
    {Feedback::Fail, sounds::kFail, 1, HapticPreset::Failure, true},
};

}  // namespace

std::string SoundResource(std::string_view name) { return "Sounds/" + std::string(name) + ".wav"; }

engine::AudioClipPtr LoadSound(std::string_view name) {
  const std::string resource = SoundResource(name);
  // The cache key includes the resource root, so the same name under another root is a different
  // entry.
  const std::string path = (engine::Resources::Root() / resource).string();
  // By path: a test that moves the resource root loads its own files.
  static std::map<std::string, engine::AudioClipPtr, std::less<>> loaded;
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  // Failures are not cached: each later call for the same sound reads the file and reports the
  // problem again.
  const std::optional<std::vector<uint8_t>> bytes = engine::Resources::LoadBytes(resource);
  if (!bytes) return nullptr;  // the resources said so
  std::string error;
  const std::optional<engine::WavInfo> info = engine::ReadWavInfo(*bytes, &error);
  if (!info) {
    engine::Debug::LogWarning("Sound " + resource + " cannot be played: " + error);
    return nullptr;
  }
  // The clip holds the name, the length in seconds and the path; the bytes read above serve only
  // to get the length and are dropped on return.
  auto clip = std::make_shared<const engine::AudioClip>(engine::AudioClip{std::string(name), info->Seconds(), path});
  loaded.emplace(path, clip);
  return clip;
}

std::vector<CompositeFeedback> ShippedFeedbacks() {
  std::vector<CompositeFeedback> entries;
  for (const ShippedFeedback& shipped : kShipped) {
    CompositeFeedback entry;
    entry.feedback = shipped.feedback;
    entry.type = shipped.vibrates ? FeedbackType::AudioAndHapticPreset : FeedbackType::Audio;
    // May be null when the sound cannot be loaded. The entry is added all the same, so the list
    // has one entry per table row.
    entry.audio = LoadSound(shipped.sound);
    // Copied even for entries of the audio-only type.
    entry.preset = shipped.preset;
    entry.volume = shipped.volume;
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace tovak::game
