#pragma once
// How a control panel's board and risk unlocks depend on each other. A strategy reads the last unlocked
// option of each side from the account and turns an unlock into the player-data write of that side's
// key ("lubi", "luri" for one level per side; "lurfibb", "lubibr" for one level per option of the other
// side). A last unlocked index n means options 0 to n are open. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tovak::game {

class AccountViewModel;

enum class SelectionRelationship : int32_t {
  Independent = 0,         // one level for boards, one for risks
  BoardDependentRisk = 1,  // one level for boards, a risk level per board
  RiskDependentBoard = 2,  // one level for risks, a board level per risk
};

class ISelectionStrategy {
 public:
  virtual ~ISelectionStrategy() = default;

  // The application root's account; nullptr while there is none (every level then reads as 0).
  virtual AccountViewModel* Account() const;
  virtual SelectionRelationship Relationship() const = 0;
  virtual std::string BoardUnlockKey() const = 0;
  virtual std::string RiskUnlockKey() const = 0;
  virtual int32_t GetLastUnlockedBoardIndex(int32_t riskIndex) const = 0;
  virtual int32_t GetLastUnlockedRiskIndex(int32_t boardIndex) const = 0;
  // Raise the player-data request that stores the unlock; the account applies it at once.
  virtual void HandleBoardUnlock(int32_t riskIndex, int32_t unlockedBoardIndex) = 0;
  virtual void HandleRiskUnlock(int32_t boardIndex, int32_t unlockedRiskIndex) = 0;
};

class BaseSelectionStrategy : public ISelectionStrategy {
 protected:
  // Entry `index` of a per-option list; 0 past its end (that option has no level stored yet).
  static int32_t GetLastUnlockedIndexFor(const std::vector<int32_t>& list, int32_t index);
  // Pads `list` with zeros up to `dependentIndex` + 1 entries, sets that entry and writes the whole list.
  static void HandleUnlockFor(std::vector<int32_t> list, const std::string& key, int32_t dependentIndex,
                              int32_t unlockedIndex);
  static void WriteIndex(const std::string& key, int32_t unlockedIndex);

  int32_t UnlockedBoardIndex() const;
  int32_t UnlockedRiskIndex() const;
  std::vector<int32_t> UnlockedRiskFactorByBoard() const;
  std::vector<int32_t> UnlockedBoardIndexByRisk() const;
};

class IndependentSelectionStrategy final : public BaseSelectionStrategy {
 public:
  SelectionRelationship Relationship() const override { return SelectionRelationship::Independent; }
  std::string BoardUnlockKey() const override;
  std::string RiskUnlockKey() const override;
  int32_t GetLastUnlockedBoardIndex(int32_t riskIndex) const override;
  int32_t GetLastUnlockedRiskIndex(int32_t boardIndex) const override;
  void HandleBoardUnlock(int32_t riskIndex, int32_t unlockedBoardIndex) override;
  void HandleRiskUnlock(int32_t boardIndex, int32_t unlockedRiskIndex) override;
};

class BoardDependentRiskStrategy final : public BaseSelectionStrategy {
 public:
  SelectionRelationship Relationship() const override { return SelectionRelationship::BoardDependentRisk; }
  std::string BoardUnlockKey() const override;
  std::string RiskUnlockKey() const override;
  int32_t GetLastUnlockedBoardIndex(int32_t riskIndex) const override;
  int32_t GetLastUnlockedRiskIndex(int32_t boardIndex) const override;
  void HandleBoardUnlock(int32_t riskIndex, int32_t unlockedBoardIndex) override;
  void HandleRiskUnlock(int32_t boardIndex, int32_t unlockedRiskIndex) override;
};

class RiskDependentBoardStrategy final : public BaseSelectionStrategy {
 public:
  SelectionRelationship Relationship() const override { return SelectionRelationship::RiskDependentBoard; }
  std::string BoardUnlockKey() const override;
  std::string RiskUnlockKey() const override;
  int32_t GetLastUnlockedBoardIndex(int32_t riskIndex) const override;
  int32_t GetLastUnlockedRiskIndex(int32_t boardIndex) const override;
  void HandleBoardUnlock(int32_t riskIndex, int32_t unlockedBoardIndex) override;
  void HandleRiskUnlock(int32_t boardIndex, int32_t unlockedRiskIndex) override;
};

// The strategy of a relationship; std::out_of_range for a value outside the enumeration.
std::unique_ptr<ISelectionStrategy> CreateSelectionStrategy(SelectionRelationship relationship);

}  // namespace tovak::game
