// PrefsUtils.GetValue and the legacy readers over any stored text: no crash, no escaped exception, and
// every text written through SetValue reads back after a restart.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/memory_store.h"
#include "fuzz/fuzz_support.h"
#include "game/foundation/persistence/prefs_utils.h"

using namespace tovak;
using game::PrefsUtils;
using game::PrefsUtilsLegacy;

namespace {

struct Reward {
  std::string product;
  int64_t value = 0;
  std::vector<float> weights;
  static auto JsonFields() {
    return std::tuple{game::JsonField("product_type", &Reward::product), game::JsonField("value", &Reward::value),
                      game::JsonField("weights", &Reward::weights)};
  }
};

std::shared_ptr<engine::MemoryStore>& Store() {
  static auto store = std::make_shared<engine::MemoryStore>();
  return store;
}

// Puts the text under "k" as the only thing stored, with an empty cache (a fresh start).
void Hold(const std::string& text) {
  Store()->DeleteAll();
  PrefsUtils::ClearCacheForTests();
  Store()->SetString("k", text);
}

template <class T>
void ReadAs(const std::string& text, T defaultValue = T{}) {
  Hold(text);
  PrefsUtils::GetValue<T>("k", defaultValue);
  PrefsUtils::GetValue<T>("k", defaultValue);  // the cached answer, or the same legacy path again
}

bool IsValidUtf8(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();
    return true;
  } catch (const nlohmann::json::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceLog();
  engine::Prefs::SetStore(Store());
  game::DateTimeTexts::SetLocalOffsetProvider([](int64_t) { return int64_t{2} * 3600 * 10'000'000; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const std::string& stored : {text, "{\"d\":" + text + "}"}) {
    ReadAs<bool>(stored, true);
    ReadAs<int32_t>(stored, 7);
    ReadAs<int64_t>(stored, 7);
    ReadAs<float>(stored);
    ReadAs<double>(stored);
    ReadAs<std::string>(stored, "default");
    ReadAs<std::optional<std::string>>(stored);
    ReadAs<game::StoredDateTime>(stored);
    ReadAs<std::vector<int32_t>>(stored);
    ReadAs<Reward>(stored);
  }

  Hold(text);
  PrefsUtilsLegacy::GetDate("k");
  PrefsUtilsLegacy::GetIntList("k");
  try {
    PrefsUtilsLegacy::GetLong("k");
  } catch (const std::exception&) {
    // documented for a text that is no 64-bit number
  }

  // What is written reads back after a restart.
  Store()->DeleteAll();
  PrefsUtils::SetValue("t", text);
  PrefsUtils::ClearCacheForTests();
  if (IsValidUtf8(text) && PrefsUtils::GetValue<std::string>("t") != text) fuzz::Fail("text round trip");
  if (size >= 8) {
    int64_t number;
    std::memcpy(&number, data, sizeof number);
    PrefsUtils::SetValue("n", number);
    PrefsUtils::ClearCacheForTests();
    if (PrefsUtils::GetValue<int64_t>("n") != number) fuzz::Fail("int64 round trip");
  }
  return 0;
}
