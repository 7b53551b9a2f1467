#pragma once
// The compact JSON text of a FlatRecord, byte for byte what its ToRecord().dump() gives, written into the
// caller's reused buffer without allocating once the buffer is large enough.

#include <string>

#include "sdk/analytics/flat_record.h"

namespace tovak::sdk::analytics {

// Appends the record's text to `out`. False, with `out` as it was, when a key or text is not valid UTF-8
// (the caller writes that rare record through its JSON object instead).
bool AppendJson(const FlatRecord& record, std::string& out);

}  // namespace tovak::sdk::analytics
