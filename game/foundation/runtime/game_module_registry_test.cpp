/*
 * Checks the registry's rules through its static functions: which module plays an app, what
 * replacing a kind does, which module is active, and how ad places are looked up. The registry's
 * state is shared by the whole process, so the fixture clears it after each test and each test
 * adds the modules it needs.
 */
#include "game/foundation/runtime/game_module_registry.h"

#include <gtest/gtest.h>

namespace tovak::game {
namespace {

class GameModuleRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { GameModuleRegistry::ResetForTests(); }

  static GameModule Module(std::string_view kind, std::vector<TovakApp> apps, std::vector<GameAdPlace> places = {}) {
    GameModule module;
    module.kind = kind;
    module.apps = std::move(apps);
    module.adPlaces = std::move(places);
    return module;
  }
  // Turns a failed lookup into "none", so a test can compare an app without a module like one that
  // has one.
  static std::string_view KindOf(TovakApp app) {
    const auto module = GameModuleRegistry::Find(app);
    return module ? module->kind : "none";
  }
};

TEST_F(GameModuleRegistryTest, AnAppIsPlayedByTheLastModuleThatListsIt) {
  GameModuleRegistry::Add(Module("first", {TovakApp::Corvane, TovakApp::Dalmor}));
  GameModuleRegistry::Add(Module("stand-in", {TovakApp::Dalmor}));
  EXPECT_EQ(KindOf(TovakApp::Corvane), "first");
  EXPECT_EQ(KindOf(TovakApp::Dalmor), "stand-in");
  EXPECT_EQ(KindOf(TovakApp::Quenby), "none");

  GameModuleRegistry::Add(Module("first", {TovakApp::Quenby}));  // replaces the earlier "first"
  EXPECT_EQ(KindOf(TovakApp::Corvane), "none");
  EXPECT_EQ(KindOf(TovakApp::Quenby), "first");
  EXPECT_EQ(GameModuleRegistry::All().size(), 2u);
}

TEST_F(GameModuleRegistryTest, TheRunsModuleIsTheOneActivatedForItsApp) {
  EXPECT_EQ(GameModuleRegistry::Active(), nullptr);
  GameModuleRegistry::Add(Module("first", {TovakApp::Corvane}));
  GameModuleRegistry::Activate(TovakApp::Corvane);
  ASSERT_NE(GameModuleRegistry::Active(), nullptr);
  EXPECT_EQ(GameModuleRegistry::Active()->kind, "first");
  // Activating an app that no module lists clears the earlier choice instead of keeping it.
  GameModuleRegistry::Activate(TovakApp::Quenby);
  EXPECT_EQ(GameModuleRegistry::Active(), nullptr) << "no module plays it";
}

TEST_F(GameModuleRegistryTest, AdPlacesAreFoundByNumberAndByExactName) {
  GameModuleRegistry::Add(Module("first", {TovakApp::Corvane}, {{"first_rewarded", 30}}));
  // The second module's place must be found too, so the lookup cannot stop at the first module.
  GameModuleRegistry::Add(Module("second", {TovakApp::Quenby}, {{"second_rewarded", 31}}));
  EXPECT_EQ(GameModuleRegistry::AdPlaceName(31), "second_rewarded");
  EXPECT_EQ(GameModuleRegistry::AdPlaceNumber("first_rewarded"), 30);
  EXPECT_EQ(GameModuleRegistry::AdPlaceName(32), std::nullopt);
  EXPECT_EQ(GameModuleRegistry::AdPlaceNumber("First_Rewarded"), std::nullopt);
}

}  // namespace
}  // namespace tovak::game
