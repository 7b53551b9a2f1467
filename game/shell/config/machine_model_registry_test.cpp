#include "game/shell/config/machine_model_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/account/play_count_segmented_model.h"
#include "game/shell/config/game_module_test_util.h"

namespace tovak::game {
namespace {

using game_module_test::StandInGameModel;

struct SegmentedModel : PlayCountSegmentedModelContainer<PlayCountSegmentedModel> {
  static auto JsonFields() { return std::tuple{JsonField("segments", &SegmentedModel::Segments)}; }
};

class MachineModelRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_module_test::AddStandInModule({TovakApp::Corvane}, "first_model");
    game_module_test::AddStandInModule<SegmentedModel>({TovakApp::Caddow}, "segmented_model");
  }
  void TearDown() override {
    MachineModelRegistry::ResetForTests();
    GameModuleRegistry::ResetForTests();
  }

  static std::any Parse(std::string_view key, const std::string& json) {
    const auto entry = MachineModelRegistry::Find(key);
    // std::logic_error is the base of std::invalid_argument, so an EXPECT_THROW for the latter
    // cannot mistake a missing key for a bad text.
    if (!entry) throw std::logic_error("nothing registered under " + std::string(key));
    return entry->parse(json);
  }
  template <class T>
  static std::shared_ptr<const T> ParseAs(std::string_view key, const std::string& json) {
    // The cast throws std::bad_any_cast unless the parser made exactly this type, so each use also
    // checks the stored type.
    return std::any_cast<std::shared_ptr<const T>>(Parse(key, json));
  }
};

TEST_F(MachineModelRegistryTest, EveryModulesKeyReadsAsItsModel) {
  EXPECT_EQ(MachineModelRegistry::Find("first_model")->modelType, std::type_index(typeid(StandInGameModel)));
  EXPECT_NE(ParseAs<StandInGameModel>("first_model", "{}"), nullptr);
  EXPECT_EQ(ParseAs<SegmentedModel>("segmented_model", R"({"segments": [{"min_play_count": 3}]})")->Segments.size(), 1u);
  EXPECT_FALSE(MachineModelRegistry::Find("fortune_wheel"));
}

TEST_F(MachineModelRegistryTest, NoTextIsNoModelAndABadTextFails) {
  EXPECT_FALSE(Parse("first_model", "").has_value());
  EXPECT_FALSE(Parse("first_model", "null").has_value());
  // In turn: cut-off JSON, then an array, a number and a string where an object is needed, and
  // last a text where min_play_count needs a number.
  for (const char* bad : {"{\"segments\": ", "[1, 2]", "7", "\"text\"", R"({"segments": [{"min_play_count": "many"}]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Parse("segmented_model", bad), std::invalid_argument);
  }
}

struct FullerModel {
  int32_t rows = 0;
  static auto JsonFields() { return std::tuple{JsonField("rows", &FullerModel::rows)}; }
};

TEST_F(MachineModelRegistryTest, ARegisteredTypeIsReadInPlaceOfTheModulesModel) {
  MachineModelRegistry::Register<FullerModel>("first_model");
  EXPECT_EQ(MachineModelRegistry::Find("first_model")->modelType, std::type_index(typeid(FullerModel)));
  EXPECT_EQ(ParseAs<FullerModel>("first_model", R"({"rows": 16})")->rows, 16);
  EXPECT_EQ(MachineModelRegistry::Find("segmented_model")->modelType, std::type_index(typeid(SegmentedModel)));
  // Drops just the registration: first_model goes from FullerModel back to the module's
  // StandInGameModel.
  MachineModelRegistry::ResetForTests();
  EXPECT_EQ(MachineModelRegistry::Find("first_model")->modelType, std::type_index(typeid(StandInGameModel)));
}

TEST_F(MachineModelRegistryTest, TheLastModuleWithAKeyGivesItsModel) {
  // Another app but the same key: Find compares keys alone, so the app plays no part in the
  // choice.
  game_module_test::AddStandInModule<FullerModel>({TovakApp::Brivet}, "first_model");
  EXPECT_EQ(MachineModelRegistry::Find("first_model")->modelType, std::type_index(typeid(FullerModel)));
}

}  // namespace
}  // namespace tovak::game
