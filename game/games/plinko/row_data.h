#pragma once
// The recorded chip paths in memory: per board size (peg rows), per landing slot, the recorded falls
// that end there, each a point per physics step in the board's coordinates (the chip spawner's parent,
// centred on x = 0). Built once from the packaged JSON, then only read, on the main thread.
//
// JSON: {"rowData": [{"rowCount": 8, "pathData": [{"slotIndex": 0, "paths": [{"points": [{"x":..,"y":..}]}]}]}]}
// Other keys are passed over. Points follow the foundation's point-list rules (Vector2ListConverter): a
// "points" value that is no array gives no points, elements that are no objects are passed over, a
// missing coordinate is 0; written points are rounded to 4 decimals.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "game/foundation/persistence/json_converters.h"

namespace tovak::game {

struct Path {
  std::vector<engine::Vector2> Points;

  Path() = default;
  explicit Path(std::vector<engine::Vector2> points) : Points(std::move(points)) {}

  static auto JsonFields() { return std::tuple{JsonField("points", &Path::Points, Vector2ListConverter(4))}; }
};

// The paths that land in one slot.
struct PathData {
  // How many paths the recorder keeps per slot.
  static constexpr int32_t PathLimit = 10;

  int32_t SlotIndex = 0;  // 0 is the leftmost slot
  std::vector<Path> Paths;

  PathData() = default;
  explicit PathData(int32_t slotIndex) : SlotIndex(slotIndex) {}

  static auto JsonFields() {
    return std::tuple{JsonField("slotIndex", &PathData::SlotIndex), JsonField("paths", &PathData::Paths)};
  }
};

// The paths of one board size.
struct RowData {
  int32_t RowCount = 0;  // peg rows: the slot count less one
  // NOTE: the member shares its type's name, so the type is named in full inside this struct.
  std::vector<game::PathData> PathData;

  RowData() = default;
  explicit RowData(int32_t rowCount) : RowCount(rowCount) {}

  static auto JsonFields() {
    return std::tuple{JsonField("rowCount", &RowData::RowCount), JsonField("pathData", &RowData::PathData)};
  }
};

class RowDataWrapper {
 public:
  std::optional<std::vector<game::RowData>> RowData;  // absent when nothing was read

  RowDataWrapper() = default;
  // LoadFromJson(jsonText). Any thread; the wrapper is the caller's.
  explicit RowDataWrapper(std::string_view jsonText) { LoadFromJson(jsonText); }

  // Fills the wrapper from the text, streaming. An empty text logs the error "Plinko path JSON can not be
  // null or empty!" and reads nothing; malformed JSON or a value of the wrong type is logged as an
  // exception and the wrapper keeps what was read before it. Any thread; the wrapper is the caller's.
  void LoadFromJson(std::string_view jsonText);

  // Where the tools keep the compressed file while authoring it; the game reads the packaged resource.
  static std::filesystem::path FolderPath();
  static std::filesystem::path BrotliFilePath();

  static auto JsonFields() { return std::tuple{JsonField("rowData", &RowDataWrapper::RowData)}; }
};

}  // namespace tovak::game
