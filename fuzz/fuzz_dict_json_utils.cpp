// DictJsonUtils over any text: the safe parse, every typed lookup of every member, and the
// pretty-printer (whose output must stay linear in its input).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/foundation/persistence/dict_json_utils.h"

using tovak::game::DictJsonUtils;

namespace {

// Every answer is dropped: a lookup passes when it neither crashes nor lets an exception out. The
// first argument can be any JSON value, not just an object, since the call for "missing" comes
// before the type is tested.
void LookUpEveryKind(const nlohmann::json& dict, const std::string& key) {
  DictJsonUtils::TryToGetOrDefault<bool>(dict, key);
  DictJsonUtils::TryToGetOrDefault<int32_t>(dict, key);
  DictJsonUtils::TryToGetOrDefault<int64_t>(dict, key);
  DictJsonUtils::TryToGetOrDefault<uint8_t>(dict, key);
  DictJsonUtils::TryToGetOrDefault<float>(dict, key);
  DictJsonUtils::TryToGetOrDefault<double>(dict, key);
  DictJsonUtils::TryToGetOrDefault<std::string>(dict, key);
  DictJsonUtils::TryToGetOrDefault<nlohmann::json>(dict, key);
  DictJsonUtils::TryToGetOrDefault<nlohmann::json::object_t>(dict, key);
  DictJsonUtils::TryToGetOrDefault<nlohmann::json::array_t>(dict, key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tovak::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string pretty = DictJsonUtils::ToBeautyJSON(text);
  // The limit depends on the input size alone, 2 + 4 * kMaxBeautyIndent bytes of output for each
  // byte of input, so an empty input must give an empty output.
  if (pretty.size() > size * (2 + 4 * DictJsonUtils::kMaxBeautyIndent)) tovak::fuzz::Fail("pretty-printer output size");

  const std::optional<nlohmann::json> parsed = DictJsonUtils::Parse(text);
  if (!parsed) return 0;
  LookUpEveryKind(*parsed, "missing");
  if (parsed->is_object()) {
    for (const auto& [key, value] : parsed->items()) {
      LookUpEveryKind(*parsed, key);
      // Lookups go one level below the top object; objects nested deeper, or held in arrays, are
      // only parsed and written.
      if (value.is_object())
        for (const auto& inner : value.items()) LookUpEveryKind(value, inner.key());
    }
  }
  // A parsed text written compactly parses again to the same value.
  const std::string compact = parsed->dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  // The strict handler used for the dump throws on invalid UTF-8 instead of replacing it, so a
  // string that cannot be written also stops the fuzzer here.
  const std::optional<nlohmann::json> again = DictJsonUtils::Parse(compact);
  if (!again || *again != *parsed) tovak::fuzz::Fail("parse of the compact text");
  return 0;
}
