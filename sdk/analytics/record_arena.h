#pragma once
// RecordArena: kept records packed one after another in large blocks, so that keeping a record allocates
// only when a block is full (blocks double up to 1 MiB). An entry is a FlatRecord's copy or the index of a
// record kept elsewhere, so a keeper of both kinds reads them back in the order they came.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/analytics/flat_record.h"

namespace tovak::sdk::analytics {

class RecordArena {
 public:
  void Append(const FlatRecord& record);
  void AppendReference(uint64_t index);
  // Makes room now for `bytes` more of entries, so that appending up to that much allocates nothing.
  void Reserve(size_t bytes);
  // Each entry, oldest first: a copied record as its JSON object, or a reference's index.
  void ForEach(const std::function<void(Record&&)>& onRecord, const std::function<void(uint64_t)>& onReference) const;
  void Clear();

 private:
  // Room for `bytes` more at the end of the last block.
  std::string& Room(size_t bytes);

  std::vector<std::string> blocks_;
};

}  // namespace tovak::sdk::analytics
