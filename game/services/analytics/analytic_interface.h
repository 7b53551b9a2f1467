#pragma once
// The analytics interface of the game: every analytics operation is one struct of namespace analytics,
// and IAnalytic, the one interface of a backend, takes any of them as an analytics::Event. The facade
// (AnalyticFactory) hands every event, unchanged, to each backend in order; a backend handles the events
// it reports and passes over the rest. The texts are views that live for the call only: a backend copies
// what it keeps. Main thread only.
//
// A new operation is a new struct here plus its alternative in Event; the events provider then has to
// say what it sends for it (its visitor does not build without).

#include <cstdint>
#include <string_view>
#include <variant>

#include "game/services/analytics/analytic_types.h"

namespace tovak::game {
namespace analytics {

struct StoreOpen {
  StorePaths path;
};
struct LogStartCheckout {
  double price;
  std::string_view currencyCode;
  std::string_view productId;
  StorePaths path;
};
struct LogPurchase {
  std::string_view productId;
  double price;
  std::string_view currencyCode;
  std::string_view orderId;
  std::string_view receipt;
  bool isProduction;
  StorePaths path;
};
struct SetPushToken {
  std::string_view pushToken;
};
struct WatchRewardedVideoClicked {
  std::string_view place;
};
struct RewardedVideoShowComplete {
  std::string_view place;
  std::string_view status;
};
struct ShowInterstitial {
  std::string_view place;
};
struct InterstitialShowComplete {
  std::string_view status;
};
struct BannerLoadComplete {
  std::string_view place;
  std::string_view status;
};
struct AdMedianInitialize {
  std::string_view state;
};
struct OnBannerClicked {
  std::string_view adUnitId;
};
struct OnAdRevenuePaidEvent {
  const AdRevenueInfo& adInfo;
};
struct LevelUp {
  int32_t level;
};
struct SetAttributes {
  std::string_view campaignName;
  std::string_view campaignNetwork;
  std::string_view adGroup;
};
struct Rate {
  bool isRated;
};
struct RateUsShowed {};
// The whole 64-bit balance.
struct BalanceUpdate {
  int64_t value;
};
struct InsufficientBalance {};
struct FortuneWheelRewardClaimed {
  std::string_view wheelType;
  bool rewarded;
};
struct LuckyChestRewardClaimed {
  bool rewarded;
};
// A line of the crash log.
struct Log {
  std::string_view message;
};
struct BalanceChange {
  int64_t changeAmount;
  std::string_view currencyType;
  std::string_view place;
};
struct GameFinish {
  int64_t betAmount;
  bool isRewarded;
  int64_t rewardAmount;
  int32_t riskIndex;
  int32_t boardIndex;
  float multiplier;
  int32_t segment;
};
struct RegisterButtonEvent {
  std::string_view buttonPlace;
  std::string_view buttonType;
};
struct LoginCompleted {
  std::string_view authType;
  std::string_view path;
  std::string_view state;
};
struct CharacterChanged {
  int32_t characterIndex;
};
struct MenuOpened {
  std::string_view menuName;
  bool byUserClick;
};

using Event = std::variant<StoreOpen, LogStartCheckout, LogPurchase, SetPushToken, WatchRewardedVideoClicked,
                           RewardedVideoShowComplete, ShowInterstitial, InterstitialShowComplete, BannerLoadComplete,
                           AdMedianInitialize, OnBannerClicked, OnAdRevenuePaidEvent, LevelUp, SetAttributes, Rate,
                           RateUsShowed, BalanceUpdate, InsufficientBalance, FortuneWheelRewardClaimed,
                           LuckyChestRewardClaimed, Log, BalanceChange, GameFinish, RegisterButtonEvent,
                           LoginCompleted, CharacterChanged, MenuOpened>;

}  // namespace analytics

class IAnalytic {
 public:
  virtual ~IAnalytic() = default;
  // Reports one operation; what a backend does not report it passes over.
  virtual void Report(const analytics::Event& event) = 0;
};

}  // namespace tovak::game
