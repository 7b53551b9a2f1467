#pragma once
// The start-up load of the packaged recorded chip paths: a Brotli-compressed JSON resource,
// decompressed and parsed on the thread pool into a RowDataWrapper.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "game/games/plinko/row_data.h"

namespace tovak::game {

inline constexpr std::string_view kRecordedPathsResource = "Data/PathData";

// The paths of the packaged resource, or nullptr after the error "Resource LoadAsync failed: {0}" (a
// missing resource, a damaged stream). Malformed JSON and an empty text still give a wrapper (with what
// was read; LoadFromJson logs them). Ends with OperationCanceled when `token` is cancelled meanwhile.
// Main thread, with a running scheduler; the wrapper is shared read-only with the caller.
engine::Task<std::shared_ptr<const RowDataWrapper>> LoadRecordedPathsAsync(engine::CancellationToken token = {});

// What the thread-pool step does with the resource's bytes: decompress, then parse. Any thread.
std::shared_ptr<const RowDataWrapper> ReadRecordedPaths(std::span<const uint8_t> compressed);

}  // namespace tovak::game
