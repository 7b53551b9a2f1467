/*
 * Hands the message types of events.h to the Bootstrapper in a single call, as template arguments.
 * A type that is renamed or removed there stops this from compiling, while one that is added must
 * be entered by hand.
 */
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/events.h"

namespace tovak::game {

// The one list of the foundation's message types: a type in events.h that is missing here fails the
// registration test.
void RegisterFoundationEvents() {
  // EconomyEvent is left out because it is only a base; GemSpentEvent stands for itself.
  Bootstrapper::Register<
    GemSpentEvent,
    PlayEvent,
    FinishEvent,
    BalanceChangedEvent,
    GameStateChangedEvent,
    PlayerDataUpdateRequestEvent,
    LoginCompletedEvent,
    AuthenticationSucceedEvent,
    LeaderboardScoreChangedEvent,
    LeaderboardResetEvent,
    RemoteConfigSyncedEvent,
    MachineConfigChangedEvent,
    MenuChangedEvent,
    BetIndexChangedEvent,
    BoardIndexChangedEvent,
    RiskFactorChangedEvent,
    RewardedSelectorUnlockedEvent,
    RewardedPlayEarnedEvent,
    ReclaimEvent,
    FortuneWheelEvent,
    SpecialWheelSpanEvent,
    ShieldEarnedEvent,
    ShieldStateChangedEvent,
    MultiplyGateEarnedEvent,
    MultiplyGatesClosedEvent,
    JackpotEarnedEvent,
    FreeBallsEarnedEvent,
    HyperDriveEarnedEvent,
    BonusCollectEvent,
    FlightStartedEvent,
    FlyAwayEvent,
    FlightCompletedEvent,
    MineBoardCompletedEvent,
    UnableToMoveNextEvent,
    ScratchRequestEvent,
    ScratchStartEvent>();
}

}  // namespace tovak::game
