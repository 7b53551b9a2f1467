/*
 * Holds the text names that messages travel under, as compile-time string views that can be passed
 * straight to TOVAK_EVENT. The constants down to ScratchStart are used by the types in events.h;
 * the second group serves messages declared with their owners. The names of the events.h types are
 * spelled out again as literals in events_test.cpp, so changing one of those texts here fails that
 * test. The views point at string literals and stay valid for the whole run.
 */
#pragma once
// The event name of every message type, one constant each. The messages return their own names; this
// table only keeps them in one place.

#include <string_view>

namespace tovak::game::EventNames {

// inline gives the program one shared object per constant however many sources include this
// header, and constexpr fixes the value while compiling, so no start-up order can find a name
// unset.
inline constexpr std::string_view GemSpent = "gem_spent";
inline constexpr std::string_view Play = "play";
inline constexpr std::string_view Finish = "finish";
// Sent by BalanceChangedEvent, yet the text ends in "change": don't derive a text from a type's
// name.
inline constexpr std::string_view BalanceChange = "balance_change";
inline constexpr std::string_view GameStateChanged = "game_state_changed";
// The text drops the word Request that both the constant and PlayerDataUpdateRequestEvent carry.
inline constexpr std::string_view PlayerDataUpdateRequest = "player_data_update";
inline constexpr std::string_view LoginSucceed = "login_succeed";
inline constexpr std::string_view AuthenticationSucceed = "authentication_succeed";
inline constexpr std::string_view LeaderboardScoreChanged = "leaderboard_score_changed";
inline constexpr std::string_view LeaderboardReset = "leaderboard_reset";
inline constexpr std::string_view RemoteConfigSynced = "remote_config_synced";
inline constexpr std::string_view MachineConfigChanged = "machine_config_changed";
inline constexpr std::string_view MenuChanged = "menu_changed";
// Belongs to BetIndexChangedEvent, whose type name lacks the Selected part.
inline constexpr std::string_view SelectedBetIndexChanged = "selected_bet_index_changed";
inline constexpr std::string_view BoardIndexChanged = "board_index_changed";
inline constexpr std::string_view RiskFactorChanged = "risk_factor_changed";
inline constexpr std::string_view RewardedSelectorUnlocked = "rewarded_selector_unlocked";
inline constexpr std::string_view RewardedPlayEarned = "rewarded_play_earned";
inline constexpr std::string_view Reclaim = "reclaim";
// EconomyPlacePath() gives the same text for EconomyPlace::FortuneWheel, so the string alone does
// not tell an event from a place.
inline constexpr std::string_view FortuneWheel = "fortune_wheel";
inline constexpr std::string_view SpecialWheelSpan = "special_wheel_span";
inline constexpr std::string_view ShieldEarned = "shield_earned";
inline constexpr std::string_view ShieldStateChanged = "shield_state_changed";
inline constexpr std::string_view MultiplyGateEarned = "multiply_gate_earned";
inline constexpr std::string_view MultiplyGatesClosed = "multiply_gates_closed";
inline constexpr std::string_view JackpotEarned = "jackpot_earned";
inline constexpr std::string_view FreeBallsEarned = "free_balls_earned";
inline constexpr std::string_view HyperDriveEarned = "hyper_drive_earned";
inline constexpr std::string_view BonusCollect = "bonus_collect";
inline constexpr std::string_view FlightStarted = "flight_started";
inline constexpr std::string_view FlyAway = "fly_away";
inline constexpr std::string_view FlightCompleted = "flight_completed";
inline constexpr std::string_view MineBoardCompleted = "mine_board_completed";
inline constexpr std::string_view UnableToMoveNext = "unable_to_move_next";
// Past tense here, while the type is called ScratchRequestEvent.
inline constexpr std::string_view ScratchRequested = "scratch_requested";
inline constexpr std::string_view ScratchStart = "scratch_start";

// Messages whose payload belongs to one owner (account, services, menus, games, tutorials).
// NOTE: "rewared_video_completed" is spelled as the game has always sent it.
inline constexpr std::string_view InventoryUpdate = "inventory_update";
inline constexpr std::string_view GemPurchased = "gem_purchased";
inline constexpr std::string_view PurchaseCompleted = "purchase_completed";
inline constexpr std::string_view RewardedVideoCompleted = "rewared_video_completed";
inline constexpr std::string_view MineSegmentChanged = "mine_segment_changed";
// A menu, a product type and an economy place share this identifier, but their name functions
// return "LuckyChest", not this snake-case text.
inline constexpr std::string_view LuckyChest = "lucky_chest";
inline constexpr std::string_view LeaderboardRankChanged = "leaderboard_rank_changed";
inline constexpr std::string_view EndlessChainItemClaimed = "endless_chain_item_claimed";
inline constexpr std::string_view ScratchCardCompleted = "scratch_card_completed";
inline constexpr std::string_view ScratchSegmentChanged = "scratch_segment_changed";
inline constexpr std::string_view TwisterCompleted = "twister_completed";
inline constexpr std::string_view CardMovedNext = "card_moved_next";
inline constexpr std::string_view PenaltyShootComplete = "penalty_shoot_complete";
inline constexpr std::string_view PenaltyShootRequest = "penalty_shoot_request";
inline constexpr std::string_view TutorialStarted = "tutorial_started";
inline constexpr std::string_view TutorialCompleted = "tutorial_completed";

}  // namespace tovak::game::EventNames
