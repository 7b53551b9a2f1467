/*
 * Runs the leaderboard view as a coroutine that checks the network, the player's name and the
 * board set-up in turn, submits a changed score, fetches, and then fills the list. Each run takes
 * a number from view_run_ and checks it after a wait, so a newer run or a hide makes it stop
 * without touching the view. The finished run leaves the board in current_leaderboard_, from which
 * Reload fills rows as the list asks for them. Buttons, a stored name and configuration changes
 * either start another run or only switch the state.
 */
#include "game/meta/leaderboard/leaderboard_menu.h"

#include <cmath>
#include <string>

#include "engine/async/awaitables.h"
#include "engine/core/application.h"
#include "engine/ui/rect_transform.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/date_utils.h"
#include "game/identity/leaderboard_manager.h"

namespace tovak::game {
namespace {

// NOTE: the single-precision 0.1 (0.10000000149011612) compared in double precision.
constexpr double kScoreThreshold = static_cast<double>(0.1f);

// Gives 0 for a missing item or one without a RectTransform, so such a pinned copy reserves no
// height of its own.
float HeightOf(const engine::Ref<LeaderboardListItem>& item) {
  const auto* rect = item ? dynamic_cast<const engine::RectTransform*>(item->transform()) : nullptr;
  return rect ? rect->rect().height : 0;
}

}  // namespace

void LeaderboardMenu::Awake() {
  BaseMenu::Awake();
  // Created without a length; StartCountdown supplies it once a board is known. StartCountdown
  // uses the timer without a null check, so it must exist before the first view is built.
  cooldown_timer_ = std::make_unique<Timer>(
      0, 0, [this](Timer& timer) { OnTimeElapsed(timer); }, [this](Timer& timer) { OnTimeElapsed(timer); });
}

void LeaderboardMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  // Both subscriptions last only while the menu is shown: OnBeforeHide resets them, and showing it
  // again renews them.
  config_changed_ = RemoteConfigManager::OnConfigChanged.Subscribe({this, &LeaderboardMenu::OnConfigChanged});
  set_information_ = Subscribe<PlayerDataUpdateRequestEvent>(&LeaderboardMenu::OnSetInformation);
  UpdateViewAsync().ForgetOwnedBy(OwnedTasks());
}

void LeaderboardMenu::OnBeforeHide() {
  BaseMenu::OnBeforeHide();
  config_changed_.Reset();
  set_information_.Reset();
  if (cooldown_timer_) cooldown_timer_->Stop();
  ++view_run_;  // a run still waiting must not build the view of a hidden menu
  states.SetState(States::Loading);
}

engine::Task<void> LeaderboardMenu::UpdateViewAsync() {
  const uint64_t run = ++view_run_;
  const engine::CancellationToken token = DestroyToken();
  // The token is read first: once the menu is gone, `this` is not.
  const auto isLatest = [this, run, token] { return !token.IsCancellationRequested() && run == view_run_; };

  if (engine::Application::internetReachability() == engine::NetworkReachability::NotReachable) {
    states.SetState(States::Offline);
    co_return;
  }
  const AccountViewModel* account = Account();
  // The run ends here instead of waiting for a name. Storing one raises the event that makes
  // OnSetInformation start a new run.
  if (!account || !account->IsNameSet()) {
    states.SetState(States::EditProfile);
    co_return;
  }
  states.SetState(States::Loading);
  auto frameEnd = engine::EndOfFrame(token);
  co_await frameEnd;
  if (!isLatest()) co_return;

  game::LeaderboardManager* manager = LeaderboardManager();
  if (!manager) co_return;
  if (!manager->IsConfigReady() && !manager->IsSetUpFailed()) {
    // The boards are set up a little after the sign-in: a menu opened before then waits for them
    // (or for their failure) while it is shown, instead of loading for good.
    auto boardsSetUp = engine::WaitUntil(
        [this, isLatest] {
          // The condition also holds when this run is outdated or the manager is gone, so the wait
          // ends in those cases too; the checks after it tell them apart from a finished set-up.
          const game::LeaderboardManager* waited = isLatest() ? LeaderboardManager() : nullptr;
          return !waited || waited->IsConfigReady() || waited->IsSetUpFailed();
        },
        token);
    co_await boardsSetUp;
    if (!isLatest()) co_return;
    manager = LeaderboardManager();
    if (!manager) co_return;
  }
  // A wait ended by a failed set-up arrives here as well. The calls to Boards().front() further
  // down rely on this check having passed.
  if (!manager->IsConfigReady() || !manager->Available()) {
    states.SetState(States::Unavailable);
    co_return;
  }
  account = Account();
  if (!account) co_return;
  const double score = static_cast<double>(account->LeaderboardScore());
  // Submitting comes before the fetch, so the list is requested after the new score was sent. With
  // 0 on the board and 1 stored the difference is 1 and the score is sent; with 1 on both sides it
  // is 0 and the call is skipped.
  if (std::abs(manager->Boards().front()->LastRefreshedUserScore() - score) > kScoreThreshold) {
    auto submit = manager->SetPlayerScoreAsync(score);
    co_await submit;
    if (!isLatest()) co_return;
  }
  auto fetch = manager->Fetch();
  co_await fetch;
  if (!isLatest()) co_return;
  // Looked up again because the manager or its boards may have changed during the fetch.
  manager = LeaderboardManager();
  if (!manager || !manager->Available()) co_return;

  states.SetState(States::Ready);
  // Set before BuildList, since Reload takes its rows from this board and ignores requests while
  // it is null. Holding the shared pointer keeps the board alive for rows requested later.
  current_leaderboard_ = manager->Boards().front();
  const std::vector<LeaderboardEntry>& entries = current_leaderboard_->LeaderboardEntries();
  // Stays -1 when no entry belongs to the player; otherwise the first match counts. The list
  // set-up and the scroll to the player's row both use it.
  current_player_index_ = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].IsCurrentPlayer) {
      current_player_index_ = static_cast<int32_t>(i);
      break;
    }
  }
  StartCountdown(*current_leaderboard_);
  BuildList(*current_leaderboard_);
}

void LeaderboardMenu::StartCountdown(const Leaderboard& board) {
  // Whole milliseconds until the reset: 6,400 s away gives 6,400,000, first shown as 01:46:40. The
  // division drops fractions, so less than one millisecond counts as no time left.
  const int64_t remainingMs = (board.NextReset().Ticks() - DateUtils::UtcNow().Ticks()) / DateTime::kTicksPerMillisecond;
  if (board.IsRecursive().value_or(false) && remainingMs > 0) {
    // A rebuild can find the countdown of the previous view still running, so it is stopped before
    // starting with the new length.
    if (cooldown_timer_->IsRunning()) cooldown_timer_->Stop();
    cooldown_timer_->Start(static_cast<double>(remainingMs));
    return;
  }
  // A countdown of an earlier build would write its time again.
  cooldown_timer_->Stop();
  if (countdownTimer) countdownTimer->text.clear();
}

void LeaderboardMenu::BuildList(const Leaderboard& board) {
  // A player without an entry gets a default one, so the pinned copies do not keep showing an
  // earlier entry.
  const LeaderboardEntry mine = board.CurrentPlayerEntry().value_or(LeaderboardEntry());
  for (const engine::Ref<LeaderboardListItem>& item : stickyItems)
    if (item) item->Load(mine);
  StickyRecyclingScrollView* list = entryList.get();
  if (!list) return;
  const float top = stickyItems.empty() ? 0 : HeightOf(stickyItems[0]);
  // The bottom copy counts for 20 less than its height: one 120 high gives an offset of 100.
  const float bottom = stickyItems.size() < 2 ? 0 : HeightOf(stickyItems[1]) - kBottomOffsetTrim;
  list->Setup(current_player_index_, static_cast<int32_t>(board.LeaderboardEntries().size()), true, top, bottom, true, -1);
}

void LeaderboardMenu::Reload(int32_t index, RecyclingScrollItem* baseItem, RecyclingScrollView* /*list*/) {
  auto* row = dynamic_cast<LeaderboardListItem*>(baseItem);
  const Leaderboard* board = current_leaderboard_.get();
  if (!row || !board || index < 0 || static_cast<size_t>(index) >= board->LeaderboardEntries().size()) return;
  const LeaderboardEntry& entry = board->LeaderboardEntries()[static_cast<size_t>(index)];
  row->Load(entry);
  // The item may have shown the player's row before, so a row of someone else must drop that
  // binding, or the list would still take it for the player's.
  if (entry.IsCurrentPlayer) row->Bind(index);
  else row->Unbind();
}

// Pressing this during a run is harmless to the view: the new run raises view_run_ and the older
// one stops at its next check.
void LeaderboardMenu::OnReloadButtonClick() { UpdateViewAsync().ForgetOwnedBy(OwnedTasks()); }

// Returns to the list already built, without a new run or fetch.
void LeaderboardMenu::OnDontReloadButtonClick() { states.SetState(States::Ready); }

void LeaderboardMenu::OnStickyItemClick() {
  if (StickyRecyclingScrollView* list = entryList.get()) list->SetScrollAnimated(current_player_index_, kStickyScrollSeconds);
}

void LeaderboardMenu::OnFlagSelectionButtonClick() { states.SetState(States::FlagSelection); }

void LeaderboardMenu::OnCancelFlagSelectionButtonClick() { states.SetState(States::EditProfile); }

// Without a picker no country is requested, but the view still goes back to the editor.
void LeaderboardMenu::OnConfirmFlagSelection() {
  if (const FlagSelectionController* picker = flagSelectionController.get())
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::CountryCode), picker->SelectedCountryCode()));
  states.SetState(States::EditProfile);
  if (EditProfileController* editor = editProfileController.get()) editor->ApplyFlag();
}

void LeaderboardMenu::OnSetInformation(const PlayerDataUpdateRequestEvent& e) {
  // Other keys are ignored, including the country code requested by OnConfirmFlagSelection;
  // rebuilding for that one would take the player out of the editor.
  if (e.Key == PlayerDataKeys::IsNameSet) UpdateViewAsync().ForgetOwnedBy(OwnedTasks());
}

void LeaderboardMenu::OnConfigChanged(RemoteConfigManager* /*sender*/, const EmptyEventArgs& /*args*/) {
  // Only offers the reload. The board and its rows stay as they are, which lets
  // OnDontReloadButtonClick simply show them again.
  states.SetState(States::Reload);
}

void LeaderboardMenu::OnTimeElapsed(Timer& timer) {
  if (countdownTimer) countdownTimer->text = timer.ToStringHHDDMM();
}

}  // namespace tovak::game
