#pragma once
// CachedRandomDistribution: a RandomDistribution whose batch and position are stored under a key, so that
// after a restart the outcomes go on from the position last saved. Saves follow the draws that hand out
// positions 1, 1 + t, 1 + 2t, ... of each batch (t = saveThreshold); the record is written from the
// sampler's state as it is at the next commit (PrefsDocument), so a steady stream of draws and saves
// allocates nothing once warm. A stored record whose probabilities differ from the configured ones
// is discarded; so is one whose batch does not fit the sampler (a position outside the batch, a sample the
// sampler never draws), with a warning. Draws, Refresh and the store work are main-thread only.
//
// MultipleCachedRandomDistribution keeps one such sampler per key (per board and risk).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/foundation/persistence/prefs_document.h"
#include "game/foundation/sampling/random_distribution.h"

namespace tovak::game {

// The stored record {"i": position handed out last, "p": the configured probabilities, "s": the batch}.
struct DistributionSampleData {
  int32_t index = 0;
  std::vector<float> probabilities;
  std::vector<int32_t> samples;
};
std::string ToStoredJson(const DistributionSampleData& record);
// Appends the record's stored JSON (ToStoredJson's text) without making the record; no samples: [].
void AppendStoredJson(std::string& out, int32_t index, const std::vector<float>& probabilities,
                      const std::vector<int32_t>* samples);
// Throws std::invalid_argument for a text that is no record (not JSON, no "p", wrong types).
DistributionSampleData ParseStoredJson(const std::string& text);

class CachedRandomDistribution : public RandomDistribution {
 public:
  // Throws std::invalid_argument("saveThreshold must be greater than 0") before touching the store;
  // otherwise starts restoring the stored record (the store is read before this returns).
  CachedRandomDistribution(std::vector<int32_t> data, std::vector<float> probabilities, int32_t numberOfSamples,
                           std::string samplePrefKey, int32_t saveThreshold);
  ~CachedRandomDistribution() override;

  int32_t GetValue() override;

  // Discards the batch and the stored record; a save under way writes nothing.
  void Refresh();

  // Whether Reuse may take this sampler up again: its restore has ended.
  bool CanReuse() const { return !restore_.Valid() || restore_.IsCompleted(); }
  // Takes the sampler up again under its key as one made anew with these settings would be (no batch, a
  // freshly seeded generator, the stored record restored if there is one), keeping its memory. Throws
  // std::invalid_argument("saveThreshold must be greater than 0") before changing anything.
  void Reuse(const std::vector<float>& probabilities, int32_t numberOfSamples, int32_t saveThreshold);

  // The probabilities of the record last restored or written, else the configured ones.
  const std::vector<float>& Probabilities() const;
  const std::string& SamplePrefKey() const { return sample_pref_key_; }
  // A save was asked and its record is not written yet (it is at the next commit).
  bool IsSaving() const { return document_.Changed(); }
  int32_t Index() const { return index_; }

  // The restore, fire-and-forget, exposed for tests that wait for it.
  engine::Task<void> LoadFromPrefsAsync();
  const engine::Task<void>& LastRestore() const { return restore_; }
  // Saves run inside commits: there is no save task to wait for (an empty task).
  const engine::Task<void>& LastSave() const;

 private:
  void WriteRecord(std::string& json);
  void StartRestore();

  std::string sample_pref_key_;
  int32_t save_threshold_;
  DistributionSampleData cache_;
  engine::Task<void> restore_;
  PrefsDocument document_;
  engine::TaskOwner tasks_;  // last: a restore still under way ends before the rest goes
};

class MultipleCachedRandomDistribution {
 public:
  MultipleCachedRandomDistribution() = default;
  // Throws std::invalid_argument("All input lists must have the same length.") when the lists differ.
  MultipleCachedRandomDistribution(const std::vector<std::vector<int32_t>>& data,
                                   const std::vector<std::vector<float>>& probabilities,
                                   const std::vector<int32_t>& numberOfSamples, const std::vector<std::string>& samplePrefKeys,
                                   int32_t saveThreshold);
  MultipleCachedRandomDistribution(std::vector<int32_t> data, std::vector<float> probabilities, int32_t numberOfSamples,
                                   std::string samplePrefKey, int32_t saveThreshold);

  // Keeps the sampler under the key when its probabilities are equal, else puts a new one there.
  void AddDistribution(const std::vector<float>& probabilities, int32_t numberOfSamples, const std::string& samplePrefKey,
                       int32_t saveThreshold);
  // std::out_of_range "No CachedRandomDistribution found for key: <key>" when there is none.
  int32_t GetValue(const std::string& key);
  // Refreshes the sampler under the key (every sampler for an empty key), then empties the whole map.
  void Refresh(const std::string& key = "");

  CachedRandomDistribution* Find(const std::string& key) const;
  size_t Count() const { return cache_map_.size(); }

 private:
  using Samplers = std::map<std::string, std::unique_ptr<CachedRandomDistribution>>;
  Samplers cache_map_;
  // Samplers a Refresh discarded, one per key, taken up again by the next AddDistribution of their key.
  Samplers retired_;
};

// Factories over the outcome values 0 .. n-1 of n probabilities.
struct DistributorCreation {
  static std::vector<int32_t> GenerateIds(size_t count);
  static std::unique_ptr<RandomDistribution> CreateRandomDistribution(std::vector<float> probabilities, int32_t numberOfSamples);
  static std::unique_ptr<CachedRandomDistribution> CreateCachedRandomDistribution(std::vector<float> probabilities,
                                                                                  int32_t numberOfSamples,
                                                                                  std::string samplePrefKey,
                                                                                  int32_t saveThreshold);
  static std::unique_ptr<MultipleCachedRandomDistribution> CreateMultipleCachedRandomDistribution(
      std::vector<float> probabilities, int32_t numberOfSamples, std::string samplePrefKey, int32_t saveThreshold);
  static std::unique_ptr<MultipleCachedRandomDistribution> CreateMultipleCachedRandomDistribution(
      const std::vector<std::vector<float>>& probabilities, const std::vector<int32_t>& numberOfSamples,
      const std::vector<std::string>& samplePrefKeys, int32_t saveThreshold);
};

}  // namespace tovak::game
