/*
 * Searches a board's rows for runs of neighbouring pegs that are all unoccupied.
 * FindAvailableGroups walks the rows listed for one board and joins the windows that
 * FindGroupsInRow slides over each; FindRandomAvailableGroup draws from that joined list. Nothing
 * is remembered between calls, so the caller passes the occupied pegs each time. Groups hold plain
 * Peg pointers and do not keep the pegs alive.
 */
#include "game/games/plinko/peg_group_finder.h"

#include <algorithm>

#include "engine/core/random.h"
#include "game/games/plinko/peg.h"
#include "game/games/plinko/plinko_machine.h"

namespace tovak::game {

std::vector<PegGroupFinder::PegGroup> PegGroupFinder::FindAvailableGroups(const BasePlinkoMachine& machine,
                                                                          const PegGroupSettings& settings,
                                                                          int32_t boardIndex,
                                                                          const std::vector<Peg*>& occupiedPegs) {
  std::vector<PegGroup> groups;
  if (boardIndex < 0 || !settings.availableRows) return groups;
  const auto& perBoard = *settings.availableRows;
  if (static_cast<size_t>(boardIndex) >= perBoard.size()) return groups;
  for (int32_t row : perBoard[static_cast<size_t>(boardIndex)]) {
    const std::vector<Peg*> pegs = machine.GetPegsInRow(row);
    if (pegs.empty()) continue;
    // A row shorter than the covered count is still usable as one window over the whole row: 3
    // pegs with a count of 4 give a group size of 3.
    const int32_t groupSize = std::min(settings.coveredPegCount, static_cast<int32_t>(pegs.size()));
    std::vector<PegGroup> found = FindGroupsInRow(row, pegs, groupSize, occupiedPegs);
    groups.insert(groups.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
  }
  return groups;
}

std::vector<PegGroupFinder::PegGroup> PegGroupFinder::FindGroupsInRow(int32_t rowIndex, const std::vector<Peg*>& pegs,
                                                                      int32_t groupSize,
                                                                      const std::vector<Peg*>& occupiedPegs) {
  std::vector<PegGroup> groups;
  // A size of zero would otherwise produce empty windows, which have no edge pegs.
  if (groupSize < 1 || static_cast<int32_t>(pegs.size()) < groupSize) return groups;
  auto occupied = [&](Peg* peg) { return std::find(occupiedPegs.begin(), occupiedPegs.end(), peg) != occupiedPegs.end(); };
  // Windows may overlap. Ten pegs and a size of 3 give starts 0 to 7; with pegs 4 and 5 occupied,
  // starts 2 to 5 drop out and 0, 1, 6 and 7 remain.
  for (int32_t start = 0; start + groupSize <= static_cast<int32_t>(pegs.size()); ++start) {
    const auto first = pegs.begin() + start;
    const auto last = first + groupSize;
    if (std::any_of(first, last, occupied)) continue;
    groups.emplace_back(rowIndex, start, std::vector<Peg*>(first, last));
  }
  return groups;
}

std::optional<PegGroupFinder::PegGroup> PegGroupFinder::FindRandomAvailableGroup(const BasePlinkoMachine& machine,
                                                                                  const PegGroupSettings& settings,
                                                                                  int32_t boardIndex,
                                                                                  const std::vector<Peg*>& occupiedPegs) {
  std::vector<PegGroup> groups = FindAvailableGroups(machine, settings, boardIndex, occupiedPegs);
  if (groups.empty()) return std::nullopt;
  // The draw is over windows, not rows, so a row with more free windows is chosen more often.
  return std::move(groups[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(groups.size())))]);
}

engine::Vector3 PegGroupFinder::CalculateCenterPositionByEdges(const std::vector<Peg*>& pegs) {
  if (pegs.empty()) return {};
  const engine::Vector3 first = pegs.front()->transform()->position();
  if (pegs.size() == 1) return first;
  const engine::Vector3 last = pegs.back()->transform()->position();
  // Only the two edge pegs count, so the pegs must be passed in row order for this to be the
  // middle of the run.
  return (first + last) * 0.5f;
}

}  // namespace tovak::game
