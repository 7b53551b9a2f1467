/*
 * Builds a record as a flat list of fields, where a nested object is a begin marker, its
 * properties and an end marker. The Add methods let Place choose the slot, then set the kind and
 * its value; BeginObject and EndObject append markers and move the point from which Place looks
 * for a repeated key. Readers see only the first `count_` slots, so those left from an earlier
 * record can be reused.
 */
#include "sdk/analytics/flat_record.h"

#include <string>

namespace tovak::sdk::analytics {

void FlatRecord::Clear() {
  count_ = 0;
  level_start_ = 0;
}

// The reference holds only until the next slot is added, as growth may move the fields. A reused
// slot still carries old values, so the caller must set `kind` and the value that goes with it.
FlatRecord::Field& FlatRecord::Place(std::string_view key) {
  // The same key earlier at this level: nested objects in between are skipped.
  int depth = 0;
  for (size_t i = level_start_; i < count_; ++i) {
    Field& field = fields_[i];
    if (field.kind == Kind::EndObject) {
      --depth;
    } else if (depth == 0 && field.key == key && field.kind != Kind::BeginObject) {
      return field;
    }
    if (field.kind == Kind::BeginObject) ++depth;
  }
  if (count_ == fields_.size()) fields_.emplace_back();
  Field& field = fields_[count_++];
  field.key = key;
  return field;
}

void FlatRecord::AddText(std::string_view key, std::string_view text) {
  Field& field = Place(key);
  field.kind = Kind::Text;
  field.text = text;
}

void FlatRecord::AddInteger(std::string_view key, int64_t value) {
  Field& field = Place(key);
  field.kind = Kind::Integer;
  field.integer = value;
}

void FlatRecord::AddReal(std::string_view key, double value) {
  Field& field = Place(key);
  field.kind = Kind::Real;
  field.real = value;
}

void FlatRecord::BeginObject(std::string_view key) {
  if (count_ == fields_.size()) fields_.emplace_back();
  Field& field = fields_[count_++];
  field.key = key;
  field.kind = Kind::BeginObject;
  level_start_ = count_;
}

void FlatRecord::EndObject() {
  if (count_ == fields_.size()) fields_.emplace_back();
  fields_[count_++] = Field{.kind = Kind::EndObject};
  // The search starts at the first field again: after event, params, a and the end marker, a new
  // "event" finds slot 0, while a new "a" is not matched inside params and gets its own slot.
  level_start_ = 0;
}

Record FlatRecord::ToRecord() const {
  Record root = Record::object();
  // Points into `root` while an object is open; this stays valid because the root gains nothing
  // until EndObject points it back.
  Record* into = &root;
  for (const Field& field : Fields()) {
    const std::string key(field.key);
    switch (field.kind) {
      case Kind::Text: (*into)[key] = std::string(field.text); break;
      case Kind::Integer: (*into)[key] = field.integer; break;
      case Kind::Real: (*into)[key] = field.real; break;
      case Kind::BeginObject: into = &((*into)[key] = Record::object()); break;
      case Kind::EndObject: into = &root; break;
    }
  }
  return root;
}

}  // namespace tovak::sdk::analytics
