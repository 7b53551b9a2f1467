#pragma once
// LeaderboardMenu: the first online leaderboard as a recycling list of rows with the player's own row
// pinned at the top or bottom while it is scrolled out, and a countdown to the board's next reset. Until
// the player has set a display name it shows the profile editor instead; it also shows the loss of the
// network, a board that is not available and a change of the remote configuration. Members are set by
// the layout; main thread only.
//
// NOTE: views are built by runs of UpdateViewAsync that may overlap (showing, the reload button, the name
// being stored); only the run started last may change the view, and hiding the menu ends every run.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/identity/leaderboard.h"
#include "game/meta/leaderboard/leaderboard_list_item.h"
#include "game/meta/profile/profile_edit_controller.h"
#include "game/meta/profile/profile_flag_selection.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/scrollviews/sticky_list.h"

namespace tovak::game {

class LeaderboardMenu final : public BaseMenu, public IRecyclingScrollReloader {
 public:
  enum class States : int32_t { Loading = 0, Ready = 1, Reload = 2, Unavailable = 3, EditProfile = 4, FlagSelection = 5, Offline = 6 };

  static constexpr float kStickyScrollSeconds = 2;
  static constexpr float kBottomOffsetTrim = 20;

  // ---- layout data
  engine::Ref<StickyRecyclingScrollView> entryList;
  // Element 0 is the copy pinned at the top, element 1 the copy pinned at the bottom.
  std::vector<engine::Ref<LeaderboardListItem>> stickyItems;
  StateBy<States, engine::GameObject> states;
  engine::Ref<engine::Text> countdownTimer;
  engine::Ref<EditProfileController> editProfileController;
  engine::Ref<FlagSelectionController> flagSelectionController;

  MenuType GetMenuType() const override { return MenuType::Leaderboard; }

  // Builds the view: Offline, EditProfile, or Loading and then Unavailable or Ready (or Loading for as
  // long as the leaderboards are not configured). A failed submission or fetch ends it in Loading.
  engine::Task<void> UpdateViewAsync();

  void OnReloadButtonClick();
  void OnDontReloadButtonClick();
  // A tap on a pinned copy: the list scrolls to the player's row.
  void OnStickyItemClick();
  void OnFlagSelectionButtonClick();
  void OnCancelFlagSelectionButtonClick();
  // Stores the picked country ("cc") and goes back to the editor.
  void OnConfirmFlagSelection();

  void Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* list) override;

  States State() const { return states.State(); }
  const Leaderboard* CurrentLeaderboard() const { return current_leaderboard_.get(); }
  int32_t CurrentPlayerIndex() const { return current_player_index_; }
  const Timer& CooldownTimer() const { return *cooldown_timer_; }

 protected:
  void Awake() override;
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  void OnSetInformation(const PlayerDataUpdateRequestEvent& e);
  void OnConfigChanged(RemoteConfigManager* sender, const EmptyEventArgs& args);
  void OnTimeElapsed(Timer& timer);
  void StartCountdown(const Leaderboard& board);
  void BuildList(const Leaderboard& board);

  std::shared_ptr<Leaderboard> current_leaderboard_;
  int32_t current_player_index_ = -1;
  std::unique_ptr<Timer> cooldown_timer_;
  engine::Subscription config_changed_;
  engine::Subscription set_information_;
  // Counts the view runs started (and hides): a run goes on only while it is the latest.
  uint64_t view_run_ = 0;
};

}  // namespace tovak::game
