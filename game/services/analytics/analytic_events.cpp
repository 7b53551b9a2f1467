#include "game/services/analytics/analytic_events.h"

#include <utility>

#include "game/foundation/text/string_utils.h"
#include "game/services/common/online_services_initializer.h"
#include "sdk/crash/crash_reporter.h"

namespace tovak::game {
namespace {

using sdk::analytics::AnalyticsService;
using sdk::crash::CrashReporter;
using sdk::remoteconfig::DependencyStatus;
namespace Standard = sdk::analytics;

constexpr int32_t kPushTokenPieceLength = 100;

std::string Text(std::string_view text) { return std::string(text); }
std::string TrueFalse(bool value) { return value ? "True" : "False"; }
std::string StorePath(StorePaths path) { return StringUtils::ToLowerEnglish(StorePathsName(path)); }

AnalyticEvents::Parameter Param(std::string_view name, std::string_view value) {
  return {std::string(name), std::string(value)};
}
AnalyticEvents::Parameter Param(std::string_view name, int64_t value) { return {std::string(name), value}; }
AnalyticEvents::Parameter Param(std::string_view name, double value) { return {std::string(name), value}; }

}  // namespace

AnalyticEvents::AnalyticEvents(DependencyCheck dependencyCheck) : check_(std::move(dependencyCheck)) {
  if (!check_) check_ = [] { return OnlineServicesInitializer::CheckAndFixDependenciesAsync(); };
  Initialize().ForgetOwnedBy(tasks_);
}

engine::Task<void> AnalyticEvents::Initialize() { return Start(state_, check_); }

engine::Task<void> AnalyticEvents::Start(std::weak_ptr<State> weak, DependencyCheck check) {
  DependencyStatus status = DependencyStatus::UnavailableOther;
  try {
    auto dependencies = check();
    status = co_await dependencies;
  } catch (...) {
    co_return;
  }
  const std::shared_ptr<State> state = weak.lock();
  if (!state || status != DependencyStatus::Available) co_return;
  // NOTE: ready before the backlog goes out, so that a delivery failing halfway leaves the rest queued
  // for the next record instead of holding every record of the run back.
  state->isReadyToSend = true;
  Process(*state);
}

void AnalyticEvents::LogEventWithParam(std::string name, std::vector<Parameter> parameters) {
  EventDataWitParam record;
  record.name = std::move(name);
  record.parameters = std::move(parameters);
  LogEvent(std::move(record));
}

void AnalyticEvents::LogEventWithProperty(std::string property, std::string value) {
  EventDataWithProperty record;
  record.name = std::move(property);
  record.value = std::move(value);
  LogEvent(std::move(record));
}

void AnalyticEvents::LogEventWithValue(std::string name, nlohmann::json value) {
  EventDataWitValue record;
  record.name = std::move(name);
  record.value = std::move(value);
  LogEvent(std::move(record));
}

void AnalyticEvents::LogEvent(EventRecord record) {
  state_->queue.Enqueue(std::move(record));
  if (state_->isReadyToSend) ProcessEvents();
}

void AnalyticEvents::ProcessEvents() { Process(*state_); }

void AnalyticEvents::Process(State& state) {
  while (state.queue.Count() > 0) Deliver(state.queue.Dequeue());
}

void AnalyticEvents::Deliver(const EventRecord& record) {
  if (const auto* event = std::get_if<EventDataWitParam>(&record)) {
    AnalyticsService::DefaultInstance()->LogEvent(event->name, event->parameters);
  } else if (const auto* property = std::get_if<EventDataWithProperty>(&record)) {
    AnalyticsService::DefaultInstance()->SetUserProperty(property->name, property->value);
  } else if (const auto* action = std::get_if<EventDataWitValue>(&record)) {
    const nlohmann::json& value = action->value;
    if (action->name == AnalyticEventNames::SetUserId && value.is_string()) {
      const std::string& userId = value.get_ref<const std::string&>();
      AnalyticsService::DefaultInstance()->SetUserId(userId);
      CrashReporter::DefaultInstance()->SetUserId(userId);
    } else if (action->name == AnalyticEventNames::Log && value.is_string()) {
      CrashReporter::DefaultInstance()->Log(value.get_ref<const std::string&>());
    } else if (action->name == AnalyticEventNames::CustomKey && value.is_array() && value.size() == 2 &&
               value[0].is_string() && value[1].is_string()) {
      CrashReporter::DefaultInstance()->SetCustomKey(value[0].get_ref<const std::string&>(),
                                                     value[1].get_ref<const std::string&>());
    }
  }
}

namespace {

// One overload per operation: the records it queues, in order.
struct EventWriter {
  AnalyticEvents& events;

  void operator()(const analytics::StoreOpen& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::StoreOpen), {Param(ParameterNames::Path, StorePath(e.path))});
  }
  void operator()(const analytics::LogStartCheckout&) const {
    events.LogEventWithParam(Text(AnalyticEventNames::BeginCheckout), {});
  }
  void operator()(const analytics::LogPurchase& e) const {
    events.LogEventWithParam(Text(Standard::StandardEvents::Purchase),
                             {Param(ParameterNames::Path, StorePath(e.path)), Param(ParameterNames::Value, e.price),
                              Param(ParameterNames::Currency, e.currencyCode)});
  }
  void operator()(const analytics::SetPushToken& e) const {
    std::vector<AnalyticEvents::Parameter> pieces;
    const std::vector<std::string> lines = StringUtils::WrapText(e.pushToken, kPushTokenPieceLength);
    pieces.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      pieces.push_back(Param(Text(AnalyticEventNames::PushToken) + "_" + std::to_string(i), lines[i]));
    events.LogEventWithParam(Text(AnalyticEventNames::PushToken), std::move(pieces));
  }
  void operator()(const analytics::WatchRewardedVideoClicked& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::RewardedVideoButtonClick),
                             {Param(ParameterNames::Place, e.place)});
  }
  void operator()(const analytics::RewardedVideoShowComplete& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::RewardedVideoShowComplete),
                             {Param(ParameterNames::Place, e.place), Param(ParameterNames::Type, e.status)});
  }
  void operator()(const analytics::ShowInterstitial& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::ShowInterstitial), {Param(ParameterNames::Place, e.place)});
  }
  void operator()(const analytics::InterstitialShowComplete& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::InterstitialShowComplete),
                             {Param(ParameterNames::Type, e.status)});
  }
  void operator()(const analytics::BannerLoadComplete& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::BannerLoadComplete),
                             {Param(ParameterNames::Place, e.place), Param(ParameterNames::Type, e.status)});
  }
  void operator()(const analytics::AdMedianInitialize& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::AdMedianInitialize), {Param(ParameterNames::Type, e.state)});
  }
  void operator()(const analytics::OnBannerClicked& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::BannerClicked), {Param(ParameterNames::AdUnitName, e.adUnitId)});
  }
  void operator()(const analytics::OnAdRevenuePaidEvent& e) const {
    const AdRevenueInfo& adInfo = e.adInfo;
    events.LogEventWithParam(
        Text(Standard::StandardEvents::AdImpression),
        {Param(ParameterNames::AdPlatform, kAdPlatformName), Param(ParameterNames::AdSource, adInfo.NetworkName),
         Param(ParameterNames::AdUnitName, adInfo.AdUnitIdentifier), Param(ParameterNames::AdFormat, adInfo.AdFormat),
         Param(ParameterNames::Value, adInfo.Revenue), Param(ParameterNames::Currency, AnalyticValues::UsDollar),
         Param(ParameterNames::Precision, adInfo.RevenuePrecision)});
  }
  void operator()(const analytics::LevelUp& e) const {
    events.LogEventWithParam(Text(Standard::StandardEvents::LevelUp),
                             {Param(Standard::StandardParameters::Level, static_cast<int64_t>(e.level))});
  }
  void operator()(const analytics::SetAttributes& e) const {
    events.LogEventWithProperty(Text(ParameterNames::CampaignName), Text(e.campaignName));
    events.LogEventWithProperty(Text(ParameterNames::CampaignNetwork), Text(e.campaignNetwork));
    events.LogEventWithProperty(Text(ParameterNames::AdGroup), Text(e.adGroup));
  }
  void operator()(const analytics::Rate& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::RateApp),
                             {Param(ParameterNames::Amount, int64_t{e.isRated ? 1 : 0})});
  }
  void operator()(const analytics::RateUsShowed&) const {
    events.LogEventWithParam(Text(AnalyticEventNames::RateUsShowed), {});
  }
  void operator()(const analytics::BalanceUpdate& e) const {
    events.LogEventWithProperty(Text(ParameterNames::Balance), std::to_string(e.value));
  }
  void operator()(const analytics::InsufficientBalance&) const {
    events.LogEventWithParam(Text(AnalyticEventNames::InsufficientBalance), {});
  }
  void operator()(const analytics::FortuneWheelRewardClaimed& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::FortuneWheelRewardClaimed),
                             {Param(ParameterNames::Type, e.wheelType),
                              Param(ParameterNames::Rewarded, TrueFalse(e.rewarded))});
  }
  void operator()(const analytics::LuckyChestRewardClaimed& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::LuckyChestRewardClaimed),
                             {Param(ParameterNames::Rewarded, TrueFalse(e.rewarded))});
  }
  void operator()(const analytics::Log& e) const {
    events.LogEventWithValue(Text(AnalyticEventNames::Log), nlohmann::json(Text(e.message)));
  }
  void operator()(const analytics::BalanceChange& e) const {
    const std::string_view name = e.changeAmount < 1 ? Standard::StandardEvents::SpendVirtualCurrency
                                                     : Standard::StandardEvents::EarnVirtualCurrency;
    events.LogEventWithParam(Text(name), {Param(ParameterNames::Currency, e.currencyType),
                                          Param(ParameterNames::Path, e.place),
                                          Param(ParameterNames::Value, e.changeAmount)});
  }
  void operator()(const analytics::GameFinish& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::GameFinish),
                             {Param(ParameterNames::Amount, e.rewardAmount),
                              Param(ParameterNames::BetAmount, e.betAmount),
                              Param(ParameterNames::BoardIndex, static_cast<int64_t>(e.boardIndex)),
                              Param(ParameterNames::RiskIndex, static_cast<int64_t>(e.riskIndex)),
                              Param(ParameterNames::Multiplier, static_cast<double>(e.multiplier)),
                              Param(ParameterNames::Segment, static_cast<int64_t>(e.segment)),
                              Param(ParameterNames::Rewarded, std::string_view(e.isRewarded ? "1" : "0"))});
  }
  void operator()(const analytics::RegisterButtonEvent& e) const {
    events.LogEventWithParam(Text(e.buttonPlace), {Param(ParameterNames::ButtonType, e.buttonType)});
  }
  void operator()(const analytics::LoginCompleted& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::LoginCompleted),
                             {Param(ParameterNames::Type, e.authType), Param(ParameterNames::Path, e.path),
                              Param(ParameterNames::State, e.state)});
  }
  void operator()(const analytics::CharacterChanged& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::CharacterChanged),
                             {Param(ParameterNames::Value, static_cast<int64_t>(e.characterIndex))});
  }
  void operator()(const analytics::MenuOpened& e) const {
    events.LogEventWithParam(Text(AnalyticEventNames::MenuOpened),
                             {Param(ParameterNames::Type, e.menuName),
                              Param(ParameterNames::Path,
                                    e.byUserClick ? AnalyticValues::UserClicked : AnalyticValues::Auto)});
  }
};

}  // namespace

void AnalyticEvents::Report(const analytics::Event& event) { std::visit(EventWriter{*this}, event); }

}  // namespace tovak::game
