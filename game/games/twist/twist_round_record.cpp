/*
 * Keeps one unfinished round under a single preference key and judges whether a round still fits a
 * given segment. Loading does not run that judgement, so a caller has to make it before using the
 * stored board, risk or ring positions as indices.
 */
#include "game/games/twist/twist_round_record.h"

#include <algorithm>

#include "engine/core/debug.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

std::string WhyTwistRoundCannotResume(const TwistRoundRecord& record, const TwistSegmentModel& segment,
                                      const std::vector<int64_t>& bets, size_t ringCount) {
  // Board is checked before it is used as an index, and Risk likewise below. The record's Segment
  // is not compared here.
  if (record.Board < 0 || static_cast<size_t>(record.Board) >= segment.Boards.size()) return Format("no board {0}", {record.Board});
  const TwistBoardModel& board = segment.Boards[static_cast<size_t>(record.Board)];
  if (record.Risk < 0 || static_cast<size_t>(record.Risk) >= board.Risks.size()) return Format("no risk {0}", {record.Risk});
  const TwistRiskModel& risk = board.Risks[static_cast<size_t>(record.Risk)];
  if (record.Rings.size() != ringCount || risk.Rings.size() < ringCount) return Format("{0} rings stored", {record.Rings.size()});
  // A position may equal the number of steps: with 4 steps, 0 to 4 pass and 5 is refused.
  for (size_t i = 0; i < record.Rings.size(); ++i)
    if (record.Rings[i] < 0 || record.Rings[i] > static_cast<int32_t>(risk.Rings[i].Steps.size()))
      return Format("ring {0} at {1}", {i, record.Rings[i]});
  if (std::find(bets.begin(), bets.end(), record.Bet) == bets.end()) return Format("bet {0} not offered", {record.Bet});
  if (record.OwedInstantReward < 0) return Format("owed {0}", {record.OwedInstantReward});
  return {};
}

std::optional<TwistRoundRecord> TwistRoundStore::Load() {
  if (!PrefsUtils::HasKey(kTwistRoundKey)) return std::nullopt;
  const TwistRoundRecord none;
  // The default record doubles as the mark of a failed read. It lists no rings, so it could not
  // resume on a machine that has some.
  TwistRoundRecord record = PrefsUtils::GetValue<TwistRoundRecord>(kTwistRoundKey, none);
  if (record == none) {
    engine::Debug::LogWarning("The stored Twist round could not be read; it is dropped");
    Clear();
    return std::nullopt;
  }
  return record;
}

void TwistRoundStore::Save(const TwistRoundRecord& record) { PrefsUtils::SetValue(kTwistRoundKey, record); }

void TwistRoundStore::Clear() {
  if (PrefsUtils::HasKey(kTwistRoundKey)) PrefsUtils::DeleteKey(kTwistRoundKey);
}

}  // namespace tovak::game
