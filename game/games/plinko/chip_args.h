#pragma once
// The arguments a chip spawner drops chips with: how many, how far apart in time, how big and from where.
// Plain values; any thread.

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace tovak::game {

struct PlinkoChipArgs {
  int32_t SpawnCount = 0;
  float SpawnDelay = 0;  // seconds of game time between two chips
  float Radius = 0;      // the side of the chip's square, in layout units
  engine::Vector2 StartPosition;  // anchored, in the spawner's parent

  PlinkoChipArgs() = default;
  PlinkoChipArgs(int32_t spawnCount, float spawnDelay, float radius, engine::Vector2 startPosition)
      : SpawnCount(spawnCount), SpawnDelay(spawnDelay), Radius(radius), StartPosition(startPosition) {}
  virtual ~PlinkoChipArgs() = default;
  PlinkoChipArgs(const PlinkoChipArgs&) = default;
  PlinkoChipArgs& operator=(const PlinkoChipArgs&) = default;
  PlinkoChipArgs(PlinkoChipArgs&&) = default;
  PlinkoChipArgs& operator=(PlinkoChipArgs&&) = default;
};

// A recorded path to replay; the chip starts at its first point.
struct DeterministicChipArgs : PlinkoChipArgs {
  // Shared with the recorded data it comes from, so that handing a chip its path copies nothing.
  std::shared_ptr<const std::vector<engine::Vector2>> Path;

  DeterministicChipArgs() = default;
  // NOTE: an empty path starts at the origin and the chip that gets it never moves (it leaves the board
  // when its lifetime ends); the recorded data always holds at least one point per path.
  DeterministicChipArgs(int32_t spawnCount, float spawnDelay, float radius, std::vector<engine::Vector2> points)
      : DeterministicChipArgs(spawnCount, spawnDelay, radius,
                              std::make_shared<std::vector<engine::Vector2>>(std::move(points)), 0) {}
  // The same over a path someone else owns (an aliasing handle into the recorded data).
  static DeterministicChipArgs Sharing(int32_t spawnCount, float spawnDelay, float radius,
                                       std::shared_ptr<const std::vector<engine::Vector2>> path) {
    return DeterministicChipArgs(spawnCount, spawnDelay, radius, std::move(path), 0);
  }

  // The path's points; empty without a path.
  std::span<const engine::Vector2> Points() const {
    return Path ? std::span<const engine::Vector2>(*Path) : std::span<const engine::Vector2>();
  }

 private:
  DeterministicChipArgs(int32_t spawnCount, float spawnDelay, float radius,
                        std::shared_ptr<const std::vector<engine::Vector2>> path, int /*shared*/)
      : PlinkoChipArgs(spawnCount, spawnDelay, radius, !path || path->empty() ? engine::Vector2{} : path->front()),
        Path(std::move(path)) {}
};

// A physics chip pushed sideways towards the board's centre line.
struct ForcedChipArgs : PlinkoChipArgs {
  float Force = 0;

  ForcedChipArgs() = default;
  ForcedChipArgs(float force, int32_t spawnCount, float spawnDelay, float radius, engine::Vector2 startPosition)
      : PlinkoChipArgs(spawnCount, spawnDelay, radius, startPosition), Force(force) {}
};

// A physics chip dropped to record a path; the board it falls through.
struct RecorderChipArgs : PlinkoChipArgs {
  int32_t StartPegCount = 0;
  int32_t RowCount = 0;

  RecorderChipArgs() = default;
  RecorderChipArgs(int32_t startPegCount, int32_t rowCount, int32_t spawnCount, float radius, float spawnDelay,
                   engine::Vector2 startPosition)
      : PlinkoChipArgs(spawnCount, spawnDelay, radius, startPosition), StartPegCount(startPegCount),
        RowCount(rowCount) {}
};

}  // namespace tovak::game
