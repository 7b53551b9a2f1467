#include "game/games/plinko/row_data.h"

#include <exception>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/debug.h"
#include "engine/resources/resources.h"

namespace tovak::game {
namespace {

// Reads the path document as a stream of parser events straight into the wrapper, so the whole text
// never becomes a JSON tree (the file holds tens of thousands of points). Values follow the project's
// JSON mapping: a list member takes an array (null empties it), an element an object (null is a default
// one), an integer member an integer or integer text, a coordinate anything CoordinateFromJson takes.
// Whatever was read stays in the wrapper when a later value fails.
class PathDocumentReader {
 public:
  using json = nlohmann::json;

  explicit PathDocumentReader(RowDataWrapper& wrapper) : wrapper_(wrapper) {}

  bool null() { return Scalar(json(nullptr)); }
  bool boolean(bool value) { return Scalar(json(value)); }
  bool number_integer(json::number_integer_t value) { return Scalar(json(value)); }
  bool number_unsigned(json::number_unsigned_t value) { return Scalar(json(value)); }
  bool number_float(json::number_float_t value, const json::string_t&) { return Scalar(json(value)); }
  bool string(json::string_t& value) { return Scalar(json(std::move(value))); }
  bool binary(json::binary_t&) { return Scalar(json::binary({})); }

  bool start_object(std::size_t) {
    if (skip_depth_ > 0) return Enter();
    switch (Expected()) {
      case Expect::Wrapper: Push(Frame::Wrapper); break;
      case Expect::Row: Push(Frame::Row); break;
      case Expect::Slot: Push(Frame::Slot); break;
      case Expect::Path: Push(Frame::Path); break;
      case Expect::Point:
        points_->emplace_back();
        point_ = &points_->back();
        Push(Frame::Point);
        break;
      case Expect::Skip: return Enter();
      case Expect::List:
        if (field_ != Field::Points) detail::ThrowMismatch(json::object(), "a list");
        path_->Points.clear();
        return Enter();
      case Expect::Integer: detail::ThrowMismatch(json::object(), "an integer");
      case Expect::Coordinate: detail::CoordinateFromJson(json::object());  // throws
    }
    return true;
  }

  bool key(json::string_t& name) {
    if (skip_depth_ > 0) return true;
    field_ = FieldOf(Top(), name);
    return true;
  }

  bool end_object() {
    if (skip_depth_ > 0) return Leave();
    Pop();
    return true;
  }

  bool start_array(std::size_t) {
    if (skip_depth_ > 0) return Enter();
    switch (Expected()) {
      case Expect::List:
        StartList();
        return true;
      case Expect::Wrapper:
      case Expect::Row:
      case Expect::Slot:
      case Expect::Path: detail::ThrowMismatch(json::array(), "an object");
      case Expect::Integer: detail::ThrowMismatch(json::array(), "an integer");
      case Expect::Coordinate:
        detail::CoordinateFromJson(json::array());  // throws
        break;
      case Expect::Point:
      case Expect::Skip: break;
    }
    return Enter();
  }

  bool end_array() {
    if (skip_depth_ > 0) return Leave();
    Pop();
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    if (const auto* parseError = dynamic_cast<const json::parse_error*>(&error)) throw *parseError;
    throw std::runtime_error(error.what());
  }

 private:
  enum class Frame { Wrapper, RowList, Row, SlotList, Slot, PathList, Path, PointList, Point };
  enum class Field { None, RowData, RowCount, PathData, SlotIndex, Paths, Points, X, Y };
  enum class Expect { Wrapper, Row, Slot, Path, Point, List, Integer, Coordinate, Skip };

  static Field FieldOf(Frame frame, std::string_view name) {
    switch (frame) {
      case Frame::Wrapper: return name == "rowData" ? Field::RowData : Field::None;
      case Frame::Row: return name == "rowCount" ? Field::RowCount : name == "pathData" ? Field::PathData : Field::None;
      case Frame::Slot: return name == "slotIndex" ? Field::SlotIndex : name == "paths" ? Field::Paths : Field::None;
      case Frame::Path: return name == "points" ? Field::Points : Field::None;
      case Frame::Point: return name == "x" ? Field::X : name == "y" ? Field::Y : Field::None;
      default: return Field::None;
    }
  }

  // What the next value is read as, from the frame it appears in.
  Expect Expected() const {
    if (frames_.empty()) return Expect::Wrapper;
    switch (Top()) {
      case Frame::RowList: return Expect::Row;
      case Frame::SlotList: return Expect::Slot;
      case Frame::PathList: return Expect::Path;
      case Frame::PointList: return Expect::Point;
      default: break;
    }
    switch (field_) {
      case Field::RowData:
      case Field::PathData:
      case Field::Paths:
      case Field::Points: return Expect::List;
      case Field::RowCount:
      case Field::SlotIndex: return Expect::Integer;
      case Field::X:
      case Field::Y: return Expect::Coordinate;
      case Field::None: return Expect::Skip;
    }
    return Expect::Skip;
  }

  bool Scalar(const json& value) {
    if (skip_depth_ > 0) return true;
    switch (Expected()) {
      case Expect::Wrapper:
        if (!value.is_null()) detail::ThrowMismatch(value, "an object");
        wrapper_.RowData.reset();
        break;
      case Expect::Row:
        if (!value.is_null()) detail::ThrowMismatch(value, "an object");
        rows_->emplace_back();
        break;
      case Expect::Slot:
        if (!value.is_null()) detail::ThrowMismatch(value, "an object");
        row_->PathData.emplace_back();
        break;
      case Expect::Path:
        if (!value.is_null()) detail::ThrowMismatch(value, "an object");
        slot_->Paths.emplace_back();
        break;
      case Expect::List: ClearList(value); break;
      case Expect::Integer:
        if (field_ == Field::RowCount) {
          ReadJson(value, row_->RowCount);
        } else {
          ReadJson(value, slot_->SlotIndex);
        }
        break;
      case Expect::Coordinate:
        (field_ == Field::X ? point_->x : point_->y) = detail::CoordinateFromJson(value);
        break;
      case Expect::Point:
      case Expect::Skip: break;
    }
    return true;
  }

  // A list member given a scalar: null empties it, the point list takes anything as no points, and
  // the other lists refuse it.
  void ClearList(const json& value) {
    if (field_ == Field::Points) {
      path_->Points.clear();
      return;
    }
    if (!value.is_null()) detail::ThrowMismatch(value, "a list");
    switch (field_) {
      case Field::RowData: wrapper_.RowData.reset(); break;
      case Field::PathData: row_->PathData.clear(); break;
      case Field::Paths: slot_->Paths.clear(); break;
      default: break;
    }
  }

  // A list member's array: a repeated member starts its list again, as a later value replaces an earlier.
  void StartList() {
    switch (field_) {
      case Field::RowData:
        rows_ = &wrapper_.RowData.emplace();
        Push(Frame::RowList);
        break;
      case Field::PathData:
        row_->PathData.clear();
        Push(Frame::SlotList);
        break;
      case Field::Paths:
        slot_->Paths.clear();
        Push(Frame::PathList);
        break;
      case Field::Points:
        path_->Points.clear();
        points_ = &path_->Points;
        Push(Frame::PointList);
        break;
      default: break;
    }
  }

  void Push(Frame frame) {
    switch (frame) {
      case Frame::Row: row_ = &rows_->emplace_back(); break;
      case Frame::Slot: slot_ = &row_->PathData.emplace_back(); break;
      case Frame::Path: path_ = &slot_->Paths.emplace_back(); break;
      default: break;
    }
    frames_.push_back(frame);
    field_ = Field::None;
  }

  void Pop() {
    frames_.pop_back();
    // Back in an object frame, the member just read is done; in a list frame the next element follows.
    field_ = Field::None;
  }

  Frame Top() const { return frames_.back(); }

  bool Enter() {
    ++skip_depth_;
    return true;
  }
  bool Leave() {
    --skip_depth_;
    return true;
  }

  RowDataWrapper& wrapper_;
  std::vector<Frame> frames_;
  Field field_ = Field::None;
  int skip_depth_ = 0;
  // The element being filled at each level; stable while its list only grows at the back and its
  // parent is not moved (the parent's list is only appended to after this element is finished).
  std::vector<RowData>* rows_ = nullptr;
  RowData* row_ = nullptr;
  PathData* slot_ = nullptr;
  Path* path_ = nullptr;
  std::vector<engine::Vector2>* points_ = nullptr;
  engine::Vector2* point_ = nullptr;
};

}  // namespace

void RowDataWrapper::LoadFromJson(std::string_view jsonText) {
  if (jsonText.empty()) {
    engine::Debug::LogError("Plinko path JSON can not be null or empty!");
    return;
  }
  try {
    PathDocumentReader reader(*this);
    nlohmann::json::sax_parse(jsonText.begin(), jsonText.end(), &reader);
  } catch (const std::exception& error) {
    engine::Debug::LogException(error);
  }
}

std::filesystem::path RowDataWrapper::FolderPath() { return engine::Resources::Root() / "PlinkoPathData"; }

std::filesystem::path RowDataWrapper::BrotliFilePath() { return FolderPath() / "PathData.br"; }

}  // namespace tovak::game
