#pragma once
// The arguments a chip spawner drops chips with: how many, how far apart in time, how big, from where,
// and the bet of the round the chips belong to (each chip pays with it, whatever the bet is when it
// lands). Plain values; any thread.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace tovak::game {

struct PlinkoChipArgs {
  int32_t SpawnCount = 0;
  float SpawnDelay = 0;  // seconds of game time between two chips
  float Radius = 0;      // the side of the chip's square, in layout units
  engine::Vector2 StartPosition;  // anchored, in the spawner's parent
  int64_t Bet = 0;                // gems; what a landing of these chips is multiplied by

  PlinkoChipArgs() = default;
  PlinkoChipArgs(int32_t spawnCount, float spawnDelay, float radius, engine::Vector2 startPosition)
      : SpawnCount(spawnCount), SpawnDelay(spawnDelay), Radius(radius), StartPosition(startPosition) {}
  virtual ~PlinkoChipArgs() = default;
  PlinkoChipArgs(const PlinkoChipArgs&) = default;
  PlinkoChipArgs& operator=(const PlinkoChipArgs&) = default;
  PlinkoChipArgs(PlinkoChipArgs&&) = default;
  PlinkoChipArgs& operator=(PlinkoChipArgs&&) = default;
};

// A recorded path to replay; the chip starts at its first point. The path is shared, not copied: the
// machine hands out the recorded data itself (kept alive by the pointer), so a drop copies no points.
struct DeterministicChipArgs : PlinkoChipArgs {
  using PathPtr = std::shared_ptr<const std::vector<engine::Vector2>>;
  PathPtr Path;  // never null once constructed with a path

  DeterministicChipArgs() = default;
  // NOTE: an empty path starts at the origin and the chip that gets it never moves (it leaves the board
  // when its lifetime ends); the recorded data always holds at least one point per path.
  DeterministicChipArgs(int32_t spawnCount, float spawnDelay, float radius, PathPtr path, int64_t bet = 0)
      : PlinkoChipArgs(spawnCount, spawnDelay, radius, path && !path->empty() ? path->front() : engine::Vector2{}),
        Path(path ? std::move(path) : std::make_shared<const std::vector<engine::Vector2>>()) {
    Bet = bet;
  }
  // A path of its own (tests and tools).
  DeterministicChipArgs(int32_t spawnCount, float spawnDelay, float radius, std::vector<engine::Vector2> points,
                        int64_t bet = 0)
      : DeterministicChipArgs(spawnCount, spawnDelay, radius,
                              std::make_shared<const std::vector<engine::Vector2>>(std::move(points)), bet) {}

  const std::vector<engine::Vector2>& Points() const { return *Path; }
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
