#pragma once
// GameConfigs: the configuration of one build and one run. It is the packaged settings asset "GameConfigs"
// of the run's app (resource "Apps/<App>/GameConfigs", one per app of the family), which carries the
// build values: the app, the store, the attribution tokens, the remote content's address and version, and
// the packaged default of every remote key it reads ("defaultConfig"). At run time Load turns the remote
// configuration into typed values: one per feature key and the game model of the app (GetMachine). It
// also keeps the automatic popups' schedule, whose last-shown times outlive the run under "auto_lb_user".
//
// Asset JSON: {"tovakApp": 5, "store": 11, "attribution": {"appToken": "...", "logPurchase": "..."},
//              "contentUrl": "https://...", "contentDataVersion": 0,
//              "defaultConfig": {"rating": {...}, "plinko_model_v3": {...}, "ball_drop_experience": 3, ...}}
// A packaged default is the value itself (a model as its JSON object or list) or, as remote values are,
// the text of its JSON.
//
// A remote value that cannot be read (a model text that is no JSON or does not fit) gives the packaged
// default with an error line, and the load goes on. A required value missing from both (the rating, the
// fortune wheel, the product list, the game model) gives an error line and stays none.
//
// Main thread, except the two reads a load runs on the thread pool, which only read; every value is
// assigned on the main thread.

#include <any>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/async/task.h"
#include "game/account/endless_chain_model.h"
#include "game/account/feature_models.h"
#include "game/account/in_app_product.h"
#include "game/account/lucky_chest_model.h"
#include "game/account/bonus_model.h"
#include "game/account/player_records.h"
#include "game/account/timed_feature_models.h"
#include "game/account/wheel_model.h"
#include "game/foundation/runtime/asset_singleton.h"
#include "game/services/analytics/analytic_attribution.h"
#include "game/foundation/runtime/tovak_app.h"

namespace tovak::game {

// The store a build is made for.
enum class StoreType : int32_t {
  AmazonStore = 1,
  AppleStore = 8,
  GooglePlay = 11,
  FacebookStore = 17,
  WindowsStore = 20,
  AppGallery = 21,
};

// The game model of an app: the type it is read as and its remote key.
struct MachineInfo {
  std::type_index modelType;
  std::string_view remoteKey;
};

class GameConfigs {
 public:
  static constexpr AssetPath kAssetPath{"", "GameConfigs"};

  // --- The asset.
  // "Apps/<App>/GameConfigs".
  static std::string ResourcePathFor(game::TovakApp app);
  // The app whose asset Instance() loads; an asset loaded for another app is dropped. Main thread, while
  // nothing holds the asset.
  static void SelectApp(game::TovakApp app);
  // The selected app's asset, loaded on first access; an empty one (in memory only) when no app is
  // selected or its resource is missing or unreadable (with a log line). Main thread.
  static GameConfigs& Instance();
  static GameConfigs LoadOrCreateInstance(game::TovakApp app);
  // Forgets the asset and the selected app.
  static void ResetForTests();

  // --- Build values.
  game::TovakApp TovakApp() const { return tovak_app_; }
  StoreType Store() const { return store_; }
  const AttributionBuildConfigs& Attribution() const { return attribution_; }
  const AttributionBuildConfigs& AttributionBuildConfig() const { return attribution_; }
  // The remote content's address: the stored one, followed by the segment "v<version>" when
  // ContentDataVersion is above 0. Setting an empty text keeps the stored address.
  static std::string ContentUrl();
  static void SetContentUrl(std::string value);
  static int32_t ContentDataVersion();
  // The packaged default of every key it reads, as in the asset.
  const nlohmann::json& DefaultConfig() const { return *default_config_; }

  // --- Run-time values, each replaced whole by Load (type defaults before the first one).
  int32_t BallDropExperience() const { return features_.BallDropExperience; }
  int64_t BoardFeaturesResetIntervalMs() const { return features_.BoardFeaturesResetIntervalMs; }
  const std::string& DownloadAppUrl() const { return features_.DownloadAppUrl; }  // empty: none
  int32_t MainMenuRewardedVideoReward() const { return features_.MainMenuRewardedVideoReward; }
  // A new one-item list: MainMenuRewardedVideoReward gems.
  std::vector<ProductItem> MainMenuRewardedVideoRewardAsProduct() const;
  const std::shared_ptr<const RatingDataModel>& Rating() const { return features_.Rating; }
  const std::shared_ptr<const InsufficientBalanceConfigModel>& InsufficientBalance() const { return features_.InsufficientBalance; }
  const std::shared_ptr<const game::MoreAppsModel>& MoreAppsModel() const { return features_.MoreApps; }
  const std::shared_ptr<const LuckyChestModel>& LuckyChest() const { return features_.LuckyChest; }
  // Their slices numbered in list order.
  const std::shared_ptr<const WheelModel>& FortuneWheel() const { return features_.FortuneWheel; }
  const std::shared_ptr<const WheelModel>& SpecialWheel() const { return features_.SpecialWheel; }
  const std::shared_ptr<const std::vector<UserLevelModel>>& Levels() const { return features_.Levels; }
  const std::shared_ptr<const InAppProductList>& ProductList() const { return features_.ProductList; }
  const std::shared_ptr<const game::EndlessChainModel>& EndlessChainModel() const { return features_.EndlessChain; }
  const std::shared_ptr<const game::TutorialsConfig>& TutorialsConfig() const { return features_.Tutorials; }
  const game::ShieldModel& ShieldModel() const { return features_.Shield; }
  int32_t Character() const { return features_.Character; }
  bool IsRewardedLockClickable() const { return features_.IsRewardedLockClickable; }
  const game::FreeBallsModel& FreeBallsModel() const { return features_.FreeBalls; }
  int32_t ControlGroupDesign() const { return features_.ControlGroupDesign; }
  const game::MultiplyGateModel& MultiplyGateModel() const { return features_.MultiplyGate; }
  const game::JackpotModel& JackpotModel() const { return features_.Jackpot; }
  const game::HyperDriveModel& HyperDriveModel() const { return features_.HyperDrive; }
  const game::BonusModel& BonusModel() const { return bonus_; }
  // The automatic popups' schedule; none before the first load. The popups mark their entries shown here.
  std::optional<std::vector<AutoPopupUserData>>& AutoLB() { return features_.AutoLB; }
  const std::optional<std::vector<AutoPopupUserData>>& AutoLB() const { return features_.AutoLB; }
  // The app's game model: a std::shared_ptr<const T> of the type GetMachine names; empty when none.
  const std::any& MachineModel() const { return machine_model_; }
  // The game model as T; null when there is none or it is not a T.
  template <class T>
  std::shared_ptr<const T> MachineModelAs() const {
    const auto* model = std::any_cast<std::shared_ptr<const T>>(&machine_model_);
    return model ? *model : nullptr;
  }

  // --- Operations.
  // The app's game model, as the app's game module names it (GameModuleRegistry).
  // std::out_of_range "Unknown app type for initialize data model: {0}" for an app no module plays.
  // Any thread.
  MachineInfo GetMachine() const { return GetMachineOf(tovak_app_); }
  static MachineInfo GetMachineOf(game::TovakApp app);
  // Fills every run-time value from the remote configuration, waiting at most 3 s of game time for its
  // activation; raises MachineConfigChangedEvent when the game model's text changed, and with cleanCache
  // forgets that text afterwards. Main thread; the asset outlives it; never two at once.
  engine::Task<void> Load(bool cleanCache = false);
  // After the remote fetch has finished: Load(true), then RemoteConfigSyncedEvent. Main thread, once,
  // after the first Load.
  engine::Task<void> ReloadFromRemote();
  // AutoLB anew from the remote list, with the last-shown times of `jsonResult` (a stored schedule's
  // text; empty for none) laid over it. Main thread.
  void RefreshAutoLB(const std::string& jsonResult);
  // Writes AutoLB under "auto_lb_user"; nothing before the first load. Main thread.
  void Save();

  friend void from_json(const nlohmann::json& j, GameConfigs& configs);

 private:
  struct Features {
    int32_t BallDropExperience = 0;
    int64_t BoardFeaturesResetIntervalMs = 0;
    std::string DownloadAppUrl;
    int32_t MainMenuRewardedVideoReward = 0;
    std::shared_ptr<const RatingDataModel> Rating;
    std::shared_ptr<const InsufficientBalanceConfigModel> InsufficientBalance;
    std::shared_ptr<const game::MoreAppsModel> MoreApps;
    std::shared_ptr<const LuckyChestModel> LuckyChest;
    std::shared_ptr<const WheelModel> FortuneWheel;
    std::shared_ptr<const WheelModel> SpecialWheel;
    std::shared_ptr<const std::vector<UserLevelModel>> Levels;
    std::shared_ptr<const InAppProductList> ProductList;
    std::shared_ptr<const game::EndlessChainModel> EndlessChain;
    std::shared_ptr<const game::TutorialsConfig> Tutorials;
    game::ShieldModel Shield;
    int32_t Character = 0;
    bool IsRewardedLockClickable = false;
    game::FreeBallsModel FreeBalls;
    int32_t ControlGroupDesign = 0;
    game::MultiplyGateModel MultiplyGate;
    game::JackpotModel Jackpot;
    game::HyperDriveModel HyperDrive;
    std::optional<std::vector<AutoPopupUserData>> AutoLB;
  };
  // The game model in force and the text it was read from (none for no model).
  struct MachineRead {
    std::any model;
    std::optional<std::string> text;
  };
  using Defaults = std::shared_ptr<const nlohmann::json>;

  static Features ReadFeatures(Defaults defaults, std::string storedSchedule,
                               std::optional<std::vector<AutoPopupUserData>> currentSchedule);
  static MachineRead ReadMachine(game::TovakApp app, Defaults defaults);
  static std::vector<AutoPopupUserData> BuildSchedule(const nlohmann::json& defaults, const std::string& storedSchedule,
                                                      const std::optional<std::vector<AutoPopupUserData>>& currentSchedule);

  game::TovakApp tovak_app_{};
  StoreType store_{};
  AttributionBuildConfigs attribution_;
  std::string content_url_;
  int32_t content_data_version_ = 0;
  Defaults default_config_ = std::make_shared<const nlohmann::json>(nlohmann::json::object());

  Features features_;
  game::BonusModel bonus_;
  std::any machine_model_;
  std::optional<std::string> last_machine_json_;  // the game model's text at the last load; none: none
};

}  // namespace tovak::game
