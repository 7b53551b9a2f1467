/*
 * Defines plain data messages: each struct derives from IEvent, directly or through EconomyEvent,
 * and uses TOVAK_EVENT to tie the type to its name constant and to a flag that is readable as
 * kIsClassMessage. A sender fills the payload through a constructor and receivers read the public
 * fields. RegisterFoundationEvents() lists the types so that the bus has a binding for each, and
 * events_test.cpp scans this header for types left out of that list. A new message therefore takes
 * a name constant, a struct here and an entry in the list.
 */
#pragma once
// The common messages of the event bus: what the round framework, the meta features, the menus, the
// account and the games tell each other. Messages whose payload belongs to one owner live with that
// owner. Every type here is registered by RegisterFoundationEvents().
//
// Index: economy base; round, economy and account; selection and rewarded unlocks; meta features and
// power-ups; games.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/events/event.h"
#include "game/foundation/events/event_names.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

// The base of the gem-spent and gem-purchased messages; never registered or published itself.
class EconomyEvent : public IEvent {
 public:
  std::vector<ProductItem> Items;  // the products moved
  // The explicit default matters: a zeroed value would read as EconomyPlace::Play, because Play is
  // 0 and None is -1.
  EconomyPlace Place = EconomyPlace::None;

 protected:
  // Protected constructors let derived messages build this part but keep the base from being
  // created on its own. Its body has no TOVAK_EVENT, which is how the scan in events_test.cpp
  // tells it from a message that must be registered.
  EconomyEvent() = default;
  // The list is taken by value and moved on, so a caller's temporary vector reaches Items without
  // its elements being copied.
  EconomyEvent(std::vector<ProductItem> items, EconomyPlace place) : Items(std::move(items)), Place(place) {}
};

// Flagged true, so the registration check wants a parameterless constructor. It is the one type
// flagged true here that also carries a payload.
struct GemSpentEvent final : EconomyEvent {
  TOVAK_EVENT(GemSpentEvent, EventNames::GemSpent, true)
  GemSpentEvent() = default;
  // Declaring this constructor suppresses the implicit default one, hence the defaulted
  // constructor above it. The other messages that carry data pair their constructors in the same
  // way.
  GemSpentEvent(std::vector<ProductItem> items, EconomyPlace place) : EconomyEvent(std::move(items), place) {}
};

struct PlayEvent final : IEvent {
  TOVAK_EVENT(PlayEvent, EventNames::Play, false)
  PlayEvent() = default;
  // Both parameters are integers, so arguments in the wrong order still compile in a parenthesised
  // call; the amount comes first.
  PlayEvent(int64_t betAmount, int32_t riskIndex) : BetAmount(betAmount), RiskIndex(riskIndex) {}
  // Amounts are 64-bit, as in ProductItem, and may pass the 32-bit limit of 2,147,483,647; indexes
  // stay int32_t.
  int64_t BetAmount = 0;
  int32_t RiskIndex = 0;
};

struct FinishEvent final : IEvent {
  TOVAK_EVENT(FinishEvent, EventNames::Finish, false)
  FinishEvent() = default;
  FinishEvent(int64_t winAmount, int32_t riskIndex, float earnedMultiplier) : WinAmount(winAmount), RiskIndex(riskIndex), EarnedMultiplier(earnedMultiplier) {}
  int64_t WinAmount = 0;
  int32_t RiskIndex = 0;
  // A float keeps about seven significant digits, so don't rebuild an exact amount from it;
  // WinAmount carries the exact integer.
  float EarnedMultiplier = 0;
};

struct BalanceChangedEvent final : IEvent {
  TOVAK_EVENT(BalanceChangedEvent, EventNames::BalanceChange, false)
  BalanceChangedEvent() = default;
  // explicit stops a bare integer from silently becoming a message. The other one-argument
  // constructors here follow the same rule.
  explicit BalanceChangedEvent(int64_t amount) : Amount(amount) {}
  int64_t Amount = 0;
};

struct GameStateChangedEvent final : IEvent {
  TOVAK_EVENT(GameStateChangedEvent, EventNames::GameStateChanged, false)
  GameStateChangedEvent() = default;
  explicit GameStateChangedEvent(bool isRunning) : IsRunning(isRunning) {}
  bool IsRunning = false;
};

// Carries one key with its JSON value; a receiver calls ContainsKeys() to see whether the change
// concerns it.
struct PlayerDataUpdateRequestEvent final : IEvent {
  TOVAK_EVENT(PlayerDataUpdateRequestEvent, EventNames::PlayerDataUpdateRequest, false)
  PlayerDataUpdateRequestEvent() = default;
  PlayerDataUpdateRequestEvent(std::string key, nlohmann::json value) : Key(std::move(key)), Value(std::move(value)) {}
  std::string Key;
  // JSON null in a default-built message. nlohmann::json converts plain values implicitly, so a
  // caller may pass 3 and get a JSON integer.
  nlohmann::json Value;

  // True when Key is one of the given keys (exact, case-sensitive).
  bool ContainsKeys(std::initializer_list<std::string_view> keys) const {
    // The search stops at the first match, and an empty list gives false. Braced literals pick
    // this overload, because C++ ranks a conversion to initializer_list above one to vector, and
    // the comparison then builds no strings.
    for (std::string_view k : keys)
      if (Key == k) return true;
    return false;
  }
  bool ContainsKeys(const std::vector<std::string>& keys) const {
    // Same result rules as above, for callers that already hold their keys in a vector.
    for (const std::string& k : keys)
      if (Key == k) return true;
    return false;
  }
};

struct LoginCompletedEvent final : IEvent {
  TOVAK_EVENT(LoginCompletedEvent, EventNames::LoginSucceed, false)
  LoginCompletedEvent() = default;
  LoginCompletedEvent(AuthenticationType authType, std::string userID, bool isAccountLinking, std::string error) : AuthType(authType), UserID(std::move(userID)), IsAccountLinking(isAccountLinking), Error(std::move(error)) {}
  AuthenticationType AuthType = AuthenticationType::Guest;
  std::string UserID;
  bool IsAccountLinking = false;
  // The outcome hangs on this field alone: a default-built message has an empty Error and so
  // counts as a success, although its UserID is empty too.
  std::string Error;

  // The name stays "login_succeed" whatever the outcome: a failure has a non-empty Error.
  bool IsSuccess() const { return Error.empty(); }
};

struct AuthenticationSucceedEvent final : IEvent {
  TOVAK_EVENT(AuthenticationSucceedEvent, EventNames::AuthenticationSucceed, false)
  AuthenticationSucceedEvent() = default;
  AuthenticationSucceedEvent(game::AuthenticationType authenticationType, std::string identifier, std::string token) : AuthenticationType(authenticationType), Identifier(std::move(identifier)), Token(std::move(token)) {}
  // The field hides the enumeration of the same name inside this struct; the game:: prefix keeps
  // the type reachable here and in the constructor.
  game::AuthenticationType AuthenticationType = game::AuthenticationType::Guest;
  std::string Identifier;
  std::string Token;
};

// Has no payload, so a receiver that needs the score must get it elsewhere.
struct LeaderboardScoreChangedEvent final : IEvent {
  TOVAK_EVENT(LeaderboardScoreChangedEvent, EventNames::LeaderboardScoreChanged, false)
};

struct LeaderboardResetEvent final : IEvent {
  TOVAK_EVENT(LeaderboardResetEvent, EventNames::LeaderboardReset, false)
  LeaderboardResetEvent() = default;
  explicit LeaderboardResetEvent(std::string versionId) : VersionId(std::move(versionId)) {}
  std::string VersionId;
};

struct RemoteConfigSyncedEvent final : IEvent {
  TOVAK_EVENT(RemoteConfigSyncedEvent, EventNames::RemoteConfigSynced, false)
};

// Flagged true without a payload: it declares no constructor of its own, so the implicit default
// one meets the registration check.
struct MachineConfigChangedEvent final : IEvent {
  TOVAK_EVENT(MachineConfigChangedEvent, EventNames::MachineConfigChanged, true)
};

struct MenuChangedEvent final : IEvent {
  TOVAK_EVENT(MenuChangedEvent, EventNames::MenuChanged, false)
  MenuChangedEvent() = default;
  MenuChangedEvent(MenuType from, MenuType to) : From(from), To(to) {}
  // None is -1 and Main is 0, so a zeroed field would claim a change from or to the main menu.
  MenuType From = MenuType::None;
  MenuType To = MenuType::None;
};

// This message and the next two carry the same single Index. The type is what separates them,
// since the bus looks up bindings by type.
struct BetIndexChangedEvent final : IEvent {
  TOVAK_EVENT(BetIndexChangedEvent, EventNames::SelectedBetIndexChanged, false)
  BetIndexChangedEvent() = default;
  explicit BetIndexChangedEvent(int32_t index) : Index(index) {}
  int32_t Index = 0;
};

struct BoardIndexChangedEvent final : IEvent {
  TOVAK_EVENT(BoardIndexChangedEvent, EventNames::BoardIndexChanged, false)
  BoardIndexChangedEvent() = default;
  explicit BoardIndexChangedEvent(int32_t index) : Index(index) {}
  int32_t Index = 0;
};

struct RiskFactorChangedEvent final : IEvent {
  TOVAK_EVENT(RiskFactorChangedEvent, EventNames::RiskFactorChanged, false)
  RiskFactorChangedEvent() = default;
  explicit RiskFactorChangedEvent(int32_t index) : Index(index) {}
  int32_t Index = 0;
};

struct RewardedSelectorUnlockedEvent final : IEvent {
  TOVAK_EVENT(RewardedSelectorUnlockedEvent, EventNames::RewardedSelectorUnlocked, false)
  RewardedSelectorUnlockedEvent() = default;
  RewardedSelectorUnlockedEvent(int32_t unlockedIndex, std::string playerDataKey) : UnlockedIndex(unlockedIndex), PlayerDataKey(std::move(playerDataKey)) {}
  // The default 0 can't be told from an index 0 set by the sender.
  int32_t UnlockedIndex = 0;
  std::string PlayerDataKey;
};

struct RewardedPlayEarnedEvent final : IEvent {
  TOVAK_EVENT(RewardedPlayEarnedEvent, EventNames::RewardedPlayEarned, false)
  RewardedPlayEarnedEvent() = default;
  explicit RewardedPlayEarnedEvent(int64_t betAmount) : BetAmount(betAmount) {}
  int64_t BetAmount = 0;
};

struct ReclaimEvent final : IEvent {
  TOVAK_EVENT(ReclaimEvent, EventNames::Reclaim, false)
};

struct FortuneWheelEvent final : IEvent {
  TOVAK_EVENT(FortuneWheelEvent, EventNames::FortuneWheel, false)
  FortuneWheelEvent() = default;
  // ProductItem declares copy operations and no move, so std::move copies its two small fields
  // here.
  FortuneWheelEvent(bool isRewarded, ProductItem reward) : IsRewarded(isRewarded), Reward(std::move(reward)) {}
  bool IsRewarded = false;
  ProductItem Reward;
};

struct SpecialWheelSpanEvent final : IEvent {
  TOVAK_EVENT(SpecialWheelSpanEvent, EventNames::SpecialWheelSpan, false)
};

struct ShieldEarnedEvent final : IEvent {
  TOVAK_EVENT(ShieldEarnedEvent, EventNames::ShieldEarned, true)
};

struct ShieldStateChangedEvent final : IEvent {
  TOVAK_EVENT(ShieldStateChangedEvent, EventNames::ShieldStateChanged, false)
  ShieldStateChangedEvent() = default;
  // The number comes first and the flag second, the reverse of MineBoardCompletedEvent and
  // UnableToMoveNextEvent. Integers and bool convert to each other, so a swapped call in
  // parentheses compiles: (false, 1) gives Id 0 and IsActive true.
  ShieldStateChangedEvent(int32_t id, bool isActive) : Id(id), IsActive(isActive) {}
  int32_t Id = 0;
  bool IsActive = false;
};

struct MultiplyGateEarnedEvent final : IEvent {
  TOVAK_EVENT(MultiplyGateEarnedEvent, EventNames::MultiplyGateEarned, true)
};

struct MultiplyGatesClosedEvent final : IEvent {
  TOVAK_EVENT(MultiplyGatesClosedEvent, EventNames::MultiplyGatesClosed, false)
};

struct JackpotEarnedEvent final : IEvent {
  TOVAK_EVENT(JackpotEarnedEvent, EventNames::JackpotEarned, true)
};

struct FreeBallsEarnedEvent final : IEvent {
  TOVAK_EVENT(FreeBallsEarnedEvent, EventNames::FreeBallsEarned, false)
  FreeBallsEarnedEvent() = default;
  explicit FreeBallsEarnedEvent(int32_t ballCount) : BallCount(ballCount) {}
  int32_t BallCount = 0;
};

struct HyperDriveEarnedEvent final : IEvent {
  TOVAK_EVENT(HyperDriveEarnedEvent, EventNames::HyperDriveEarned, false)
  HyperDriveEarnedEvent() = default;
  explicit HyperDriveEarnedEvent(int32_t playCount) : PlayCount(playCount) {}
  int32_t PlayCount = 0;
};

struct BonusCollectEvent final : IEvent {
  TOVAK_EVENT(BonusCollectEvent, EventNames::BonusCollect, false)
};

struct FlightStartedEvent final : IEvent {
  TOVAK_EVENT(FlightStartedEvent, EventNames::FlightStarted, false)
};

// The one flight message with data; FlightStartedEvent and FlightCompletedEvent tell only that the
// moment has come.
struct FlyAwayEvent final : IEvent {
  TOVAK_EVENT(FlyAwayEvent, EventNames::FlyAway, false)
  FlyAwayEvent() = default;
  explicit FlyAwayEvent(float targetMultiplier) : TargetMultiplier(targetMultiplier) {}
  float TargetMultiplier = 0;
};

struct FlightCompletedEvent final : IEvent {
  TOVAK_EVENT(FlightCompletedEvent, EventNames::FlightCompleted, false)
};

struct MineBoardCompletedEvent final : IEvent {
  TOVAK_EVENT(MineBoardCompletedEvent, EventNames::MineBoardCompleted, false)
  MineBoardCompletedEvent() = default;
  MineBoardCompletedEvent(bool isWon, int32_t revealCount) : IsWon(isWon), RevealCount(revealCount) {}
  bool IsWon = false;
  int32_t RevealCount = 0;
};

struct UnableToMoveNextEvent final : IEvent {
  TOVAK_EVENT(UnableToMoveNextEvent, EventNames::UnableToMoveNext, false)
  UnableToMoveNextEvent() = default;
  UnableToMoveNextEvent(bool isWon, int32_t remainingBetCount) : IsWon(isWon), RemainingBetCount(remainingBetCount) {}
  bool IsWon = false;
  int32_t RemainingBetCount = 0;
};

// Neither this message nor ScratchStartEvent has data, so a start can't be matched to a particular
// request from its contents.
struct ScratchRequestEvent final : IEvent {
  TOVAK_EVENT(ScratchRequestEvent, EventNames::ScratchRequested, false)
};

struct ScratchStartEvent final : IEvent {
  TOVAK_EVENT(ScratchStartEvent, EventNames::ScratchStart, false)
};

}  // namespace tovak::game
