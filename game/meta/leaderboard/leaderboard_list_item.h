#pragma once
// LeaderboardListItem: one row of the leaderboard: rank marker and number, country flag, player name and
// score, in the player's own colour and look for the player's own entry. The pinned copies of the player's
// row are rows of this kind too. Members are set by the layout; main thread only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/identity/leaderboard_entry.h"
#include "game/shell/scrollviews/sticky_list.h"

namespace tovak::game {

class LeaderboardListItem : public StickyRecyclingScrollItem {
 public:
  enum class ItemOwner : int32_t { Me = 0, Other = 1 };

  static constexpr std::string_view DefaultCountryCode = "default";

  // ---- layout data
  // Elements 0, 1 and 2 mark the first three places, element 3 every other place; the last one also
  // marks an unknown rank.
  std::vector<engine::Ref<engine::GameObject>> ranks;
  engine::Ref<engine::Text> nonTopRank;
  engine::Ref<engine::Text> usernameLabel;
  engine::Ref<engine::Text> scoreLabel;
  StateBy<ItemOwner, engine::GameObject> ownerState;
  // Element 0 for the player's own row, element 1 for the others.
  std::vector<engine::Color> textColors;
  engine::Ref<engine::Image> flagImage;
  std::shared_ptr<const engine::SpriteAtlas> flags;

  // Shows the entry. Main thread.
  void Load(const LeaderboardEntry& entry);
  // Ranks count from 0 in the data and from 1 on screen; a negative rank is unknown ("-").
  void UpdateRanking(int32_t rank);
  // The atlas's "flag-<code>" for the entry's "flag" metadata (lower-cased), else "flag-default".
  void UpdateFlag(const LeaderboardEntry& entry);

  const LeaderboardEntry& Entry() const { return entry_; }

 private:
  LeaderboardEntry entry_;
};

}  // namespace tovak::game
