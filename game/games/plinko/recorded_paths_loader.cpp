#include "game/games/plinko/recorded_paths_loader.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/core/type_name.h"
#include "engine/resources/resources.h"
#include "game/games/plinko/brotli_tools.h"

namespace tovak::game {
namespace {

std::shared_ptr<const RowDataWrapper> LoadAndRead() {
  // NOTE: Exists first, so a missing resource is this loader's one error line, not also the resource
  // library's warning.
  std::optional<std::vector<uint8_t>> bytes;
  if (engine::Resources::Exists(kRecordedPathsResource)) bytes = engine::Resources::LoadBytes(kRecordedPathsResource);
  if (!bytes) throw std::runtime_error("Resources '" + std::string(kRecordedPathsResource) + "' not found or not a TextAsset.");
  return ReadRecordedPaths(*bytes);
}

}  // namespace

std::shared_ptr<const RowDataWrapper> ReadRecordedPaths(std::span<const uint8_t> compressed) {
  const std::string text = BrotliTools::DecompressBytes(compressed);
  return std::make_shared<const RowDataWrapper>(text);
}

engine::Task<std::shared_ptr<const RowDataWrapper>> LoadRecordedPathsAsync(engine::CancellationToken token) {
  std::shared_ptr<const RowDataWrapper> wrapper;
  try {
    // The resource is read, decompressed and parsed on a worker; its bytes go when the job ends.
    auto load = engine::RunOnThreadPool(&LoadAndRead);
    wrapper = co_await load;
  } catch (const std::exception& error) {
    engine::Debug::LogError("Resource LoadAsync failed: " + engine::FullTypeName(typeid(error)) + ": " + error.what());
  }
  token.ThrowIfCancellationRequested();
  co_return wrapper;
}

}  // namespace tovak::game
