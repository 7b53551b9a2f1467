/*
 * Checks that the registered modules give every app of the family its model and a choice of apps
 * their main menus. The fixture fills the registry before each test and resets it afterwards, so
 * no test depends on another's modules. The tests reach the modules along three paths: by app
 * through GameConfigs, through the main menu's prefab after registering a run's app, and by model
 * key through MachineModelRegistry. A last test pins the numbers and names of the ad places.
 */
#include "app/game_modules.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/resources/resources.h"
#include "game/foundation/runtime/game_module_registry.h"
#include "game/games/cellgames/cell_game_menus.h"
#include "game/games/cellgames/cell_game_models.h"
#include "game/games/chickenroad/chicken_road_main_menu.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/games/crash/balloon_crash_main_menu.h"
#include "game/games/crash/crash_main_menu.h"
#include "game/games/hilo/hilo_models.h"
#include "game/games/horserace/car_race_main_menu.h"
#include "game/games/horserace/horse_race_models.h"
#include "game/games/limbo/limbo_models.h"
#include "game/games/penaltyshoot/penalty_models.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/scratch/scratch_models.h"
#include "game/games/shared/flight_models.h"
#include "game/games/towerblock/tower_block_main_menu.h"
#include "game/games/towerblock/tower_block_model.h"
#include "game/games/twist/twist_menu.h"
#include "game/games/twist/twist_models.h"
#include "game/services/ads/ad_types.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/startup/game_module_setup.h"
#include "game/shell/config/machine_model_registry.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::app {
namespace {

using game::TovakApp;

class GameModulesTest : public ::testing::Test {
 protected:
  void SetUp() override { AddGameModules(); }
  void TearDown() override { game::GameModuleRegistry::ResetForTests(); }

  // Parses `json` with the parser registered under `key`, which must belong to an added module.
  // The any_cast matches the exact type: a parser that stored a shared_ptr to a non-const T would
  // throw std::bad_any_cast here and fail the test.
  template <class T>
  static std::shared_ptr<const T> ParseAs(std::string_view key, const std::string& json) {
    return std::any_cast<std::shared_ptr<const T>>(game::MachineModelRegistry::Find(key)->parse(json));
  }
};

TEST_F(GameModulesTest, EveryAppOfTheFamilyReadsItsKindsModel) {
  struct Row {
    TovakApp app;
    std::string_view key;
    std::type_index type;
  };
  // std::type_index wraps a type_info so that it can be copied into a row and compared. The types
  // used by several rows get a name here; the others are written in their row.
  const auto plinko = std::type_index(typeid(game::PlinkoModel)), flight = std::type_index(typeid(game::FlightModel)),
             chicken = std::type_index(typeid(game::ChickenRoadModel)), mine = std::type_index(typeid(game::MineModel)),
             race = std::type_index(typeid(game::HorseRaceModel)), block = std::type_index(typeid(game::TowerBlockModel));
  // One row per app with the remote key and model type it must get. Apps of one kind share both,
  // as the five plinko apps do.
  const std::vector<Row> table = {
      {TovakApp::Corvane, "plinko_model_v3", plinko},           {TovakApp::Dalmor, "plinko_model_v3", plinko},
      {TovakApp::Fennick, "plinko_model_v3", plinko},           {TovakApp::Kelbry, "plinko_model_v3", plinko},
      {TovakApp::Wendle, "plinko_model_v3", plinko},            {TovakApp::Galtrip, "flight_model_v3", flight},
      {TovakApp::Rastle, "flight_model_v3", flight},            {TovakApp::Fyndel, "flight_model_v3", flight},
      {TovakApp::Hesperon, "scratch_model", typeid(game::ScratchModel)},
      {TovakApp::Istvel, "horse_race_model", race},             {TovakApp::Lunmark, "horse_race_model", race},
      {TovakApp::Jorrin, "chicken_road_model_v2", chicken},     {TovakApp::Mossard, "chicken_road_model_v2", chicken},
      {TovakApp::Nerrow, "chicken_road_model_v2", chicken},     {TovakApp::Pellwyn, "chicken_road_model_v2", chicken},
      {TovakApp::Tamberly, "chicken_road_model_v2", chicken},   {TovakApp::Zanthe, "chicken_road_model_v2", chicken},
      {TovakApp::Quenby, "mine_model_v2", mine},                {TovakApp::Ulvane, "mine_model_v2", mine},
      {TovakApp::Sorvik, "twist_model", typeid(game::TwistModel)},
      {TovakApp::Varrick, "classic_tower_model", typeid(game::ClassicTowerModel)},
      {TovakApp::Yorvel, "tower_block_model", block},           {TovakApp::Abrell, "tower_block_model", block},
      {TovakApp::Brivet, "hilo_model", typeid(game::HiloModel)}, {TovakApp::Caddow, "limbo_model", typeid(game::LimboModel)},
      {TovakApp::Drellin, "thimble_model", typeid(game::ThimbleModel)},
      {TovakApp::Elmsby, "penalty_shoot_model", typeid(game::PenaltyShootModel)},
  };
  // The table has 27 rows. An app added to the family without a row here stops the test at this
  // line, before the loop could pass without it.
  ASSERT_EQ(table.size(), game::AllTovakApps().size());
  std::set<std::string_view> keys;
  for (const Row& row : table) {
    SCOPED_TRACE(game::ToString(row.app));
    const game::MachineInfo machine = game::GameConfigs::GetMachineOf(row.app);
    EXPECT_EQ(machine.remoteKey, row.key);
    EXPECT_EQ(machine.modelType, row.type);
    keys.insert(machine.remoteKey);
  }
  // Six keys are shared by 20 apps (plinko 5, chicken road 6, flight 3, and race, mine and tower
  // block 2 each), and seven apps have a key to themselves: 6 + 7 = 13.
  EXPECT_EQ(keys.size(), 13u);
  // One module per key, and the balloon's beside the rocket's on the flight model.
  EXPECT_EQ(game::GameModuleRegistry::All().size(), 14u);
  try {
    // 24 must stay a number that no app has. It is below the family's 27 apps, so the enum's
    // values are not simply 0 to 26, and a new app must not take this one without changing the
    // check.
    game::GameConfigs::GetMachineOf(static_cast<TovakApp>(24));
    // Without this line a call that returned normally would skip the catch and pass. The try block
    // is used instead of EXPECT_THROW so that the message can be compared too.
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "Unknown app type for initialize data model: 24");
  }
}

// The template path is the same in every check, so each registration has to take the place of the
// one before it. The type given to LoadPrefab is what tells one menu from another.
TEST_F(GameModulesTest, TheRunsAppGetsItsKindsMainMenu) {
  game::RegisterRunGameModule(TovakApp::Corvane);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::PlinkoMainMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  // The menu's type need not be named after the model's: this app reads HorseRaceModel but opens
  // the car race menu.
  game::RegisterRunGameModule(TovakApp::Istvel);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::CarRaceMainMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  // Rastle and Fyndel read the same flight model key and still get different menus, so the key
  // alone cannot pick the module.
  game::RegisterRunGameModule(TovakApp::Rastle);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::CrashMainMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Fyndel);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::BalloonCrashMainMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Quenby);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::MineMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Drellin);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::ThimbleMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Varrick);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::ClassicTowerMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Jorrin);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::ChickenRoadMainMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Yorvel);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::TowerBlockMainMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  game::RegisterRunGameModule(TovakApp::Sorvik);
  EXPECT_TRUE(engine::Resources::LoadPrefab<game::TwistMenu>(game::MenuManager::TemplatePath(game::MenuType::Main)));
  // The prefabs live outside the module registry, which is all that TearDown resets, so they are
  // removed here to keep them from later tests.
  engine::Resources::UnregisterAllPrefabs();
}

// SetUp has already added the modules once. If the second call appended instead of replacing, the
// count would be 28.
TEST_F(GameModulesTest, AddingThemAgainKeepsOneModulePerKind) {
  AddGameModules();
  EXPECT_EQ(game::GameModuleRegistry::All().size(), 14u);
}

// Each model is parsed from a small JSON text, so a renamed key shows up as a missing segment or a
// wrong number.
TEST_F(GameModulesTest, SegmentedModelsReadTheirSegmentsUnderTheirOwnNames) {
  // The text holds one entry under "segmented_cards" and two under "segments". A size of 1 and a
  // play count of 7 show that the first name is the one read; the second would give 2.
  const auto scratch = ParseAs<game::ScratchModel>(
      "scratch_model", R"({"bet_amounts": [10], "segmented_cards": [{"min_play_count": 7, "cards": [{"item_count": 4,
      "winning_item_count": 2, "items": [{"probability": 0.5, "multiplier": 1}, {"probability": 0.5, "multiplier": 3}]}]}],
      "segments": [{}, {}]})");
  ASSERT_EQ(scratch->Segments.size(), 1u);
  EXPECT_EQ(scratch->Segments[0].MinPlayCount, 7);
  // Here the segments do stand under "segments", the very name that the scratch model passes over.
  EXPECT_EQ(ParseAs<game::PenaltyShootModel>("penalty_shoot_model", R"({"bets": [10], "segments": [{"min_play_count": 3,
      "boards": [{"risks": [{"shoot_points": [{"id": 4, "multiplier": 2, "win_probability": 0.5}]}]}]}]})")->Segments[0].MinPlayCount, 3);
  EXPECT_FLOAT_EQ(ParseAs<game::ChickenRoadModel>("chicken_road_model_v2", R"({"rewarded_multiplier": 2, "bets": [10],
      "roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 0.9}]}]}]})")->RewardedMultiplier, 2.0f);
  // The same road as above but without "rewarded_multiplier": the model then reports -1, which
  // tells an absent key from a given multiplier such as 2.
  EXPECT_FLOAT_EQ(ParseAs<game::TowerBlockModel>("tower_block_model", R"({"bets": [10],
      "roads": [{"chance_items": [{"lane_by_risk": [{"multiplier": 1.2, "probability": 0.9}]}]}]})")->RewardedMultiplier, -1.0f);
}

// The stored numbers and the "ad_places" keys of every place, shared or a game's.
TEST_F(GameModulesTest, EveryAdPlaceKeepsItsNumberAndName) {
  // A name's position is its place's number: "main_lobby_banner" is 0, "shield" 19 and
  // "second_chance_rewarded" 27. Inserting or reordering names would shift the numbers after them,
  // so a new place belongs at the end.
  const std::vector<std::string_view> names = {
      "main_lobby_banner",       "main_lobby_interstitial",  "main_lobby_rewarded_video", "fortune_wheel_rewarded",
      "risk_factor_selection_rewarded", "board_selection_rewarded", "level_up_rewarded",   "main_lobby_free_play",
      "reward_collect_rewarded", "chicken_road_respawn",     "slot_rewarded",             "galtrip_reclaim_rewarded",
      "galtrip_flight_insurance", "insufficient_balance",    "store_rewarded_video",      "lucky_chest_rewarded",
      "endless_chain_rewarded",  "mine_reclaim_rewarded",    "bet_unlock_rewarded",       "shield",
      "free_balls_rewarded",     "twist_rewind_rewarded",    "chicken_road_golden_hay",   "multiply_gates_rewarded",
      "skip_card_rewarded",      "jackpot_rewarded",         "hyper_drive_rewarded",      "second_chance_rewarded"};
  // Checks both directions, number to name and name back to number, so two places cannot share a
  // name unnoticed.
  for (size_t number = 0; number < names.size(); ++number) {
    const auto place = static_cast<game::AdPlaces>(number);
    EXPECT_EQ(game::AdPlaceName(place), names[number]) << number;
    EXPECT_EQ(game::ParseAdPlace(names[number]), place) << names[number];
  }
  // 28 is the first number past the list, and an unknown place yields an empty name rather than an
  // exception. A place added as number 28 needs this line moved on to 29.
  EXPECT_EQ(game::AdPlaceName(static_cast<game::AdPlaces>(28)), "");
}

}  // namespace
}  // namespace tovak::app
