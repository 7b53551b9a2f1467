/*
 * Fills one row from a leaderboard entry. Load keeps a copy of the entry, sets colours, texts and
 * the owner look, and leaves the marker and number to UpdateRanking and the flag to UpdateFlag.
 * Rows are reused for other entries, so both branches of each choice set a value instead of
 * relying on a fresh row.
 */
#include "game/meta/leaderboard/leaderboard_list_item.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "game/foundation/text/number_utils.h"
#include "game/foundation/text/string_utils.h"
#include "game/meta/profile/profile_flags.h"

namespace tovak::game {
namespace {

// The score truncated toward zero; held at the 64-bit limits, and 0 for NaN, rather than overflowing.
int64_t WholeScore(double score) {
  if (std::isnan(score)) return 0;
  const double whole = std::trunc(score);
  if (whole <= static_cast<double>(std::numeric_limits<int64_t>::min())) return std::numeric_limits<int64_t>::min();
  // The limit becomes 2^63 as a double, one above the largest int64_t, so the comparison must
  // include equality: casting 2^63 itself would be undefined. A score of 1e300 ends here.
  if (whole >= static_cast<double>(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(whole);
}

}  // namespace

void LeaderboardListItem::Load(const LeaderboardEntry& entry) {
  entry_ = entry;
  const size_t colorIndex = entry.IsCurrentPlayer ? 0 : 1;
  if (colorIndex < textColors.size()) {
    if (scoreLabel) scoreLabel->color = textColors[colorIndex];
    if (usernameLabel) usernameLabel->color = textColors[colorIndex];
  }
  UpdateRanking(entry.Rank);
  if (usernameLabel) usernameLabel->text = entry.PlayerName;
  ownerState.SetState(entry.IsCurrentPlayer ? ItemOwner::Me : ItemOwner::Other);
  if (scoreLabel) scoreLabel->text = NumberUtils::ToAbbreviatedValue(WholeScore(entry.Score));
  UpdateFlag(entry);
}

void LeaderboardListItem::UpdateRanking(int32_t rank) {
  for (const engine::Ref<engine::GameObject>& marker : ranks)
    if (marker) marker->SetActive(false);
  // With no markers, size() - 1 below would wrap round to a huge index.
  if (ranks.empty()) return;
  // With four markers, rank 1 shows element 1, rank 9 is cut to 3 and shows element 3, and rank -1
  // takes the last. A shorter list also falls back to its last marker.
  const size_t shown = rank < 0 ? ranks.size() - 1 : std::min<size_t>(static_cast<size_t>(std::min(rank, 3)), ranks.size() - 1);
  if (engine::GameObject* marker = ranks[shown].get()) marker->SetActive(true);
  // Widened before adding 1, so the largest int32_t rank cannot overflow.
  if (nonTopRank) nonTopRank->text = rank < 0 ? "-" : std::to_string(static_cast<int64_t>(rank) + 1);
}

void LeaderboardListItem::UpdateFlag(const LeaderboardEntry& entry) {
  const auto flag = entry.Metadata.find("flag");
  const std::string code = flag != entry.Metadata.end() && !flag->second.empty() ? flag->second : std::string(DefaultCountryCode);
  engine::SpritePtr sprite;
  if (flags) {
    sprite = flags->GetSprite(std::string(FlagSprites::kPrefix) + StringUtils::ToLowerEnglish(code));
    // A code without a sprite, such as "zz", falls back to the default flag.
    if (!sprite) sprite = flags->GetSprite(FlagSprites::kDefaultName);
  }
  ShowFlag(flagImage.get(), sprite);
}

}  // namespace tovak::game
