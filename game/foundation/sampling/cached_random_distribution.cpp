/*
 * Draws values from a batch of samples and keeps that batch in the preferences, so that a restart
 * can go on in the middle of it. A sampler starts to restore its record on construction; later
 * draws mark the document changed at set steps, and its save calls back into WriteRecord().
 * Refresh() drops the batch together with its record. MultipleCachedRandomDistribution holds
 * samplers by preference key and sets refreshed ones aside for AddDistribution() to use again.
 * DistributorCreation builds samplers whose values are the positions of their probabilities.
 */
#include "game/foundation/sampling/cached_random_distribution.h"

#include <iterator>
#include <stdexcept>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/persistence/json_converters_numbers.h"
#include "game/foundation/persistence/json_text_writer.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::game {
namespace {

// A view of the record for the JSON mapping.
struct StoredRecord : DistributionSampleData {
  // The keys must stay the same as those AppendStoredJson() writes by hand, or stored records no
  // longer read back.
  static auto JsonFields() {
    return std::tuple{JsonField("i", &StoredRecord::index), JsonField("p", &StoredRecord::probabilities),
                      JsonField("s", &StoredRecord::samples)};
  }
};

}  // namespace

// Writes compact JSON such as {"i":2,"p":[0.5,0.5],"s":[1,0]} at the end of out. A null samples
// pointer, meaning no batch, gives an empty list.
void AppendStoredJson(std::string& out, int32_t index, const std::vector<float>& probabilities,
                      const std::vector<int32_t>* samples) {
  out += "{\"i\":";
  AppendJsonInteger(out, index);
  out += ",\"p\":[";
  for (size_t i = 0; i < probabilities.size(); ++i) {
    if (i > 0) out.push_back(',');
    // A restore compares these values exactly with the sampler's own, so they must read back as
    // the same floats.
    AppendJsonDouble(out, numbers::FloatForJson(probabilities[i]));
  }
  out += "],\"s\":[";
  if (samples) {
    for (size_t i = 0; i < samples->size(); ++i) {
      if (i > 0) out.push_back(',');
      AppendJsonInteger(out, (*samples)[i]);
    }
  }
  out += "]}";
}

std::string ToStoredJson(const DistributionSampleData& record) {
  std::string out;
  AppendStoredJson(out, record.index, record.probabilities, &record.samples);
  return out;
}

DistributionSampleData ParseStoredJson(const std::string& text) {
  const nlohmann::json parsed = ObjectUtils::FromJson<nlohmann::json>(text);
  if (!parsed.is_object()) throw std::invalid_argument("The stored sample record is not a JSON object");
  // The probabilities decide whether a record still fits its sampler, so a record without them is
  // refused here; null counts as missing.
  if (!parsed.contains("p") || parsed["p"].is_null()) throw std::invalid_argument("The stored sample record has no probabilities");
  return FromJsonValue<StoredRecord>(parsed);
}

// The document takes the key from the member, since the parameter has been moved from; the member
// must therefore be declared before document_. The callback holds this, so the sampler must not
// change its address while the document exists.
CachedRandomDistribution::CachedRandomDistribution(std::vector<int32_t> data, std::vector<float> probabilities,
                                                   int32_t numberOfSamples, std::string samplePrefKey, int32_t saveThreshold)
    : RandomDistribution(std::move(data), std::move(probabilities), numberOfSamples),
      sample_pref_key_(std::move(samplePrefKey)),
      save_threshold_(saveThreshold),
      document_(sample_pref_key_, [this](std::string& json) { WriteRecord(json); }) {
  // GetValue() divides by the threshold, so 0 must not get through.
  if (saveThreshold < 1) throw std::invalid_argument("saveThreshold must be greater than 0");
  StartRestore();
}

// The copy is what gets handed to tasks_, so restore_ itself still refers to the running restore.
void CachedRandomDistribution::StartRestore() {
  restore_ = LoadFromPrefsAsync();
  engine::Task<void> detached = restore_;
  detached.ForgetOwnedBy(tasks_);
}

// Puts a refreshed sampler back to work with new settings. The threshold is checked before
// anything changes, and a save still asked for is discarded so that it cannot write under the new
// settings. Clearing the cache makes Probabilities() return the new list.
void CachedRandomDistribution::Reuse(const std::vector<float>& probabilities, int32_t numberOfSamples,
                                     int32_t saveThreshold) {
  if (saveThreshold < 1) throw std::invalid_argument("saveThreshold must be greater than 0");
  Reconfigure(probabilities, numberOfSamples);
  save_threshold_ = saveThreshold;
  document_.Discard();
  cache_.index = 0;
  cache_.probabilities.clear();
  cache_.samples.clear();
  // With no stored record (the usual case: a Refresh deleted it) there is nothing to restore.
  if (PrefsUtils::HasKey(sample_pref_key_)) {
    StartRestore();
  } else {
    restore_ = engine::Task<void>();
  }
}

CachedRandomDistribution::~CachedRandomDistribution() = default;

const engine::Task<void>& CachedRandomDistribution::LastSave() const {
  static const engine::Task<void> kNone;
  return kNone;
}

// While a record has been restored or written, its probabilities are returned; otherwise the
// sampler's own. AddDistribution() uses this to tell whether a sampler is still the right one.
const std::vector<float>& CachedRandomDistribution::Probabilities() const {
  return cache_.probabilities.empty() ? probabilities_ : cache_.probabilities;
}

int32_t CachedRandomDistribution::GetValue() {
  const int32_t value = RandomDistribution::GetValue();
  // index_ has already moved past the drawn value. With a threshold of 5, a save is asked for when
  // it stands at 1, 6 or 11; with 1, on every draw.
  if ((index_ - 1) % save_threshold_ == 0) document_.MarkChanged();
  return value;
}

// NOTE: the record holds the state at the commit, which may be a few draws past the one that asked for
// the save: those draws are then stored with it rather than handed out again after a restart.
void CachedRandomDistribution::WriteRecord(std::string& json) {
  // Held throughout, so that the index and samples written belong to the same moment and the cache
  // matches the text.
  std::lock_guard guard(lock_);
  AppendStoredJson(json, index_, probabilities_, samples_.get());
  cache_.index = index_;
  cache_.probabilities.assign(probabilities_.begin(), probabilities_.end());
  if (samples_) {
    cache_.samples.assign(samples_->begin(), samples_->end());
  } else {
    cache_.samples.clear();
  }
}

engine::Task<void> CachedRandomDistribution::LoadFromPrefsAsync() {
  if (!PrefsUtils::HasKey(sample_pref_key_)) {
    cache_ = DistributionSampleData();
    co_return;
  }
  const std::optional<std::string> text = PrefsUtils::GetValue<std::optional<std::string>>(sample_pref_key_, std::nullopt);
  // Only the text goes to the thread pool; the lambda owns it and does not touch the sampler.
  auto parse = engine::RunOnThreadPool([stored = text.value_or(std::string())] { return ParseStoredJson(stored); });
  DistributionSampleData record = co_await parse;
  // A copy, because the samples of the record are moved into the batch further down.
  cache_ = record;
  // Samples drawn for other odds must not be handed out: a record with 0.5 and 0.5 is deleted when
  // the sampler now has 0.7 and 0.3. The comparison is exact and depends on the order.
  if (cache_.probabilities != probabilities_) {
    cache_ = DistributionSampleData();
    Refresh();
    co_return;
  }
  try {
    // Matching probabilities do not prove that the samples and index fit this sampler. A refusal
    // by ResumeBatch() is treated like a missing record, with a warning.
    ResumeBatch(std::move(record.samples), record.index);
  } catch (const std::invalid_argument& e) {
    engine::Debug::LogWarning("The stored sample record \"" + sample_pref_key_ + "\" does not fit its sampler (" + e.what() +
                              "): it is dropped and a new batch is drawn");
    cache_ = DistributionSampleData();
    Refresh();
  }
}

// The lock covers only the batch and is released before the document and the preferences are used.
// The save is discarded before the key is deleted, or it could write the record back. The cache
// stays as it is; Reuse() clears it.
void CachedRandomDistribution::Refresh() {
  {
    std::lock_guard guard(lock_);
    DropBatch();
  }
  document_.Discard();  // a save asked for writes nothing
  PrefsUtils::DeleteKey(sample_pref_key_);
}

MultipleCachedRandomDistribution::MultipleCachedRandomDistribution(const std::vector<std::vector<int32_t>>& data,
                                                                   const std::vector<std::vector<float>>& probabilities,
                                                                   const std::vector<int32_t>& numberOfSamples,
                                                                   const std::vector<std::string>& samplePrefKeys,
                                                                   int32_t saveThreshold) {
  if (data.size() != probabilities.size() || data.size() != numberOfSamples.size() || data.size() != samplePrefKeys.size())
    throw std::invalid_argument("All input lists must have the same length.");
  // The four lists belong together by position, and one threshold serves all samplers. When a key
  // occurs twice, the later sampler replaces the earlier.
  for (size_t i = 0; i < data.size(); ++i)
    cache_map_[samplePrefKeys[i]] = std::make_unique<CachedRandomDistribution>(data[i], probabilities[i], numberOfSamples[i],
                                                                              samplePrefKeys[i], saveThreshold);
}

// Wraps each argument in a list of one. The braces matter for numberOfSamples: with parentheses it
// would be the length of a list of zeros.
MultipleCachedRandomDistribution::MultipleCachedRandomDistribution(std::vector<int32_t> data, std::vector<float> probabilities,
                                                                   int32_t numberOfSamples, std::string samplePrefKey,
                                                                   int32_t saveThreshold)
    : MultipleCachedRandomDistribution(std::vector<std::vector<int32_t>>{std::move(data)},
                                       std::vector<std::vector<float>>{std::move(probabilities)},
                                       std::vector<int32_t>{numberOfSamples}, std::vector<std::string>{std::move(samplePrefKey)},
                                       saveThreshold) {}

// Leaves a sampler with equal probabilities untouched, even if the sample number or threshold
// differs. With none under the key, a retired one is reused if it allows that. Otherwise a new
// sampler is created, replacing one with other probabilities.
void MultipleCachedRandomDistribution::AddDistribution(const std::vector<float>& probabilities, int32_t numberOfSamples,
                                                       const std::string& samplePrefKey, int32_t saveThreshold) {
  CachedRandomDistribution* existing = Find(samplePrefKey);
  if (existing && existing->Probabilities() == probabilities) return;
  if (const auto kept = retired_.find(samplePrefKey); !existing && kept != retired_.end() && kept->second->CanReuse()) {
    // Reuse() comes before the move between the maps, so if it throws, the sampler is still in
    // retired_.
    kept->second->Reuse(probabilities, numberOfSamples, saveThreshold);
    cache_map_.insert(retired_.extract(kept));
    return;
  }
  cache_map_[samplePrefKey] =
      DistributorCreation::CreateCachedRandomDistribution(probabilities, numberOfSamples, samplePrefKey, saveThreshold);
}

// The pointer is borrowed: the map keeps ownership, and replacing the entry destroys the sampler.
CachedRandomDistribution* MultipleCachedRandomDistribution::Find(const std::string& key) const {
  auto it = cache_map_.find(key);
  return it == cache_map_.end() ? nullptr : it->second.get();
}

// A refreshed key has left the map, so this throws for it until AddDistribution() is called again.
int32_t MultipleCachedRandomDistribution::GetValue(const std::string& key) {
  CachedRandomDistribution* sampler = Find(key);
  if (!sampler) throw std::out_of_range("No CachedRandomDistribution found for key: " + key);
  return sampler->GetValue();
}

// An empty key refreshes every sampler, any other key just its own. The next position is taken
// first, because extracting the node invalidates the iterator.
void MultipleCachedRandomDistribution::Refresh(const std::string& key) {
  for (auto it = cache_map_.begin(); it != cache_map_.end();) {
    const auto next = std::next(it);
    if ((key.empty() || it->first == key) && it->second) {
      it->second->Refresh();
      // The map nodes move as they are: no key or sampler is copied.
      if (const auto old = retired_.find(it->first); old != retired_.end()) retired_.erase(old);
      // The map refuses a node whose key it already holds, so an older retired sampler has to be
      // erased before this.
      retired_.insert(cache_map_.extract(it));
    }
    it = next;
  }
  // Samplers under other keys are destroyed here without a Refresh(), so their stored records are
  // not deleted.
  cache_map_.clear();
}

// Three probabilities give the ids 0, 1 and 2, so a drawn value can be used directly as an index
// into the probabilities.
std::vector<int32_t> DistributorCreation::GenerateIds(size_t count) {
  std::vector<int32_t> ids(count);
  for (size_t i = 0; i < count; ++i) ids[i] = static_cast<int32_t>(i);
  return ids;
}

std::unique_ptr<RandomDistribution> DistributorCreation::CreateRandomDistribution(std::vector<float> probabilities,
                                                                                  int32_t numberOfSamples) {
  auto ids = GenerateIds(probabilities.size());
  return std::make_unique<RandomDistribution>(std::move(ids), std::move(probabilities), numberOfSamples);
}

std::unique_ptr<CachedRandomDistribution> DistributorCreation::CreateCachedRandomDistribution(std::vector<float> probabilities,
                                                                                              int32_t numberOfSamples,
                                                                                              std::string samplePrefKey,
                                                                                              int32_t saveThreshold) {
  auto ids = GenerateIds(probabilities.size());
  return std::make_unique<CachedRandomDistribution>(std::move(ids), std::move(probabilities), numberOfSamples,
                                                    std::move(samplePrefKey), saveThreshold);
}

// One probability list makes a map with a single sampler, under samplePrefKey.
std::unique_ptr<MultipleCachedRandomDistribution> DistributorCreation::CreateMultipleCachedRandomDistribution(
    std::vector<float> probabilities, int32_t numberOfSamples, std::string samplePrefKey, int32_t saveThreshold) {
  auto ids = GenerateIds(probabilities.size());
  return std::make_unique<MultipleCachedRandomDistribution>(std::move(ids), std::move(probabilities), numberOfSamples,
                                                            std::move(samplePrefKey), saveThreshold);
}

std::unique_ptr<MultipleCachedRandomDistribution> DistributorCreation::CreateMultipleCachedRandomDistribution(
    const std::vector<std::vector<float>>& probabilities, const std::vector<int32_t>& numberOfSamples,
    const std::vector<std::string>& samplePrefKeys, int32_t saveThreshold) {
  std::vector<std::vector<int32_t>> ids;
  // The ids start at 0 again for each list: lists of 2 and 3 probabilities give 0, 1 and 0, 1, 2.
  for (const auto& p : probabilities) ids.push_back(GenerateIds(p.size()));
  return std::make_unique<MultipleCachedRandomDistribution>(ids, probabilities, numberOfSamples, samplePrefKeys, saveThreshold);
}

}  // namespace tovak::game
