#pragma once
// FlatRecord: a record of a stand-in built without allocating once warm, for the calls a game makes every
// frame. It lists the record's properties in order; a property may open an object of further properties
// (one level, as an event's parameters). Keys and texts are views: they must outlive the record's use,
// which is the one Write call that hands it to a sink (a sink keeps its own copy of what it keeps).
//
// A key given twice at the same level keeps its first place and takes the later value, as a JSON object
// assigned by key does.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sdk/analytics/record.h"

namespace tovak::sdk::analytics {

class FlatRecord {
 public:
  enum class Kind : uint8_t { Text, Integer, Real, BeginObject, EndObject };
  struct Field {
    std::string_view key;
    Kind kind = Kind::Text;
    std::string_view text;
    int64_t integer = 0;
    double real = 0;
  };

  // Empties the record; its storage is kept for the next one.
  void Clear();
  void AddText(std::string_view key, std::string_view text);
  void AddInteger(std::string_view key, int64_t value);
  void AddReal(std::string_view key, double value);
  // The properties added until EndObject belong to the object `key`.
  void BeginObject(std::string_view key);
  void EndObject();

  std::span<const Field> Fields() const { return {fields_.data(), count_}; }
  // The same record as a JSON object.
  Record ToRecord() const;

 private:
  Field& Place(std::string_view key);

  std::vector<Field> fields_;
  size_t count_ = 0;
  size_t level_start_ = 0;  // the first field of the object being written
};

}  // namespace tovak::sdk::analytics
