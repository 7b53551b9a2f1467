// The sampler's stored record {"i","p","s"} over any text, read alone and restored by a sampler on the
// manual clock: the reader fails only with std::invalid_argument, a record it read writes a text that
// reads back to the same position and batch, and a sampler that restores the text (whether the record
// fits it or not) finishes its restore and draws only its own values.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "fuzz/fuzz_support.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/sampling/cached_random_distribution.h"

using namespace tovak;
using game::DistributionSampleData;

namespace {

constexpr const char* kKey = "pb_fuzz";
constexpr int32_t kBatchSize = 8;
// NOTE: the restore and the save hop to the thread pool and back, which takes wall time, not frames; the
// bound only keeps a lost task from spinning for ever (libFuzzer's -timeout catches a slow one first).
constexpr int kMaxFrames = 50'000'000;

engine::testing::World& World() {
  static engine::testing::World world;
  return world;
}

std::shared_ptr<engine::MemoryStore>& Store() {
  static auto store = std::make_shared<engine::MemoryStore>();
  return store;
}

std::optional<DistributionSampleData> Read(const std::string& text) {
  try {
    return game::ParseStoredJson(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

bool Done(const engine::Task<void>& task) { return !task.Valid() || task.IsCompleted(); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceLog();
  engine::Prefs::SetStore(Store());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<DistributionSampleData> record = Read(text);
  // NOTE: a probability beyond the float range reads as infinity, which JSON cannot write; a sampler only
  // ever writes its configured (finite) probabilities.
  if (record && std::all_of(record->probabilities.begin(), record->probabilities.end(), [](float p) { return std::isfinite(p); })) {
    const std::optional<DistributionSampleData> again = Read(game::ToStoredJson(*record));
    if (!again) fuzz::Fail("a written record does not read back");
    if (again->index != record->index || again->samples != record->samples) fuzz::Fail("record write and read");
  }

  // The sampler is given the record's probabilities, so that a record that reads goes on to the fit test.
  std::vector<float> probabilities = record ? record->probabilities : std::vector<float>{0.5f, 0.5f};
  if (probabilities.empty()) probabilities = {1.0f};
  const int32_t outcomes = static_cast<int32_t>(probabilities.size());

  Store()->DeleteAll();
  game::PrefsUtils::ClearCacheForTests();
  game::PrefsUtils::SetValue<std::string>(kKey, text);
  auto sampler = game::DistributorCreation::CreateCachedRandomDistribution(std::move(probabilities), kBatchSize, kKey, 1000);
  sampler->SetUniformSource(game::MakeSeededUniformSource(size));
  if (!World().StepUntil([&] { return Done(sampler->LastRestore()); }, kMaxFrames)) fuzz::Fail("the restore hung");
  for (int draw = 0; draw < kBatchSize + 2; ++draw) {
    const int32_t value = sampler->GetValue();
    if (value < 0 || value >= outcomes) fuzz::Fail("a draw gave a value the sampler does not have");
    if (!World().StepUntil([&] { return Done(sampler->LastSave()); }, kMaxFrames)) fuzz::Fail("a save hung");
  }
  return 0;
}
