#pragma once
// What the rocket-and-plane screen and the balloon screen share of a crash round: the payout arithmetic
// and texts, the board options' texts, and the machine panel's rect for the selectors shown. Main thread
// only where a panel is touched; the rest is stateless.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/games/shared/flight_models.h"
#include "game/mainmenu/game_control_panel.h"

namespace tovak::game {

// The index into a control panel's machine rects: which selectors are shown.
enum class CrashBoardSize : int32_t { Regular = 0, OnlyBoardSelection = 1, OnlyRiskSelection = 2, Enlarged = 3 };

inline constexpr const char* kGemSpriteTag = "<sprite name=\"gem\">";

// The machine rect of the selectors shown (risk, board).
CrashBoardSize BoardSizeFor(bool riskShown, bool boardShown);
// The multiplier of a board option: a float in its shortest form, as "100x" or "2.5x".
std::string MaxMultiplierText(float multiplier);
// What a cash-out pays: the single-precision product of multiplier and bet, truncated toward zero.
float CashOutProduct(float multiplier, int64_t bet);
int64_t RewardOfProduct(float product);
// The earning text "+ <gem>N" of a product shown in whole gems with group separators.
std::string EarningText(float product);

// Shows the panel's risk and board selectors as the options need and gives `machinePanel` the position and
// size of the matching reference rect (a missing one leaves it as it is).
void ApplyMachinePanelRect(GameControlGroup* panel, const std::vector<engine::Ref<engine::RectTransform>>& references,
                           engine::RectTransform* machinePanel);
// The options both crash screens offer from the model (each also for a missing model): the risk count and
// the selected risk's board count (at least 1 each), the first rewarded bet and the bets.
int32_t RiskOptionCountOf(const FlightModel* model);
int32_t BoardOptionCountOf(const FlightModel* model, int32_t riskIndex);
int32_t RewardedBetStartIndexOf(const FlightModel* model);
std::vector<int64_t> BetsOf(const FlightModel* model);
// The round's analytics report; the crash games have no play-count segment (-1).
void ReportFlightRound(int64_t bet, bool rewarded, int64_t reward, int32_t riskIndex, int32_t boardIndex, float multiplier);
// The board-feature reset of the crash screens: the per-board unlocked risks back to [0], risk 0 selected.
void ResetFlightBoardFeatures();
// Each board's "max_multiplier" of the risk as MaxMultiplierText, in selector order.
std::vector<std::string> BoardDescriptionsOf(const FlightModel* model, int32_t riskIndex);

}  // namespace tovak::game
