#pragma once
// PegGroupFinder: the runs of neighbouring pegs in a board's rows that nothing occupies yet, where an
// extra board object spanning several pegs (a gate) may be placed. Main thread (reads the pegs).

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace tovak::game {

class BasePlinkoMachine;
class Peg;

// Which rows of each board take a group and how many pegs a group spans.
struct PegGroupSettings {
  std::optional<std::vector<std::vector<int32_t>>> availableRows;  // per board index, its row numbers
  int32_t coveredPegCount = 0;
};

struct PegGroupFinder {
  struct PegGroup {
    int32_t RowIndex = 0;
    int32_t StartIndex = 0;  // of the first peg within its row
    std::vector<Peg*> Pegs;

    PegGroup(int32_t rowIndex, int32_t startIndex, std::vector<Peg*> pegs)
        : RowIndex(rowIndex), StartIndex(startIndex), Pegs(std::move(pegs)) {}
  };

  // For each row the settings list for the board (rows outside the board skipped): the free windows of
  // min(coveredPegCount, the row's peg count) pegs. Empty for a negative board index or a board without rows.
  static std::vector<PegGroup> FindAvailableGroups(const BasePlinkoMachine& machine, const PegGroupSettings& settings,
                                                   int32_t boardIndex, const std::vector<Peg*>& occupiedPegs);
  // Every window of groupSize consecutive pegs, left to right, that holds no occupied peg. Stateless.
  static std::vector<PegGroup> FindGroupsInRow(int32_t rowIndex, const std::vector<Peg*>& pegs, int32_t groupSize,
                                               const std::vector<Peg*>& occupiedPegs);
  // One of the available groups, uniformly at random; none when there is none.
  static std::optional<PegGroup> FindRandomAvailableGroup(const BasePlinkoMachine& machine,
                                                          const PegGroupSettings& settings, int32_t boardIndex,
                                                          const std::vector<Peg*>& occupiedPegs);
  // The world point halfway between the first and the last peg; the peg's own for one, zero for none.
  static engine::Vector3 CalculateCenterPositionByEdges(const std::vector<Peg*>& pegs);
};

}  // namespace tovak::game
