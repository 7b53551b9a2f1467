/*
 * Turns bus messages about gems, purchases, logins and play into property updates, inventory
 * operations and analytics reports, and gets the results saved. Account initialisation loads the
 * properties, subscribes the handlers and starts the save timer; inventory initialisation follows
 * and begins listening for purchases when a store is available. An inventory update that moves
 * gems becomes a balance change, which becomes a request for a new leaderboard score. Ordinary
 * changes set a shared flag that the timer checks, while a purchase is saved at once and confirmed
 * to the store only after its commit. Getters fall back to defaults while there is no account.
 */
#include "game/account/account_view_model.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/prefs/prefs.h"
#include "game/foundation/collections/ordered_map.h"
#include "game/account/in_app_product.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/string_utils.h"
#include "engine/core/type_name.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/iap/purchase_completed_event.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {
namespace {

// A flagged change can wait about this long before the timer starts a save for it.
constexpr double kSaveIntervalMs = 5000;
constexpr int64_t kBalanceReportIntervalMs = 10000;
// The transactions whose items this player has been granted: a purchase delivered again (the app was
// killed between its save and the store's confirmation) is confirmed without a second grant.
constexpr std::string_view kGrantedTransactions = "gtx";
// An id that has been pushed out of the list counts as new if its purchase is delivered again, so
// a smaller number shortens how far back a repeat is recognised.
constexpr size_t kGrantedTransactionsKept = 64;

// Whether the save succeeded; a failure other than a cancellation is logged.
engine::Task<bool> Succeeded(engine::Task<void> save) {
  // A task's exception surfaces at the co_await, so the await has to be inside the try. Returning
  // a bool lets a caller wait for two saves in turn without a failure of the first skipping the
  // second.
  try {
    co_await save;
  } catch (const engine::OperationCanceled&) {
    co_return false;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    co_return false;
  }
  co_return true;
}

// A copy of the causing event for an operation's reason: the one made for the previous operation when
// nothing else holds it any more (the update's handlers let it go), so a steady stream of grants allocates
// none.
template <class Event>
std::shared_ptr<const IEvent> ReasonCopy(std::shared_ptr<Event>& spare, const Event& e) {
  // A count of 1 means only the spare pointer refers to the object, so overwriting it cannot
  // change a reason that an operation still holds. With another holder, a new object takes over as
  // the spare and the old one lives on with that holder.
  if (spare && spare.use_count() == 1) {
    *spare = e;
  } else {
    spare = std::make_shared<Event>(e);
  }
  return spare;
}

// The analytics path of an economy place: its member name in snake case, made once per place.
std::string_view PlacePath(EconomyPlace place) {
  // The returned view points into a string owned by this static map, so an entry must not be
  // replaced or erased while a view of it is in use.
  static OrderedMap<EconomyPlace, std::string> paths;
  auto found = paths.find(place);
  if (found == paths.end()) found = paths.insert_or_assign(place, StringUtils::ToSnakeCase(EconomyPlaceName(place))).first;
  return found->second;
}

// Takes what follows the last separator, so "en-US" gives "US" and "zh-Hans-CN" gives "CN". A name
// without a separator, or a last part that is not two characters long ("zh-Hans" gives "HANS"),
// falls back to "US".
std::string RegionOfCurrentCulture() {
  const std::string& name = Culture::Current().Name();
  const size_t dash = name.find_last_of("-_");
  std::string region = dash == std::string::npos ? std::string() : name.substr(dash + 1);
  // std::toupper is undefined for negative values other than EOF, and char may be signed, hence
  // the cast through unsigned char.
  for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return region.size() == 2 ? region : "US";
}

}  // namespace

// The callback looks up the analytics when a balance is reported, not at construction, so an
// analytics object set later is still used. It captures this, which ties the sender to the model's
// address.
AccountViewModel::AccountViewModel()
    : balance_sender_(kBalanceReportIntervalMs,
                      [this](int64_t balance) { Analytics().Report(analytics::BalanceUpdate{balance}); }) {}

// Dispose leaves account_ and inventory_ set, so after an explicit Dispose the destructor disposes
// both services again; they have to accept a second call.
AccountViewModel::~AccountViewModel() { Dispose(); }

IAnalytic& AccountViewModel::Analytics() const { return analytics_ ? *analytics_ : AnalyticFactory::Instance(); }

// Without an account the caller's default comes back, so a getter's result does not tell "not
// loaded yet" from "never stored".
template <class T>
T AccountViewModel::Read(std::string_view key, T defaultValue) const {
  if (!account_) return defaultValue;
  return account_->Properties().TryGet<T>(key, std::move(defaultValue));
}

// ---- lifecycle ----

engine::Task<void> AccountViewModel::InitializeAccountAsync() { return InitializeAccount().OwnedBy(tasks_); }

// The handlers are subscribed after the load has finished, so a message raised during the load
// does not reach them and cannot act on half-loaded properties.
engine::Task<void> AccountViewModel::InitializeAccount() {
  account_ = account_factory_ ? account_factory_() : std::make_unique<PrefsAccountService>();
  // One routine for the app's life, ticking every interval: restarting a countdown at each interval would
  // start a new routine (and allocate) every five seconds of every frame loop.
  save_timer_ = std::make_unique<Timer>(0.0, Timer::kMaxMilliseconds - 1, Timer::Callback([this](Timer&) { OnSaveTimerOver(); }),
                                       Timer::Callback{});
  save_timer_->SetElapsedInterval(kSaveIntervalMs);
  auto load = account_->InitializeAsync({});
  co_await load;
  // Read once, straight after the load: claiming the welcome reward later requests false for the
  // stored property, while this run still counts as the first.
  first_run_ = Read<bool>(PlayerDataKeys::FirstSession, true);

  EventBus& bus = EventBus::Instance();
  subscriptions_.Add(bus.Get<GemPurchasedEvent>().SubscribePrimary({this, &AccountViewModel::OnGemPurchased}));
  subscriptions_.Add(bus.Get<GemSpentEvent>().SubscribePrimary({this, &AccountViewModel::OnGemSpent}));
  subscriptions_.Add(bus.Get<PlayerDataUpdateRequestEvent>().Subscribe({this, &AccountViewModel::OnPlayerDataUpdateRequest}));
  subscriptions_.Add(bus.Get<InventoryUpdateEvent>().Subscribe({this, &AccountViewModel::OnInventoryUpdate}));
  subscriptions_.Add(bus.Get<BalanceChangedEvent>().Subscribe({this, &AccountViewModel::OnBalanceChanged}));
  subscriptions_.Add(bus.Get<LeaderboardResetEvent>().Subscribe({this, &AccountViewModel::OnLeaderboardReset}));
  subscriptions_.Add(bus.Get<LoginCompletedEvent>().Subscribe({this, &AccountViewModel::OnLoginCompleted}));
  subscriptions_.Add(bus.Get<PlayEvent>().Subscribe({this, &AccountViewModel::OnPlay}));
  subscriptions_.Add(bus.Get<SpecialWheelSpanEvent>().Subscribe({this, &AccountViewModel::OnSpecialWheelSpan}));
  // Started last, so no tick can save while the properties are still loading.
  save_timer_->Start();
}

engine::Task<void> AccountViewModel::InitializeInventoryAsync() { return InitializeInventory().OwnedBy(tasks_); }

// A store set beforehand is kept, and the app-wide facade is only the fallback. An exception other
// than std::logic_error from that lookup makes the initialisation fail.
engine::Task<void> AccountViewModel::InitializeInventory() {
  inventory_ = std::make_unique<PrefsInventoryService>();
  auto load = inventory_->InitializeAsync();
  co_await load;
  if (!store_) {
    try {
      store_ = &IAPManager::Instance();
    } catch (const std::logic_error&) {
      // The store facade is not initialised in this run: no purchases to grant.
    }
  }
  // Subscribed after the inventory has loaded, because a purchase adds its items to the inventory
  // as soon as it arrives.
  if (store_) subscriptions_.Add(store_->OnPurchaseCompleteEvent.Subscribe({this, &AccountViewModel::OnPurchaseComplete}));
}

// Needs the inventory to be initialised first, since OnGemPurchased grants nothing without one. In
// a run that is not the first it returns before changing anything.
void AccountViewModel::TryClaimFirstSessionReward() {
  if (!first_run_) return;
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::FirstSession), false));
  constexpr int64_t kDefaultStartingChip = 1000;
  int64_t startingChip = RemoteConfigManager::GetConfig<int64_t>("starting_chip", kDefaultStartingChip);
  // A configured 0 is accepted as it is; -50, for example, is logged and replaced by 1000.
  if (startingChip < 0) {
    // A welcome grant cannot take gems away.
    engine::Debug::LogError("Remote config \"starting_chip\" must be a whole number of 0 or more, got " +
                            std::to_string(startingChip) + "; the default " + std::to_string(kDefaultStartingChip) +
                            " is used");
    startingChip = kDefaultStartingChip;
  }
  // Calls the handler directly instead of raising the message, so other subscribers to gem
  // purchases do not see the welcome grant.
  OnGemPurchased(GemPurchasedEvent({ProductItem(ProductType::Gem, startingChip)}, EconomyPlace::Welcome));
  // The grant and its "granted" mark in one commit: apart, a kill between them loses the gems or grants
  // them again at the next start.
  if (WriteToStore()) engine::Prefs::Save();
}

// The timer goes first, so no tick can start a save on services that are being disposed. Nothing
// is saved here; a caller that wants the latest changes kept has to save before this.
void AccountViewModel::Dispose() {
  if (save_timer_) {
    save_timer_->Dispose();
    save_timer_.reset();
  }
  if (account_) account_->Dispose();
  if (inventory_) inventory_->Dispose();
  subscriptions_.Clear();  // the bus's messages and the store's purchases
}

// ---- properties ----

std::string AccountViewModel::ID() const { return account_ ? account_->ID() : std::string(); }
std::string AccountViewModel::DisplayName() const { return account_ ? account_->DisplayName() : std::string(); }
bool AccountViewModel::Sound() const { return Read<bool>(PlayerDataKeys::SoundSetting, true); }
bool AccountViewModel::Vibration() const { return Read<bool>(PlayerDataKeys::VibrationSetting, true); }
int32_t AccountViewModel::Experience() const { return Read<int32_t>(PlayerDataKeys::Experience, 0); }
int32_t AccountViewModel::Level() const { return Read<int32_t>(PlayerDataKeys::Level, 1); }
int64_t AccountViewModel::NextFortuneWheelRunTime() const { return Read<int64_t>(PlayerDataKeys::NextFortuneWheelRunTime, 0); }
int64_t AccountViewModel::NextBoardFeaturesResetTime() const {
  return Read<int64_t>(PlayerDataKeys::NextBoardFeatureResetTime, 0);
}
std::optional<std::string> AccountViewModel::LastRatedAppVersion() const {
  return Read<std::optional<std::string>>(PlayerDataKeys::LastRatedAppVersion, std::nullopt);
}
int64_t AccountViewModel::TotalPlayCount() const { return Read<int64_t>(PlayerDataKeys::TotalPlayCount, 0); }
game::BonusUsage AccountViewModel::BonusUsage() const { return Read<game::BonusUsage>(PlayerDataKeys::BonusUsage, {}); }
bool AccountViewModel::BoardSelectionTutorialShown() const {
  return Read<bool>(PlayerDataKeys::BoardSelectionTutorialShown, false);
}
int32_t AccountViewModel::PendingLevelUpCount() const { return Read<int32_t>(PlayerDataKeys::PendingLevelUpCount, 0); }
game::RewardedPlayUsage AccountViewModel::RewardedPlayUsage() const {
  return Read<game::RewardedPlayUsage>(PlayerDataKeys::RewardedPlayRemainingUsage, game::RewardedPlayUsage());
}
std::string AccountViewModel::LeaderboardVersionID() const { return Read<std::string>(PlayerDataKeys::LeaderboardVersionID, ""); }
int64_t AccountViewModel::LeaderboardScore() const { return Read<int64_t>(PlayerDataKeys::LeaderboardScore, 0); }
// The default of -1 keeps "nothing stored" apart from a stored index 0.
int32_t AccountViewModel::LastLuckyChestIndex() const { return Read<int32_t>(PlayerDataKeys::LastLuckyChestIndex, -1); }
game::EndlessChainUsage AccountViewModel::EndlessChainUsage() const {
  return Read<game::EndlessChainUsage>(PlayerDataKeys::EndlessChainUsage, game::EndlessChainUsage());
}
namespace {

// Used for records that may be absent. Only a JSON object counts, so the null written to clear a
// pending chain purchase reads as no record. An object that cannot be converted is logged and also
// reads as none, so a damaged record does not throw out of a getter.
template <class T>
std::optional<T> StoredRecord(const IAccount* account, std::string_view key) {
  if (!account) return std::nullopt;
  const std::optional<nlohmann::json> stored = account->Properties().Get(key);
  if (!stored || !stored->is_object()) return std::nullopt;
  try {
    return stored->get<T>();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return std::nullopt;
  }
}

}  // namespace

std::optional<EndlessChainPendingPurchase> AccountViewModel::PendingChainPurchase() const {
  return StoredRecord<EndlessChainPendingPurchase>(account_.get(), PlayerDataKeys::EndlessChainPendingPurchase);
}
std::optional<FortuneWheelPendingReward> AccountViewModel::PendingFortuneWheelReward() const {
  return StoredRecord<FortuneWheelPendingReward>(account_.get(), PlayerDataKeys::FortuneWheelPendingReward);
}
std::optional<FortuneWheelPendingReward> AccountViewModel::PendingSpecialWheelReward() const {
  return StoredRecord<FortuneWheelPendingReward>(account_.get(), PlayerDataKeys::SpecialWheelPendingReward);
}
game::TutorialProgression AccountViewModel::TutorialProgression() const {
  return Read<game::TutorialProgression>(PlayerDataKeys::TutorialProgression, {});
}
bool AccountViewModel::IsNameSet() const { return Read<bool>(PlayerDataKeys::IsNameSet, false); }
// The presence of the key decides, not its value: a stored empty code is returned as it is, and
// the device's region is used only when nothing is stored.
std::string AccountViewModel::CountryCode() const {
  if (account_ && account_->Properties().Contains(PlayerDataKeys::CountryCode))
    return Read<std::string>(PlayerDataKeys::CountryCode, "");
  return RegionOfCurrentCulture();
}
bool AccountViewModel::IsGameAccountLinked() const { return Read<bool>(PlayerDataKeys::IsGameAccountLinked, false); }
int64_t AccountViewModel::LastFreeBallsUsageTime() const { return Read<int64_t>(PlayerDataKeys::LastFreeBallsUsageTime, 0); }
int64_t AccountViewModel::LastShieldUsageTime() const { return Read<int64_t>(PlayerDataKeys::LastShieldUsageTime, 0); }
int64_t AccountViewModel::LastMultiplyGateUsageTime() const {
  return Read<int64_t>(PlayerDataKeys::LastMultiplyGateUsageTime, 0);
}
int64_t AccountViewModel::LastJackpotUsageTime() const { return Read<int64_t>(PlayerDataKeys::LastJackpotUsageTime, 0); }
int64_t AccountViewModel::LastHyperDriveUsageTime() const { return Read<int64_t>(PlayerDataKeys::LastHyperDriveUsageTime, 0); }
// The default is a list with the single element 0, not an empty list, so a caller can read the
// first entry before anything has been stored.
std::vector<int32_t> AccountViewModel::UnlockedRiskFactorByBoard() const {
  return Read<std::vector<int32_t>>(PlayerDataKeys::LastUnlockedRiskIndexByBoard, {0});
}
std::vector<int32_t> AccountViewModel::UnlockedBoardIndexByRisk() const {
  return Read<std::vector<int32_t>>(PlayerDataKeys::LastUnlockedBoardIndexByRisk, {0});
}
int32_t AccountViewModel::UnlockedBoardIndex() const { return Read<int32_t>(PlayerDataKeys::LastUnlockedBoardIndex, 0); }
int32_t AccountViewModel::UnlockedRiskIndex() const { return Read<int32_t>(PlayerDataKeys::LastUnlockedRiskIndex, 0); }
int32_t AccountViewModel::SelectedCharacterIndex() const { return Read<int32_t>(PlayerDataKeys::SelectedCharacterIndex, -1); }
int32_t AccountViewModel::LastUnlockedMineIndex() const { return Read<int32_t>(PlayerDataKeys::LastUnlockedMineIndex, 0); }
int32_t AccountViewModel::UnlockedBetIndex() const { return Read<int32_t>(PlayerDataKeys::LastUnlockedBetIndex, 0); }

// Clamped so that a time in the past gives 0: a next run at 5000 with the clock at 7000 would
// otherwise give -2000. A time that was never stored reads as 0 and so also leaves nothing to wait
// for.
int64_t AccountViewModel::FortuneWheelRemainingTimeMs() const {
  return std::max<int64_t>(0, NextFortuneWheelRunTime() - DateUtils::CurrentUTCTimeToMillisecond());
}
int64_t AccountViewModel::BoardFeaturesRemainingTimeMs() const {
  return std::max<int64_t>(0, NextBoardFeaturesResetTime() - DateUtils::CurrentUTCTimeToMillisecond());
}
int64_t AccountViewModel::GetProductValue(ProductType type) const { return inventory_ ? inventory_->GetProductValue(type) : 0; }
// With a minimum of 0 the balance is not looked at, and play is allowed whatever it is.
bool AccountViewModel::HasEnoughBalanceForPlay() const {
  return MinBalanceForPlay == 0 || SoftCurrencyBalance() >= MinBalanceForPlay;
}

// ---- economy handlers ----

void AccountViewModel::Execute(InventoryOperationBuilder& builder) {
  // The handlers do not wait for the operation, and its bool result is dropped, so a refusal is
  // not noticed here. A purchase needs that result and therefore awaits its own operation in
  // GrantAndConfirm.
  engine::Task<bool> task = builder.ExecuteAsync();
  task.ForgetOwnedBy(tasks_);
}

// The operation may outlive this call and with it the message e, so it gets a shared copy as its
// reason. Grants and spends keep separate spares because the two message types differ.
void AccountViewModel::OnGemPurchased(const GemPurchasedEvent& e) {
  if (!inventory_) return;
  Execute(inventory_->CreateOperation()
              .AddItems(e.Items)
              .WithReason(ReasonCopy(spare_grant_, e))
              .WithNotification(true)
              .WithPlace(e.Place));
}

void AccountViewModel::OnGemSpent(const GemSpentEvent& e) {
  if (!inventory_) return;
  Execute(inventory_->CreateOperation()
              .SubtractItems(e.Items)
              .WithReason(ReasonCopy(spare_spend_, e))
              .WithNotification(true)
              .WithPlace(e.Place));
}

void AccountViewModel::OnSpecialWheelSpan(const SpecialWheelSpanEvent& e) {
  if (!inventory_) return;
  Execute(inventory_->CreateOperation()
              .SubtractItems({ProductItem(ProductType::SpecialWheel, 1)})
              .WithReason(e)
              .WithPlace(EconomyPlace::SpecialWheel)
              .WithNotification(true));
}

// Only flags the change for the next timed save. The reported level is read back from the
// properties, not taken from the message, so the account must have applied the request before this
// handler runs.
void AccountViewModel::OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& e) {
  data_changed_ = true;
  if (e.Key == PlayerDataKeys::Level) Analytics().Report(analytics::LevelUp{Level()});
}

// An update of any product flags the data for saving, but only one that contains gems goes on to
// the balance reports and the leaderboard.
void AccountViewModel::OnInventoryUpdate(const InventoryUpdateEvent& e) {
  data_changed_ = true;
  if (!e.ContainsProduct(ProductType::Gem)) return;
  balance_sender_.Send(SoftCurrencyBalance());
  // Additions and removals are summed apart, not netted: adding 100 and removing 30 in one update
  // raises +100 and then -30. An operation other than Add counts as a removal.
  int64_t added = 0, subtracted = 0;
  for (const InventoryTransaction& t : e.Transactions) {
    if (t.ProductType() != ProductType::Gem) continue;
    (t.Operation() == OperationType::Add ? added : subtracted) += t.Amount();
  }
  static const std::string currency = StringUtils::ToSnakeCase(StringUtils::ToLowerEnglish(ProductTypeName(ProductType::Gem)));
  const std::string_view path = PlacePath(e.Place);
  if (added > 0) {
    Raise(BalanceChangedEvent(added));
    Analytics().Report(analytics::BalanceChange{added, currency, path});
  }
  if (subtracted > 0) {
    Raise(BalanceChangedEvent(-subtracted));
    Analytics().Report(analytics::BalanceChange{-subtracted, currency, path});
  }
}

// The amount is signed, so spending lowers the score: 500 followed by +100 and -30 gives 600 and
// then 570. Each request is based on the score read at that moment, so the previous one must
// already be applied.
void AccountViewModel::OnBalanceChanged(const BalanceChangedEvent& e) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LeaderboardScore), LeaderboardScore() + e.Amount));
}

// The old version id has to be checked before the new one is requested. While no id is stored the
// score is kept, so gems counted before the first leaderboard version are not lost. The ids are
// not compared, so a message repeating the stored id clears the score as well.
void AccountViewModel::OnLeaderboardReset(const LeaderboardResetEvent& e) {
  if (!LeaderboardVersionID().empty())
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LeaderboardScore), int64_t{0}));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LeaderboardVersionID), e.VersionId));
}

void AccountViewModel::OnLoginCompleted(const LoginCompletedEvent& e) {
  if (!e.Error.empty() || !account_) return;
  // Keeps the previous login time before the next statement overwrites it. A later login in the
  // same run leaves it alone, because the field is no longer 0; the default of 10 makes that hold
  // for a player with no stored login too.
  if (last_login_ticks_ == 0) last_login_ticks_ = Read<int64_t>(PlayerDataKeys::LastLoginDate, 10);
  account_->UpdateProperty(PlayerDataKeys::LastLoginDate, DateUtils::CurrentUTCTimeToTicks(), false);
  if (e.IsAccountLinking && e.AuthType == AuthenticationType::GameAccount)
    Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::IsGameAccountLinked), true));
}

// A count that was never stored reads as 0, so the first play stores 1.
void AccountViewModel::OnPlay(const PlayEvent&) {
  if (account_) account_->UpdateProperty(PlayerDataKeys::TotalPlayCount, TotalPlayCount() + 1, false);
}

// ---- purchases ----
//
// A purchase is confirmed to the store only once its grant and its "gtx" entry are committed to disk: a
// kill or a failed commit before that leaves it unconfirmed, and the store delivers it again at the next
// start, when "gtx" tells whether to grant it or only to confirm it. A purchase of the product of the stored
// chain purchase ("ecpp") claims that step in the same grant.

void AccountViewModel::OnPurchaseComplete(IAPManager*, const PurchaseCompleteArgs& result) {
  Logger::LogInfo("OnPurchaseComplete: " + engine::FullTypeName<PurchaseCompleteArgs>(), "IAP");
  // A purchase that arrives before both services exist is left unconfirmed, so it is not lost but
  // waits for another delivery.
  if (!result.IsSuccess() || !inventory_ || !account_) return;
  // A known transaction still waits for a commit before it is confirmed: its id may have been
  // remembered moments ago in this run, with the save still under way.
  if (IsGranted(result.TransactionId())) {
    ConfirmWhenCommitted(result).ForgetOwnedBy(tasks_);  // granted in an earlier run: confirm only
    return;
  }
  // A missing catalogue and an unknown product id both end with no product, and the purchase stays
  // pending.
  const InAppProductList* catalogue = catalogue_ ? catalogue_() : nullptr;
  const InAppProduct* product = catalogue ? catalogue->GetProductById(result.ProductId()) : nullptr;
  if (!product) {
    engine::Debug::LogException(std::runtime_error("Purchase product not exists"));
    KeepPending(result, "it is not in the store catalogue");
    return;
  }
  GrantAndConfirm(result, product->Items).ForgetOwnedBy(tasks_);
}

// Does nothing unless the stored step is for this product. Otherwise it requests the step's
// rewards, advances the usage and clears the record with null, which PendingChainPurchase reads as
// none, so the step is not claimed twice. It saves nothing itself: GrantAndConfirm calls it just
// before its saves.
void AccountViewModel::SettlePendingChainPurchase(const std::string& productId) {
  const std::optional<EndlessChainPendingPurchase> pending = PendingChainPurchase();
  if (!pending || pending->Step.ProductId != productId) return;
  if (!pending->Step.Rewards.empty()) Raise(GemPurchasedEvent(pending->Step.Rewards, EconomyPlace::EndlessChain));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::EndlessChainUsage),
                                     nlohmann::json(UsageAfterClaim(EndlessChainUsage(), DateUtils::CurrentUTCTimeToMillisecond()))));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::EndlessChainPendingPurchase), nullptr));
}

// An empty id is neither matched here nor stored by RememberGranted; otherwise one purchase
// without an id would make every later one look granted.
bool AccountViewModel::IsGranted(const std::string& transactionId) const {
  if (transactionId.empty()) return false;
  const std::vector<std::string> granted = Read<std::vector<std::string>>(kGrantedTransactions, {});
  return std::find(granted.begin(), granted.end(), transactionId) != granted.end();
}

// Expects an account, which OnPurchaseComplete has checked before any grant starts.
void AccountViewModel::RememberGranted(const std::string& transactionId) {
  if (transactionId.empty()) return;
  std::vector<std::string> granted = Read<std::vector<std::string>>(kGrantedTransactions, {});
  granted.push_back(transactionId);
  // New ids go to the back, so the front is the oldest: the 65th id makes the size exceed 64, and
  // the first one is dropped.
  if (granted.size() > kGrantedTransactionsKept) granted.erase(granted.begin());
  account_->UpdateProperty(kGrantedTransactions, granted, false);
}

// Only logs. A purchase stays pending simply because ConfirmPendingPurchase is not called for it,
// so each caller has to return afterwards.
void AccountViewModel::KeepPending(const PurchaseCompleteArgs& purchase, std::string_view why) {
  engine::Debug::LogError("Purchase of '" + purchase.ProductId() + "' (transaction '" + purchase.TransactionId() +
                          "') stays pending: " + std::string(why));
}

// Both parameters are taken by value because the coroutine can outlive the handler that started
// it; references to the message or to the catalogue's items could dangle after the first
// suspension.
engine::Task<void> AccountViewModel::GrantAndConfirm(PurchaseCompleteArgs purchase, std::vector<ProductItem> items) {
  InventoryOperationBuilder grant =
      inventory_->CreateOperation().AddItems(items).WithPlace(EconomyPlace::Purchase).WithNotification(true);
  // Checked before the completed message is raised, so a purchase that grants nothing is not
  // announced.
  if (grant.Transactions.empty()) {
    KeepPending(purchase, "its catalogue entry grants nothing");
    co_return;
  }
  const PurchaseCompletedEvent completed(purchase);
  // Raised before the items are granted, so its handlers run even when the inventory refuses the
  // grant afterwards.
  Raise(completed);
  auto checkpoint = engine::StillOwned();  // the purchase's handlers may end this model
  co_await checkpoint;
  auto granting = grant.WithReason(completed).ExecuteAsync();
  bool granted = false;
  // An exception leaves granted false, so a failed operation ends the same way as a refused one.
  try {
    granted = co_await granting;
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
  if (!granted) {
    KeepPending(purchase, "the inventory refused its items");
    co_return;
  }
  // The chain step and the transaction id are recorded before the saves so that they are stored
  // together with the items. Keep awaits out of this stretch: a commit falling into such a gap
  // could hold the items without the id, and the next delivery would grant them again.
  SettlePendingChainPurchase(purchase.ProductId());
  RememberGranted(purchase.TransactionId());

  // Both saves are created before either is awaited, and both results are collected even if the
  // first is false.
  auto bag = Succeeded(account_->Save(true, {}));
  auto owned = Succeeded(inventory_->Save(true, {}));
  const bool bagSaved = co_await bag;
  const bool ownedSaved = co_await owned;
  if (!bagSaved || !ownedSaved) {
    KeepPending(purchase, "its grant could not be saved");
    co_return;
  }
  auto confirm = ConfirmWhenCommitted(purchase).OwnedBy(tasks_);
  co_await confirm;
}

engine::Task<void> AccountViewModel::ConfirmWhenCommitted(PurchaseCompleteArgs purchase) {
  auto committing = engine::Prefs::WhenCommitted();
  const bool committed = co_await committing;
  // Having the data written to the store is not enough; without a successful commit it could be
  // gone after a restart, so the purchase is not confirmed.
  if (!committed) {
    KeepPending(purchase, "its grant could not be committed");
    co_return;
  }
  // NOTE: a frame later, so that whatever else waited for this commit (the purchase's analytics report)
  // has run first: a kill in between then finds the purchase unconfirmed rather than confirmed unreported.
  auto nextFrame = engine::NextFrame();
  co_await nextFrame;
  if (!store_) co_return;
  store_->ConfirmPendingPurchase(purchase);
}

// ---- saving ----

void AccountViewModel::SaveData(bool isSync) {
  // NOTE: an asynchronous save needs no JSON now: a store that can, writes its text from its live data at
  // the next commit, which is when it would reach the disk anyway.
  const bool saveBag = account_ && (isSync || !account_->SaveAtNextCommit());
  // Asked separately from the account, since one service may be able to save at the next commit
  // while the other needs an explicit save. A synchronous save does not ask and always saves both.
  const bool saveOwned = inventory_ && (isSync || !inventory_->SaveAtNextCommit());
  if (!saveBag && !saveOwned) return;
  // The lambda captures nothing and gets everything as parameters, because those are copied into
  // the coroutine frame. The lambda object itself is gone when SaveData returns, so captures would
  // dangle after the first suspension.
  auto run = [](AccountViewModel* self, bool sync, bool bag, bool owned) -> engine::Task<void> {
    bool failed = false;
    if (bag) {
      auto saving = Succeeded(self->account_->Save(sync, {}));
      const bool saved = co_await saving;
      failed = !saved;
    }
    // Runs even if the account's save failed; one failure of the two is enough to set the flag
    // again.
    if (owned) {
      auto saving = Succeeded(self->inventory_->Save(sync, {}));
      const bool saved = co_await saving;
      failed = failed || !saved;
    }
    // A failed save keeps the changed flag, so the next timed save tries again.
    if (failed) self->data_changed_ = true;
  };
  run(this, isSync, saveBag, saveOwned).ForgetOwnedBy(tasks_);
}

// Hands both services' data to the store without waiting and without committing; a caller that
// needs it on disk at once calls Prefs::Save afterwards, as the welcome grant does.
bool AccountViewModel::WriteToStore() {
  if (!account_ || !inventory_) return false;
  auto written = [](engine::Task<void> save) {
    // Nothing is awaited here, so a save that has not finished by now counts as not written.
    if (!save.IsCompleted()) return false;
    if (const std::exception_ptr failure = save.Exception()) {
      engine::Debug::LogException(failure);
      return false;
    }
    return true;
  };
  // The two results go into separate variables before they are combined, so a failure of the
  // account's save does not skip the inventory's.
  const bool bag = account_->SaveAtNextCommit() || written(account_->Save(true, {}));
  const bool owned = inventory_->SaveAtNextCommit() || written(inventory_->Save(true, {}));
  return bag && owned;
}

// ---- rounds in flight

void AccountViewModel::HoldStake(int64_t gems) {
  // Zero and negative stakes are ignored and take no place in the list, so a later SettleStake
  // must not be called for them.
  if (gems <= 0 || !inventory_) return;
  held_stakes_.push_back(gems);
  // Passes the total of all held stakes, not just the new one: holding 100 and then 50 sets 150.
  inventory_->SetUnsettledSpend(ProductType::Gem, HeldStakes());
}

// Stakes are settled oldest first: with 100 and 50 held, one call removes the 100 and leaves 50
// unsettled. With allStakes the total drops to 0. Settling with nothing held changes no stake but
// still writes to the store.
void AccountViewModel::SettleStake(bool allStakes) {
  if (allStakes) {
    held_stakes_.clear();
  } else if (!held_stakes_.empty()) {
    held_stakes_.erase(held_stakes_.begin());
  }
  if (inventory_) inventory_->SetUnsettledSpend(ProductType::Gem, HeldStakes());
  WriteToStore();
}

int64_t AccountViewModel::HeldStakes() const {
  int64_t held = 0;
  // Overflow of a plain int64_t sum would be undefined behaviour, so the stakes are added through
  // SaturatingAdd.
  for (const int64_t stake : held_stakes_) held = SaturatingAdd(held, stake);
  return held;
}

void AccountViewModel::OnSaveTimerOver() {
  if (data_changed_) {
    // Cleared before the save starts, not after it: a change made while the save is running sets
    // the flag again and is picked up at the next tick, where clearing it afterwards would lose
    // that change.
    data_changed_ = false;
    SaveData(false);
  }
}

}  // namespace tovak::game
