#pragma once
// Records the paths that Plinko chips replay: for one board (row count, peg and chip size) it builds the
// board through the game's own layout code in a headless world, drops recorder chips from the spawner's
// line with the engine's 2D physics, records each chip's anchored position after every fixed step, and
// keeps, per slot, the first paths that land in it (the slot's own collision reports the landing). Slots
// that falling chips rarely reach are filled by chips steered gently towards them: a small sideways force,
// switched off for the last rows so that the landing itself is left to the physics. Seeded: the same
// arguments give the same paths. Main thread; one recording at a time (it owns the engine while it runs).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/games/plinko/row_data.h"

namespace tovak::tools {

struct RecorderSettings {
  int32_t pathsPerSlot = game::PathData::PathLimit;
  int32_t chipsPerBatch = 120;  // dropped at once; they never touch each other
  int32_t maxStepsPerChip = 600;  // a chip that has not landed after this many steps is dropped
  // Longer falls are not kept: the play chip's lifetime (10 s) must outlast its path, and a chip that
  // rolls about on a peg for seconds is no pleasure to watch.
  int32_t maxPointsPerPath = 400;
  int32_t unsteeredBatches = 6;  // before steering starts
  int32_t maxBatches = 400;
  uint64_t seed = 1;
  std::function<void(const std::string&)> progress;  // a line per batch; may be empty
};

struct BoardToRecord {
  int32_t rowCount = 0;
  float pegRadius = 0;
  float chipRadius = 0;
};

// Which of the paths, replayed by play chips on the game's board, land in the slot they are filed under.
// The paths' slots are slotOf[i]. Same engine rules as RecordBoard.
std::vector<bool> ReplayLandsInSlot(const BoardToRecord& board, const std::vector<const game::Path*>& paths,
                                    const std::vector<int32_t>& slotOf);

// The paths of one board, each checked by a replay; std::runtime_error when some slot is still short of paths after maxBatches.
game::RowData RecordBoard(const BoardToRecord& board, const RecorderSettings& settings);

}  // namespace tovak::tools
