/*
 * Checks that a remote key leads to a registry entry whose parser turns JSON text into the right
 * game model. The tests look the entry up with Find and call its parse, which gives a std::any
 * holding a shared_ptr to a const model; the fixture's helpers unwrap it. Registrations are static
 * state shared by the tests, so the fixture resets them after each one.
 */
#include "game/shell/machine_model_registry.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "game/shell/machine_models.h"
#include "game/shell/remote_config_keys.h"

namespace tovak::game {
namespace {

namespace keys = RemoteConfigKeys;

class MachineModelRegistryTest : public ::testing::Test {
 protected:
  void TearDown() override { MachineModelRegistry::ResetForTests(); }

  static std::any Parse(std::string_view key, const std::string& json) {
    const auto entry = MachineModelRegistry::Find(key);
    // A logic_error is not an invalid_argument, so a test that expects a bad text to be refused
    // cannot pass merely because its key is unregistered.
    if (!entry) throw std::logic_error("nothing registered under " + std::string(key));
    return entry->parse(json);
  }
  template <class T>
  static std::shared_ptr<const T> ParseAs(std::string_view key, const std::string& json) {
    // any_cast wants the exact stored type: a model held under another type throws
    // std::bad_any_cast.
    return std::any_cast<std::shared_ptr<const T>>(Parse(key, json));
  }
};

struct Row {
  std::string_view key;
  std::type_index type;
  bool (*holds)(const std::any&);
};
template <class T>
Row RowOf(std::string_view key) {
  // The lambda captures nothing, so it becomes a plain function pointer and rows of different T
  // fit in one vector. Casting through a pointer gives null on a mismatch instead of throwing.
  return Row{key, typeid(T), [](const std::any& model) { return std::any_cast<std::shared_ptr<const T>>(&model) != nullptr; }};
}

TEST_F(MachineModelRegistryTest, EveryGameKeyReadsAsItsModel) {
  const std::vector<Row> table = {
      RowOf<PlinkoModelFrame>(keys::PlinkoModel),         RowOf<FlightModel>(keys::FlightModel),
      RowOf<ScratchModel>(keys::ScratchModel),       RowOf<HorseRaceModel>(keys::HorseRaceModel),
      RowOf<ChickenRoadModel>(keys::ChickenRoadModel), RowOf<MineModel>(keys::MineModel),
      RowOf<TwistModel>(keys::TwistModel),           RowOf<ClassicTowerModel>(keys::ClassicTowerModel),
      RowOf<TowerBlockModel>(keys::TowerBlockModel), RowOf<HiloModel>(keys::HiloModel),
      RowOf<LimboModel>(keys::LimboModel),           RowOf<ThimbleModel>(keys::ThimbleModel),
      RowOf<PenaltyShootModel>(keys::PenaltyShootModel),
  };
  for (const Row& row : table) {
    SCOPED_TRACE(row.key);
    const auto entry = MachineModelRegistry::Find(row.key);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->modelType, row.type);
    // The declared type and the object parse really makes are checked apart; an empty object must
    // still give a model.
    EXPECT_TRUE(row.holds(entry->parse("{}")));
  }
  EXPECT_FALSE(MachineModelRegistry::Find("fortune_wheel"));
}

TEST_F(MachineModelRegistryTest, SegmentedModelsReadTheirSegmentsUnderTheirOwnNames) {
  const auto twist = ParseAs<TwistModel>(keys::TwistModel,
                                         R"({"rewarded_multiplier": 1.5, "segments": [{"min_play_count": 0}, {"min_play_count": 40}]})");
  ASSERT_EQ(twist->Segments.size(), 2u);
  EXPECT_EQ(twist->Segments[1].MinPlayCount, 40);
  EXPECT_FLOAT_EQ(twist->RewardedMultiplier, 1.5f);
  // Both names are present with different lengths: reading "segments" by mistake would give 2
  // entries instead of 1.
  const auto scratch = ParseAs<ScratchModel>(keys::ScratchModel, R"({"segmented_cards": [{"min_play_count": 7}], "segments": [{}, {}]})");
  ASSERT_EQ(scratch->Segments.size(), 1u);
  EXPECT_EQ(scratch->Segments[0].MinPlayCount, 7);
  EXPECT_EQ(ParseAs<PenaltyShootModel>(keys::PenaltyShootModel, R"({"segments": [{"min_play_count": 3}]})")->Segments.size(), 1u);
  EXPECT_FLOAT_EQ(ParseAs<ChickenRoadModel>(keys::ChickenRoadModel, R"({"rewarded_multiplier": 2})")->RewardedMultiplier, 2.0f);
  // An absent multiplier reads as -1.
  EXPECT_FLOAT_EQ(ParseAs<TowerBlockModel>(keys::TowerBlockModel, "{}")->RewardedMultiplier, -1.0f);
}

TEST_F(MachineModelRegistryTest, NoTextIsNoModelAndABadTextFails) {
  // Empty text and a JSON null give an empty any, without an error.
  EXPECT_FALSE(Parse(keys::PlinkoModel, "").has_value());
  EXPECT_FALSE(Parse(keys::PlinkoModel, "null").has_value());
  for (const char* bad : {"{\"segments\": ", "[1, 2]", "7", "\"text\"", R"({"segments": [{"min_play_count": "many"}]})"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Parse(keys::LimboModel, bad), std::invalid_argument);
  }
}

struct FullerPlinkoModel {
  int32_t rows = 0;
  static auto JsonFields() { return std::tuple{JsonField("rows", &FullerPlinkoModel::rows)}; }
};

TEST_F(MachineModelRegistryTest, AGameRegistersItsOwnModelOverTheFrame) {
  MachineModelRegistry::Register<FullerPlinkoModel>(keys::PlinkoModel);
  EXPECT_EQ(MachineModelRegistry::Find(keys::PlinkoModel)->modelType, std::type_index(typeid(FullerPlinkoModel)));
  EXPECT_EQ(ParseAs<FullerPlinkoModel>(keys::PlinkoModel, R"({"rows": 16})")->rows, 16);
  // Replacing one key leaves the others as they were.
  EXPECT_EQ(MachineModelRegistry::Find(keys::FlightModel)->modelType, std::type_index(typeid(FlightModel)));
  // A reset brings the built-in frame back rather than emptying the registry.
  MachineModelRegistry::ResetForTests();
  EXPECT_EQ(MachineModelRegistry::Find(keys::PlinkoModel)->modelType, std::type_index(typeid(PlinkoModelFrame)));
}

}  // namespace
}  // namespace tovak::game
