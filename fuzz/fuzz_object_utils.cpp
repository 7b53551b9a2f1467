// ObjectUtils.FromJson over any text for the kinds the models use, the vector converters included: no
// crash, no escaped exception; a model that was read writes a text that reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "game/foundation/persistence/object_utils.h"

using namespace tovak;
using game::JsonField;
using game::ObjectUtils;

namespace {

struct Segment {
  int32_t minPlayCount = 0;
  std::optional<int64_t> jackpot;
  std::vector<std::string> names;
  static auto JsonFields() {
    return std::tuple{JsonField("min_play_count", &Segment::minPlayCount), JsonField("jackpot", &Segment::jackpot),
                      JsonField("names", &Segment::names)};
  }
};

// Members whose values survive a write and a read exactly.
struct Model {
  bool enabled = false;
  int64_t value = 0;
  std::string name;
  std::vector<Segment> segments;
  std::map<std::string, int32_t> weights;
  static auto JsonFields() {
    return std::tuple{JsonField("enabled", &Model::enabled), JsonField("value", &Model::value),
                      JsonField("name", &Model::name), JsonField("segments", &Model::segments),
                      JsonField("weights", &Model::weights)};
  }
};

// Floats and the converters: read, not compared (infinity has no JSON form).
struct PathData {
  std::vector<float> probabilities;
  engine::Vector2 start;
  engine::Vector3 end;
  std::vector<engine::Vector2> points;
  static auto JsonFields() {
    return std::tuple{JsonField("p", &PathData::probabilities), JsonField("start", &PathData::start),
                      JsonField("end", &PathData::end),
                      JsonField("points", &PathData::points, game::Vector2ListConverter())};
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ObjectUtils::FromJson<bool>(text);
  ObjectUtils::FromJson<int32_t>(text);
  ObjectUtils::FromJson<int64_t>(text);
  ObjectUtils::FromJson<uint16_t>(text);
  ObjectUtils::FromJson<float>(text);
  ObjectUtils::FromJson<std::string>(text);
  ObjectUtils::FromJson<std::vector<int32_t>>(text);
  ObjectUtils::FromJson<engine::Vector2>(text);
  ObjectUtils::FromJson<engine::Vector3>(text);
  ObjectUtils::ToJson(ObjectUtils::FromJson<PathData>(text));
  ObjectUtils::FromJson<nlohmann::json>(text);

  const std::string written = ObjectUtils::ToJson(ObjectUtils::FromJson<Model>(text));
  if (ObjectUtils::ToJson(ObjectUtils::FromJson<Model>(written)) != written) fuzz::Fail("model write and read");
  return 0;
}
