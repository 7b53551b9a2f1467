/*
 * Reads and writes unlock levels for the three ways boards and risks can depend on each other.
 * Reads go through the application root's account; writes do not touch it directly but raise a
 * player-data request with the side's key. A side with one level of its own uses WriteIndex, and a
 * side that depends on the other uses a list indexed by the other side's option, through
 * GetLastUnlockedIndexFor and HandleUnlockFor.
 */
#include "game/mainmenu/selection_strategies.h"

#include <stdexcept>

#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/runtime/app_root.h"

namespace tovak::game {

namespace keys = PlayerDataKeys;

AccountViewModel* ISelectionStrategy::Account() const {
  IAppRoot* root = AppRoot::Current();
  return root ? root->Account() : nullptr;
}

// With {0, 0, 3}, index 2 gives 3 and index 3 gives 0. A negative index also reads as 0, so only
// the first option counts as open.
int32_t BaseSelectionStrategy::GetLastUnlockedIndexFor(const std::vector<int32_t>& list, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return 0;
  return list[static_cast<size_t>(index)];
}

// Works on its own copy of the list, so the stored levels change only through the raised request.
// For {1}, dependent index 2 and level 1, the copy grows to {1, 0, 1}; a list that is already long
// enough keeps its length.
void BaseSelectionStrategy::HandleUnlockFor(std::vector<int32_t> list, const std::string& key, int32_t dependentIndex,
                                            int32_t unlockedIndex) {
  // NOTE: a negative index of the other side has no entry to hold the level; nothing is written.
  if (dependentIndex < 0) return;
  if (list.size() < static_cast<size_t>(dependentIndex) + 1) list.resize(static_cast<size_t>(dependentIndex) + 1, 0);
  list[static_cast<size_t>(dependentIndex)] = unlockedIndex;
  // The key holds the whole list, so the levels of the other options have to be sent along with
  // the changed one.
  Raise(PlayerDataUpdateRequestEvent(key, list));
}

void BaseSelectionStrategy::WriteIndex(const std::string& key, int32_t unlockedIndex) {
  Raise(PlayerDataUpdateRequestEvent(key, unlockedIndex));
}

int32_t BaseSelectionStrategy::UnlockedBoardIndex() const {
  const AccountViewModel* account = Account();
  return account ? account->UnlockedBoardIndex() : 0;
}
int32_t BaseSelectionStrategy::UnlockedRiskIndex() const {
  const AccountViewModel* account = Account();
  return account ? account->UnlockedRiskIndex() : 0;
}
// Without an account the list is {0}, which makes every lookup in it read 0, the same as the
// single levels above.
std::vector<int32_t> BaseSelectionStrategy::UnlockedRiskFactorByBoard() const {
  const AccountViewModel* account = Account();
  return account ? account->UnlockedRiskFactorByBoard() : std::vector<int32_t>{0};
}
std::vector<int32_t> BaseSelectionStrategy::UnlockedBoardIndexByRisk() const {
  const AccountViewModel* account = Account();
  return account ? account->UnlockedBoardIndexByRisk() : std::vector<int32_t>{0};
}

// ---- Independent

std::string IndependentSelectionStrategy::BoardUnlockKey() const { return std::string(keys::LastUnlockedBoardIndex); }
std::string IndependentSelectionStrategy::RiskUnlockKey() const { return std::string(keys::LastUnlockedRiskIndex); }
// The index of the other side is ignored here, as the levels of this strategy do not depend on it.
int32_t IndependentSelectionStrategy::GetLastUnlockedBoardIndex(int32_t) const { return UnlockedBoardIndex(); }
int32_t IndependentSelectionStrategy::GetLastUnlockedRiskIndex(int32_t) const { return UnlockedRiskIndex(); }
void IndependentSelectionStrategy::HandleBoardUnlock(int32_t, int32_t unlockedBoardIndex) {
  WriteIndex(BoardUnlockKey(), unlockedBoardIndex);
}
void IndependentSelectionStrategy::HandleRiskUnlock(int32_t, int32_t unlockedRiskIndex) {
  WriteIndex(RiskUnlockKey(), unlockedRiskIndex);
}

// ---- BoardDependentRisk

std::string BoardDependentRiskStrategy::BoardUnlockKey() const { return std::string(keys::LastUnlockedBoardIndex); }
std::string BoardDependentRiskStrategy::RiskUnlockKey() const {
  return std::string(keys::LastUnlockedRiskIndexByBoard);
}
int32_t BoardDependentRiskStrategy::GetLastUnlockedBoardIndex(int32_t) const { return UnlockedBoardIndex(); }
// The board is the position in the list: with {4, 2}, board 0 opens risks 0 to 4 and board 1 only
// risks 0 to 2.
int32_t BoardDependentRiskStrategy::GetLastUnlockedRiskIndex(int32_t boardIndex) const {
  return GetLastUnlockedIndexFor(UnlockedRiskFactorByBoard(), boardIndex);
}
void BoardDependentRiskStrategy::HandleBoardUnlock(int32_t, int32_t unlockedBoardIndex) {
  WriteIndex(BoardUnlockKey(), unlockedBoardIndex);
}
// The list is read anew for each unlock, so the entry is set among the current levels of the other
// boards. The key must be the list key, since the request carries a list and not a single number.
void BoardDependentRiskStrategy::HandleRiskUnlock(int32_t boardIndex, int32_t unlockedRiskIndex) {
  HandleUnlockFor(UnlockedRiskFactorByBoard(), RiskUnlockKey(), boardIndex, unlockedRiskIndex);
}

// ---- RiskDependentBoard

std::string RiskDependentBoardStrategy::BoardUnlockKey() const {
  return std::string(keys::LastUnlockedBoardIndexByRisk);
}
std::string RiskDependentBoardStrategy::RiskUnlockKey() const { return std::string(keys::LastUnlockedRiskIndex); }
// The mirror image of the board-dependent case: the risk picks the entry, and the board level is
// its value.
int32_t RiskDependentBoardStrategy::GetLastUnlockedBoardIndex(int32_t riskIndex) const {
  return GetLastUnlockedIndexFor(UnlockedBoardIndexByRisk(), riskIndex);
}
int32_t RiskDependentBoardStrategy::GetLastUnlockedRiskIndex(int32_t) const { return UnlockedRiskIndex(); }
void RiskDependentBoardStrategy::HandleBoardUnlock(int32_t riskIndex, int32_t unlockedBoardIndex) {
  HandleUnlockFor(UnlockedBoardIndexByRisk(), BoardUnlockKey(), riskIndex, unlockedBoardIndex);
}
// Risks have one level here, so the board passed in plays no part and a plain number is written.
void RiskDependentBoardStrategy::HandleRiskUnlock(int32_t, int32_t unlockedRiskIndex) {
  WriteIndex(RiskUnlockKey(), unlockedRiskIndex);
}

// Each call makes a new strategy that the caller owns.
std::unique_ptr<ISelectionStrategy> CreateSelectionStrategy(SelectionRelationship relationship) {
  switch (relationship) {
    case SelectionRelationship::Independent:
      return std::make_unique<IndependentSelectionStrategy>();
    case SelectionRelationship::BoardDependentRisk:
      return std::make_unique<BoardDependentRiskStrategy>();
    case SelectionRelationship::RiskDependentBoard:
      return std::make_unique<RiskDependentBoardStrategy>();
  }
  // Reached only by a value that is none of the three enumerators, such as a 7 cast to the type.
  throw std::out_of_range("relationship out of range");
}

}  // namespace tovak::game
