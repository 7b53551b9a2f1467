// ObjectUtils.FromJson over any text for the kinds the models use, the vector converters included: no
// crash, no error but its own (std::invalid_argument, which the callers catch); a model that was read
// writes a text that reads back to the same text.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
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

namespace {

// The reader's answer, or nothing for its one kind of error; any other exception escapes to the fuzzer.
template <class T>
std::optional<T> Read(const std::string& text) {
  try {
    return ObjectUtils::FromJson<T>(text);
  } catch (const std::invalid_argument&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Read<bool>(text);
  Read<int32_t>(text);
  Read<int64_t>(text);
  Read<uint16_t>(text);
  Read<float>(text);
  Read<std::string>(text);
  Read<std::vector<int32_t>>(text);
  Read<engine::Vector2>(text);
  Read<engine::Vector3>(text);
  if (const std::optional<PathData> path = Read<PathData>(text)) ObjectUtils::ToJson(*path);
  Read<nlohmann::json>(text);

  const std::optional<Model> model = Read<Model>(text);
  if (!model) return 0;
  const std::string written = ObjectUtils::ToJson(*model);
  const std::optional<Model> again = Read<Model>(written);
  if (!again) fuzz::Fail("a written model does not read back");
  if (ObjectUtils::ToJson(*again) != written) fuzz::Fail("model write and read");
  return 0;
}
