/*
 * Sorts reported events by their variant alternative into three public lists, which a test reads
 * back directly.
 */
#pragma once
// An analytics sink for account tests: records the balance and level reports, ignores the rest.

#include <string>
#include <variant>
#include <vector>

#include "game/services/analytics/analytic_interface.h"

namespace tovak::game::testing {

class RecordingAnalytic final : public IAnalytic {
 public:
  struct BalanceChangeCall {
    int64_t amount;
    std::string currency;
    std::string place;
    // Compares amount, currency and place, so a test can match a whole list against the expected
    // calls.
    friend bool operator==(const BalanceChangeCall&, const BalanceChangeCall&) = default;
  };
  // Each list keeps arrival order, but the order between different lists is not recorded.
  std::vector<BalanceChangeCall> balanceChanges;
  std::vector<int64_t> balanceUpdates;
  std::vector<int32_t> levelUps;

  void Report(const analytics::Event& event) override {
    if (const auto* change = std::get_if<analytics::BalanceChange>(&event)) {
      // Copies both texts into owned strings, so the record does not depend on the event's
      // lifetime.
      balanceChanges.push_back({change->changeAmount, std::string(change->currencyType), std::string(change->place)});
    } else if (const auto* update = std::get_if<analytics::BalanceUpdate>(&event)) {
      balanceUpdates.push_back(update->value);
    } else if (const auto* levelUp = std::get_if<analytics::LevelUp>(&event)) {
      levelUps.push_back(levelUp->level);
    }
  }
};

}  // namespace tovak::game::testing
