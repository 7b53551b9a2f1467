/*
 * Holds one app's game configuration: an asset loaded from resources supplies packaged defaults,
 * and remote values are read over them. SelectApp chooses the asset and Instance creates it on
 * first use. Load then waits a while for the remote configuration, reads the features and the game
 * model on the thread pool and the bonus model beside them, and assigns the results on the main
 * thread. A remote text that cannot be read falls back to the packaged one. Save stores the popup
 * schedule, whose last-shown times a later Load lays over the new list.
 */
#include "game/shell/config/game_configs.h"

// Sections: the packaged defaults and the reads through them; the asset; the game model; Load and the
// schedule; Save.

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "engine/resources/settings.h"
#include "game/account/prefs_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/persistence/object_utils.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/services/iap/iap_manager.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/config/auto_popup_schedule.h"
#include "game/shell/config/machine_model_registry.h"
#include "game/shell/config/remote_config_keys.h"

namespace tovak::game {
namespace {

namespace keys = RemoteConfigKeys;

// How long a load waits for the remote configuration's activation, in game time.
constexpr int kActivationWaitMs = 3000;

std::string Quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

// --- The packaged defaults and the reads through them.

const nlohmann::json* PackagedValue(const nlohmann::json& defaults, std::string_view key) {
  const auto found = defaults.find(std::string(key));
  // A packaged null counts as no value at all.
  if (found == defaults.end() || found->is_null()) return nullptr;
  return &*found;
}

// The packaged value as a remote value's text: a text as it is, anything else as its JSON; empty for none.
std::string PackagedText(const nlohmann::json& defaults, std::string_view key) {
  const nlohmann::json* value = PackagedValue(defaults, key);
  if (!value) return {};
  // A packaged text abc stays abc without quotes, and the number 5 becomes the text 5.
  return value->is_string() ? value->get<std::string>() : value->dump();
}

// Model types are converted from their text, other kinds straight from the JSON value. A value
// that throws while it is read is logged and gives `fallback`, so one bad packaged entry does not
// stop a load.
template <class T>
T PackagedDefault(const nlohmann::json& defaults, std::string_view key, const T& fallback) {
  const nlohmann::json* value = PackagedValue(defaults, key);
  if (!value) return fallback;
  try {
    if constexpr (ConfigKindOf<T>() == ConfigKind::Model) {
      return ConvertConfigModel<T>(PackagedText(defaults, key), fallback);
    } else {
      return FromJsonValue<T>(*value);
    }
  } catch (const std::exception& e) {
    engine::Debug::LogError("GameConfigs: the packaged " + Quoted(key) + " could not be read: " + e.what());
  }
  return fallback;
}

// The remote value, else the packaged one, else `fallback`. A remote value that cannot be read gives the
// packaged one (the remote configuration logs it).
template <class T>
T Read(const nlohmann::json& defaults, std::string_view key, const T& fallback = T{}) {
  return RemoteConfigManager::GetConfig<T>(std::string(key), PackagedDefault<T>(defaults, key, fallback));
}

// Logs and carries on: a missing value does not fail the load. The value is tested for truth, so a
// shared pointer counts as missing when null.
template <class T>
void RequirePresent(const T& value, std::string_view key) {
  if (!value) engine::Debug::LogError("GameConfigs: " + Quoted(key) + " is neither in the remote configuration nor packaged");
}

// The remote text read by `parse`, and the text it was read from; a remote text that cannot be read gives
// the packaged one's reading, and a packaged one that cannot be read either gives T{} (an error line each).
template <class T, class Parse>
std::pair<T, std::string> ReadText(std::string_view key, const std::string& remote, const std::string& packaged, Parse parse) {
  // Equal texts are parsed once, below, so one bad packaged text is not logged twice.
  if (remote != packaged) {
    try {
      return {parse(remote), remote};
    } catch (const std::exception& e) {
      engine::Debug::LogError("GameConfigs: " + Quoted(key) + " could not be read (" + e.what() + "); the packaged value is used");
    }
  }
  try {
    return {parse(packaged), packaged};
  } catch (const std::exception& e) {
    engine::Debug::LogError("GameConfigs: the packaged " + Quoted(key) + " could not be read: " + e.what());
  }
  return {T{}, std::string()};
}

std::shared_ptr<const WheelModel> Indexed(const std::shared_ptr<const WheelModel>& wheel) {
  if (!wheel) return nullptr;
  // NOTE: a copy: the remote configuration shares the model it read with every other reader of the key.
  auto indexed = std::make_shared<WheelModel>(*wheel);
  indexed->UpdateIndex();
  return indexed;
}

// The special wheel's prize is handed over through the collect popup's gem callback, so a slice of any
// other product could never be collected: such a wheel is refused, with the slice named.
std::shared_ptr<const WheelModel> GemPrizesOnly(std::shared_ptr<const WheelModel> wheel, std::string_view key) {
  if (!wheel) return nullptr;
  for (size_t i = 0; i < wheel->Items.size(); ++i) {
    const ProductType type = wheel->Items[i].Reward.ProductType();
    if (type == ProductType::Gem) continue;
    engine::Debug::LogError("GameConfigs: " + Quoted(key) + " items[" + std::to_string(i) + "].reward.product_type is " +
                            std::to_string(static_cast<int32_t>(type)) + ", not gems (0); the wheel is not offered");
    return nullptr;
  }
  return wheel;
}

template <class T>
void ReadMember(const nlohmann::json& j, const char* name, T& member) {
  if (const auto found = j.find(name); found != j.end()) ReadJson(*found, member);
}

// Returns a shared JSON null for a member that is absent or null, so that there is something to
// refer to in each case; another kind than an object throws.
const nlohmann::json& ObjectMember(const nlohmann::json& j, const char* name) {
  static const nlohmann::json none;
  const auto found = j.find(name);
  if (found == j.end() || found->is_null()) return none;
  if (!found->is_object()) throw std::invalid_argument(Quoted(name) + " must be a JSON object.");
  return *found;
}

struct Selection {
  std::optional<TovakApp> app;
  std::unique_ptr<GameConfigs> instance;
};

Selection& TheSelection() {
  static Selection selection;
  return selection;
}

}  // namespace

// --- The asset.

std::string GameConfigs::ResourcePathFor(game::TovakApp app) { return "Apps/" + ToString(app) + "/" + std::string(kAssetPath.fileName); }

void GameConfigs::SelectApp(game::TovakApp app) {
  Selection& selection = TheSelection();
  // References handed out by Instance end with the old asset, so nothing may hold one across a
  // change of app. Selecting the same app again keeps it.
  if (selection.app != app) selection.instance.reset();
  selection.app = app;
}

GameConfigs& GameConfigs::Instance() {
  Selection& selection = TheSelection();
  if (!selection.instance)
    selection.instance = std::make_unique<GameConfigs>(selection.app ? LoadOrCreateInstance(*selection.app) : GameConfigs());
  return *selection.instance;
}

GameConfigs GameConfigs::LoadOrCreateInstance(game::TovakApp app) {
  if (auto loaded = engine::LoadSettings<GameConfigs>(ResourcePathFor(app))) return std::move(*loaded);
  return GameConfigs();
}

void GameConfigs::ResetForTests() {
  TheSelection().instance.reset();
  TheSelection().app.reset();
}

// Lays the JSON over the default members, so a name it lacks keeps its value. The document itself,
// attribution and defaultConfig must be objects, or std::invalid_argument is thrown; the two
// sections may also be absent or null.
void from_json(const nlohmann::json& j, GameConfigs& configs) {
  if (!j.is_object()) throw std::invalid_argument("GameConfigs must be a JSON object.");
  ReadMember(j, "tovakApp", configs.tovak_app_);
  ReadMember(j, "store", configs.store_);
  if (const nlohmann::json& attribution = ObjectMember(j, "attribution"); !attribution.is_null()) {
    ReadMember(attribution, "appToken", configs.attribution_.appToken);
    ReadMember(attribution, "logPurchase", configs.attribution_.logPurchase);
  }
  ReadMember(j, "contentUrl", configs.content_url_);
  ReadMember(j, "contentDataVersion", configs.content_data_version_);
  // Held as shared and constant, so a load on the thread pool can read the defaults alongside the
  // asset.
  if (const nlohmann::json& defaults = ObjectMember(j, "defaultConfig"); !defaults.is_null())
    configs.default_config_ = std::make_shared<const nlohmann::json>(defaults);
}

std::string GameConfigs::ContentUrl() {
  const GameConfigs& configs = Instance();
  // A version above 0 is added as a folder: base files and version 3 give files/v3, and a base
  // that already ends in a slash gets no second one. Version 0 gives the base as it is.
  if (configs.content_data_version_ <= 0) return configs.content_url_;
  std::string url = configs.content_url_;
  if (url.empty() || url.back() != '/') url += '/';
  return url + "v" + std::to_string(configs.content_data_version_);
}

void GameConfigs::SetContentUrl(std::string value) {
  if (!value.empty()) Instance().content_url_ = std::move(value);
}

int32_t GameConfigs::ContentDataVersion() { return Instance().content_data_version_; }

std::vector<ProductItem> GameConfigs::MainMenuRewardedVideoRewardAsProduct() const {
  return {ProductItem(ProductType::Gem, MainMenuRewardedVideoReward())};
}

// --- The game model.

MachineInfo GameConfigs::GetMachineOf(game::TovakApp app) {
  const std::shared_ptr<const GameModule> module = GameModuleRegistry::Find(app);
  const std::string_view key = module ? module->model.remoteKey : std::string_view();
  // Reached both for an app without a module and for a module that names no key.
  if (key.empty())
    throw std::out_of_range("Unknown app type for initialize data model: " + std::to_string(static_cast<int32_t>(app)));
  const std::optional<MachineModelRegistry::Entry> entry = MachineModelRegistry::Find(key);
  if (!entry) throw std::logic_error("No game model is registered under " + Quoted(key));
  return MachineInfo{entry->modelType, key};
}

GameConfigs::MachineRead GameConfigs::ReadMachine(game::TovakApp app, Defaults defaults) {
  const MachineInfo machine = GetMachineOf(app);
  // GetMachineOf throws when no model is registered under the key, so this lookup has an entry to
  // dereference.
  const MachineModelRegistry::Parser parse = MachineModelRegistry::Find(machine.remoteKey)->parse;
  const std::string packaged = PackagedText(*defaults, machine.remoteKey);
  std::string remote = RemoteConfigManager::GetConfig<std::string>(std::string(machine.remoteKey), packaged);
  if (remote.empty()) remote = packaged;  // an empty remote text is no game model either
  auto [model, text] = ReadText<std::any>(machine.remoteKey, remote, packaged, parse);
  MachineRead read;
  read.model = std::move(model);
  // With no readable text the field stays unset, which Load compares with the text of the last
  // load.
  if (!text.empty()) read.text = std::move(text);
  RequirePresent(read.model.has_value(), machine.remoteKey);
  return read;
}

// --- Load and the schedule.

std::vector<AutoPopupUserData> GameConfigs::BuildSchedule(const nlohmann::json& defaults, const std::string& storedSchedule,
                                                         const std::optional<std::vector<AutoPopupUserData>>& currentSchedule) {
  const std::string packaged = PackagedText(defaults, keys::AutoLB);
  const std::string remote = RemoteConfigManager::GetConfig<std::string>(std::string(keys::AutoLB), packaged);
  // An empty text or a JSON null means an empty schedule here, not a failure; a text that is no
  // list throws, and ReadText then tries the packaged one.
  auto parse = [](const std::string& text) { return AutoPopupSchedule::Parse(text).value_or(std::vector<AutoPopupUserData>()); };
  std::vector<AutoPopupUserData> schedule = ReadText<std::vector<AutoPopupUserData>>(keys::AutoLB, remote, packaged, parse).first;
  // Stored times go on first, and a record that cannot be read costs just these times, not the
  // entries. If a popup's stored time is 100 and the one in memory 200, the second overlay leaves
  // 200.
  if (!storedSchedule.empty()) {
    try {
      if (const auto record = AutoPopupSchedule::Parse(storedSchedule)) AutoPopupSchedule::Overlay(schedule, *record);
    } catch (const std::exception& e) {
      engine::Debug::LogError("GameConfigs: the stored " + Quoted(PrefsKeys::AutoLBUser) + " could not be read (" + e.what() +
                              "); the popups' last-shown times start anew");
    }
  }
  // NOTE: the times marked since the last save are newer than the stored ones; a reload must not undo them.
  if (currentSchedule) AutoPopupSchedule::Overlay(schedule, *currentSchedule);
  return schedule;
}

void GameConfigs::RefreshAutoLB(const std::string& jsonResult) {
  // No schedule in memory is passed, so the times in `jsonResult` stand over those marked since.
  features_.AutoLB = BuildSchedule(*default_config_, jsonResult, std::nullopt);
}

// Takes its input by value and uses no member of the asset, because Load runs it on the thread
// pool while the main thread may go on using features_.
GameConfigs::Features GameConfigs::ReadFeatures(Defaults defaults, std::string storedSchedule,
                                                std::optional<std::vector<AutoPopupUserData>> currentSchedule) {
  const nlohmann::json& d = *defaults;
  Features f;
  f.AutoLB = BuildSchedule(d, storedSchedule, currentSchedule);
  f.BallDropExperience = Read<int32_t>(d, keys::BallDropExperience);
  // Falls back to the largest int64, where the plain numbers around it fall back to 0.
  f.BoardFeaturesResetIntervalMs = Read<int64_t>(d, keys::BoardFeaturesResetInterval, std::numeric_limits<int64_t>::max());
  f.DownloadAppUrl = Read<std::string>(d, keys::DownloadAppUrl);
  f.MainMenuRewardedVideoReward = Read<int32_t>(d, keys::MainMenuRewardedVideoReward);
  f.Rating = Read<std::shared_ptr<const RatingDataModel>>(d, keys::Rating);
  f.InsufficientBalance = Read<std::shared_ptr<const InsufficientBalanceConfigModel>>(d, keys::InsufficientBalance);
  f.MoreApps = Read<std::shared_ptr<const game::MoreAppsModel>>(d, keys::MoreAppsModel);
  f.LuckyChest = Read<std::shared_ptr<const LuckyChestModel>>(d, keys::LuckyChestModel);
  f.FortuneWheel = Indexed(Read<std::shared_ptr<const WheelModel>>(d, keys::FortuneWheel));
  f.SpecialWheel = GemPrizesOnly(Indexed(Read<std::shared_ptr<const WheelModel>>(d, keys::SpecialWheel)), keys::SpecialWheel);
  f.Levels = Read<std::shared_ptr<const std::vector<UserLevelModel>>>(d, keys::LevelModels);
  f.ProductList = Read<std::shared_ptr<const InAppProductList>>(d, keys::IapProducts);
  f.EndlessChain = Read<std::shared_ptr<const game::EndlessChainModel>>(d, keys::EndlessChainModel);
  f.Tutorials = Read<std::shared_ptr<const game::TutorialsConfig>>(d, keys::Tutorials);
  f.Shield = Read<game::ShieldModel>(d, keys::ShieldModel);
  f.Character = Read<int32_t>(d, keys::Character);
  f.IsRewardedLockClickable = Read<bool>(d, keys::RewardedLockClickable);
  f.FreeBalls = Read<game::FreeBallsModel>(d, keys::FreeBallsModel);
  f.ControlGroupDesign = Read<int32_t>(d, keys::ControlGroupDesign);
  f.MultiplyGate = Read<game::MultiplyGateModel>(d, keys::MultiplyGateModel);
  f.Jackpot = Read<game::JackpotModel>(d, keys::JackpotModel);
  f.HyperDrive = Read<game::HyperDriveModel>(d, keys::HyperDriveModel);
  // Only these three are reported here when absent. The other shared pointers may be null as well,
  // so their readers have to test them.
  RequirePresent(f.Rating, keys::Rating);
  RequirePresent(f.FortuneWheel, keys::FortuneWheel);
  RequirePresent(f.ProductList, keys::IapProducts);
  return f;
}

// Waits for the activation, reads three parts side by side, then assigns them. Load stores nothing
// in the asset before the wait for the reads has ended, so the old values stay in use meanwhile.
engine::Task<void> GameConfigs::Load(bool cleanCache) {
  std::string storedSchedule = PrefsUtils::GetValue<std::string>(PrefsKeys::AutoLBUser, "");
  auto activated = engine::Timeout(RemoteConfigManager::Activated(), kActivationWaitMs, engine::DelayType::DeltaTime);
  co_await activated;

  // The two long reads on the thread pool; what they read is assigned here, on the main thread.
  const Defaults defaults = default_config_;
  const game::TovakApp app = tovak_app_;
  auto features = engine::RunOnThreadPool([defaults, storedSchedule, current = features_.AutoLB] {
    return ReadFeatures(defaults, storedSchedule, current);
  });
  auto bonus = RemoteConfigManager::GetConfigAsync<game::BonusModel>(
      std::string(keys::BonusModel), false, PackagedDefault<game::BonusModel>(*defaults, keys::BonusModel, game::BonusModel()));
  auto machine = engine::RunOnThreadPool([app, defaults] { return ReadMachine(app, defaults); });
  auto all = engine::WhenAll(features, bonus, machine);
  // The error is held back so that features and game model are still taken over when another read
  // fails; it is thrown again once they are stored.
  std::exception_ptr error;
  try {
    co_await all;
  } catch (...) {
    error = std::current_exception();
  }
  bool machineChanged = false;
  if (features.IsCompletedSuccessfully()) features_ = features.Result();
  if (machine.IsCompletedSuccessfully()) {
    const MachineRead& read = machine.Result();
    // The texts are compared, not the models, which std::any cannot compare. On the first load the
    // last text is unset, so a text that was read counts as a change.
    machineChanged = read.text != last_machine_json_;
    last_machine_json_ = read.text;
    machine_model_ = read.model;
  }
  if (error) std::rethrow_exception(error);

  bonus_ = bonus.Result();
  // Without a rating model the native dialog is off.
  NativeUtilsFactory::SetUseNativeDialog(Rating() && Rating()->UseNativeDialog);
  if (ProductList()) {
    for (const InAppProduct& product : ProductList()->Products)
      IAPManager::Instance().AddProduct(product.ProductId, StoreProductType::Consumable);
  }
  // Raised after the assignments, so a listener already finds the new model.
  if (machineChanged) Raise(MachineConfigChangedEvent());
  // Forgetting the text makes the next load report a change even when the same model comes back.
  if (cleanCache) last_machine_json_.reset();
}

// Waits for the sync first, with no time limit set here, unlike the wait inside Load. The event
// follows a load that succeeded; a failure ends the task before it.
engine::Task<void> GameConfigs::ReloadFromRemote() {
  auto synced = RemoteConfigManager::IsSynced();
  co_await synced;
  auto load = Load(true);
  co_await load;
  Raise(RemoteConfigSyncedEvent());
}

// --- Save.

void GameConfigs::Save() {
  // Before the first load there is no schedule: writing one would put nothing over the stored times.
  if (!features_.AutoLB) return;
  // The whole list is written, but a later BuildSchedule takes just the last-shown times from it,
  // for reasons the new list still has.
  PrefsUtils::SetValue<std::string>(PrefsKeys::AutoLBUser, ObjectUtils::ToJson(*features_.AutoLB));
}

}  // namespace tovak::game
