#include "game/services/analytics/analytic_helper.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/async/scheduler.h"
#include "engine/core/debug.h"
#include "engine/prefs/prefs.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/iap/iap_manager.h"
#include "sdk/ads/ads_service.h"

namespace tovak::game {
namespace {

constexpr int32_t kOrderIdLength = 15;
// The store transactions whose purchase was reported: one the store delivers again (it was not confirmed
// yet) is not reported twice. The newest ones are kept.
constexpr std::string_view kReportedPurchasesKey = "reported_purchases";
constexpr size_t kReportedPurchasesKept = 64;

void LogPurchase(const IAPProductTemplate& product, const std::string& orderId, const PurchaseCompleteArgs& args) {
  AnalyticFactory::Instance().Report(analytics::LogPurchase{product.ProductId, product.Price, product.CurrencyCode,
                                                            orderId, args.Receipt().value_or(""), args.IsProduction(),
                                                            StorePaths::GAME_TABLE});
}

std::vector<std::string> ReportedPurchases() {
  return PrefsUtils::GetValue<std::vector<std::string>>(kReportedPurchasesKey, {});
}

// Reports the purchase once the record that it is reported has been committed, with whatever else this
// frame wrote (the grant of the same purchase); when that commit fails the record is taken back, so the
// purchase is reported when the store delivers it again.
// NOTE: reported after the commit, never before it: a kill between the two loses this one report rather
// than reporting the purchase a second time after the restart.
engine::Task<void> ReportWhenCommitted(IAPProductTemplate product, PurchaseCompleteArgs args) {
  auto committing = engine::Prefs::WhenCommitted();
  const bool committed = co_await committing;
  if (committed) {
    LogPurchase(product, args.TransactionId(), args);
    co_return;
  }
  std::vector<std::string> reported = ReportedPurchases();
  std::erase(reported, args.TransactionId());
  PrefsUtils::SetValue(kReportedPurchasesKey, reported);
  engine::Debug::LogWarning("AnalyticHelper: the purchase of " + args.ProductId() + " (transaction '" +
                            args.TransactionId() + "') is reported when the store delivers it again");
}

void ForwardCrashLog(std::string_view message) {
  try {
    AnalyticFactory::Instance().Report(analytics::Log{message});
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

AdRevenueInfo RevenueInfoOf(const sdk::ads::AdInfo& ad) {
  return {ad.NetworkName, ad.AdUnitIdentifier, ad.AdFormat, ad.Placement, ad.Revenue, ad.RevenuePrecision};
}

}  // namespace

AnalyticHelper::AnalyticHelper() {
  sdk::ads::AdsService& ads = *sdk::ads::AdsService::DefaultInstance();
  for (sdk::ads::AdEvent* paid :
       {&ads.Interstitial.OnAdRevenuePaidEvent, &ads.Rewarded.OnAdRevenuePaidEvent, &ads.Banner.OnAdRevenuePaidEvent}) {
    subscriptions_.Add(paid->Subscribe([this](const std::string& adUnitId, const sdk::ads::AdInfo& ad) {
      OnAdRevenuePaidEvent(adUnitId, RevenueInfoOf(ad));
    }));
  }
  subscriptions_.Add(ads.Banner.OnAdClickedEvent.Subscribe([this](const std::string& adUnitId, const sdk::ads::AdInfo& ad) {
    OnBannerClickedEvent(adUnitId, RevenueInfoOf(ad));
  }));
  subscriptions_.Add(IAPManager::Instance().OnPurchaseCompleteEvent.Subscribe({this, &AnalyticHelper::OnPurchaseCompleteEvent}));
  subscriptions_.Add(EventBus::Instance().Get<LoginCompletedEvent>().Subscribe({this, &AnalyticHelper::LoginCompleted}));
  // NOTE: the sink, not an OnMessageHandled handler: the logger already hands it exactly the crash-log
  // tags' lines, and connecting both would send every line twice.
  Logger::SetCrashLogSink(&AnalyticHelper::LoggerOnMessageHandled);
}

AnalyticHelper::~AnalyticHelper() { Logger::SetCrashLogSink(nullptr); }

void AnalyticHelper::OnAdRevenuePaidEvent(std::string_view, const AdRevenueInfo& info) {
  AnalyticFactory::Instance().Report(analytics::OnAdRevenuePaidEvent{info});
}

void AnalyticHelper::OnBannerClickedEvent(std::string_view, const AdRevenueInfo& info) {
  AnalyticFactory::Instance().Report(analytics::OnBannerClicked{info.AdUnitIdentifier});
}

void AnalyticHelper::OnPurchaseCompleteEvent(IAPManager*, const PurchaseCompleteArgs& args) {
  if (!args.IsSuccess()) return;
  const std::optional<IAPProductTemplate> product = IAPManager::Instance().GetProductByProductId(args.ProductId());
  if (!product) {
    engine::Debug::LogException(std::runtime_error(args.ProductId() + "  product is not exist in productList"));
    return;
  }
  const std::string& transactionId = args.TransactionId();
  if (transactionId.empty()) {
    LogPurchase(*product, StringUtils::GetRandomString(kOrderIdLength), args);  // nothing to know it again by
    return;
  }
  std::vector<std::string> reported = ReportedPurchases();
  if (std::find(reported.begin(), reported.end(), transactionId) != reported.end()) return;
  reported.push_back(transactionId);
  if (reported.size() > kReportedPurchasesKept) reported.erase(reported.begin());
  PrefsUtils::SetValue(kReportedPurchasesKey, reported);
  // The report touches nothing of the helper and must go out once the record is committed.
  ReportWhenCommitted(*product, args).ForgetOwnedBy(engine::ProcessTasks());
}

void AnalyticHelper::LoginCompleted(const LoginCompletedEvent& event) {
  const std::string authType = StringUtils::ToLowerEnglish(AuthenticationTypeName(event.AuthType));
  const std::string_view path = event.IsAccountLinking ? AnalyticValues::AccountLinking : AnalyticValues::NormalLogin;
  const std::string_view state = event.IsSuccess() ? AnalyticValues::Success : std::string_view(event.Error);
  AnalyticFactory::Instance().Report(analytics::LoginCompleted{authType, path, state});
}

void AnalyticHelper::LoggerOnMessageHandled(std::string_view message) {
  // NOTE: without a running engine there is no main-thread queue; the line goes straight on (before the
  // engine starts only the main thread logs).
  engine::Scheduler* scheduler = engine::Scheduler::Current();
  if (!scheduler || scheduler->IsMainThread()) {
    ForwardCrashLog(message);
    return;
  }
  scheduler->Post([line = std::string(message)] { ForwardCrashLog(line); });
}

}  // namespace tovak::game
