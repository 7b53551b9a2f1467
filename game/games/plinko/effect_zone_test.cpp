/*
 * Checks the zones from three sides: how a slot row splits into runs, how the laid zones are
 * placed and named, and how a chip moving through them switches its effect objects. Boards are
 * built from a list of effect numbers, one per slot, and the slot row then feeds FindZones or
 * CreateZones. In the last test the chip follows a scripted path, so the step counts decide which
 * zone it is in at each check.
 */
#include "game/games/plinko/effect_zone_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "game/games/plinko/plinko_board_test_util.h"

namespace tovak::game {
namespace {

using namespace plinko_test;

class EffectZoneTest : public ::testing::Test {
 protected:
  void SetUp() override { BindBus(); }

  // A play board whose slot row carries these effects (one slot each).
  PlinkoBoard<DeterministicChipSpawner> BoardWithEffects(const std::vector<int32_t>& effects) {
    // A board has one slot more than it has rows, so 11 effects need 10 rows.
    return MakePlayBoard(world, static_cast<int32_t>(effects.size()) - 1,
                         SlotModels(std::vector<float>(effects.size(), 1), effects), 14);
  }

  engine::testing::World world{kStepMs};
};

TEST_F(EffectZoneTest, RunsOfNeighbouringSlotsOfOneEffectMakeTheZones) {
  struct Zone {
    EffectType type;
    int32_t first, last;
  };
  struct Case {
    std::vector<int32_t> effects;
    std::vector<Zone> zones;
  };
  // The effect numbers map to the enum as -1 None, 0 Default, 1 SlotSmallWin, 2 SlotMediumWin and
  // 3 SlotBigWin. The first row is symmetric but gives separate runs on its two sides, since only
  // neighbouring slots are joined.
  const std::vector<Case> cases = {
      {{3, 3, 2, 1, 0, 0, 0, 1, 2, 3, 3},
       {{EffectType::SlotBigWin, 0, 1}, {EffectType::SlotMediumWin, 2, 2}, {EffectType::SlotSmallWin, 3, 3},
        {EffectType::Default, 4, 6}, {EffectType::SlotSmallWin, 7, 7}, {EffectType::SlotMediumWin, 8, 8},
        {EffectType::SlotBigWin, 9, 10}}},
      // The None slots at the left end belong to no zone; later ones do.
      {{-1, -1, 1, -1, 1},
       {{EffectType::SlotSmallWin, 2, 2}, {EffectType::None, 3, 3}, {EffectType::SlotSmallWin, 4, 4}}},
  };
  for (const Case& c : cases) {
    auto board = BoardWithEffects(c.effects);
    const std::vector<ZoneInfo> zones = EffectZoneController::FindZones(board.slotController->SpawnedSlots());
    ASSERT_EQ(zones.size(), c.zones.size());
    for (size_t i = 0; i < zones.size(); ++i) {
      EXPECT_EQ(zones[i].GetEffectType(), c.zones[i].type) << i;
      EXPECT_EQ(zones[i].StartSlot()->Index(), c.zones[i].first) << i;
      EXPECT_EQ(zones[i].EndSlot()->Index(), c.zones[i].last) << i;
    }
  }
}

TEST_F(EffectZoneTest, ZonesAreNamedAfterTheirEffectAndSpanTheirSlots) {
  auto board = BoardWithEffects({3, 3, 2, 1, 0, 0, 0, 1, 2, 3, 3});
  world.Step(2);
  EffectZoneController& controller = *board.effectZoneController;
  controller.CreateZones(board.slotController->SpawnedSlots());
  const std::vector<EffectZone*> zones = controller.ActiveZones();
  ASSERT_EQ(zones.size(), 7u);

  const float h = kPlinkoBoardContainerSize.x / 11;
  const auto& slots = board.slotController->SpawnedSlots();
  // The first zone: slots 0 and 1.
  EffectZone* big = zones[0];
  EXPECT_EQ(big->gameObject()->name(), "SlotBigWin");
  EXPECT_EQ(big->GetEffectType(), EffectType::SlotBigWin);
  // The centres of slots 0 and 1 are h apart and one slot width h is added, giving 2h, plus the
  // spacing once per zone and not once per slot.
  EXPECT_NEAR(big->myRect->sizeDelta().x, h + h + controller.spacing, 1e-3);
  EXPECT_NEAR(big->myCollider->size().x, h + h + controller.spacing, 1e-3);
  EXPECT_NEAR(big->myRect->sizeDelta().y, controller.zoneContainer->rect().height, 1e-3);
  EXPECT_NEAR(big->transform()->position().x,
              (slots[0]->transform()->position().x + slots[1]->transform()->position().x) / 2, 1e-3);
  EXPECT_NEAR(big->transform()->position().y, controller.zoneContainer->position().y, 1e-3);
  // The middle zone spans three slots; the last laid zone is its parent's first child.
  EXPECT_EQ(zones[3]->gameObject()->name(), "Default");
  EXPECT_NEAR(zones[3]->myRect->sizeDelta().x, 3 * h + controller.spacing, 1e-3);
  // Each zone is made the first child as it is laid, so the later ones push the earlier ones back
  // and child order is the reverse of laying order.
  EXPECT_EQ(zones[6]->gameObject()->GetSiblingIndex(), 0);

  // Rebuilding for another row reuses the pool.
  controller.CreateZones({slots[0], slots[1]});
  // Both slots carry effect 3, so they form a single run, and the seven earlier zones must have
  // gone back to the pool.
  EXPECT_EQ(controller.ActiveZones().size(), 1u);
}

TEST_F(EffectZoneTest, APlayChipLightsTheEffectsOfItsZoneAndEveryWeakerOne) {
  auto board = BoardWithEffects({3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0});
  world.Step(2);
  board.effectZoneController->CreateZones(board.slotController->SpawnedSlots());
  world.Step();

  // A chip with one effect object per win effect, moving sideways through the big and then the medium zone.
  std::vector<engine::GameObject*> lights;
  DeterministicChipSpawner& spawner = *board.chipSpawner;
  // This one-point path serves only to get a chip out of the pool. The chip receives its lights
  // first and its real path through the second Setup below.
  board.chipSpawner->Spawn(DeterministicChipArgs(1, 0, 26, {{0, 0}}));
  DeterministicPlinkoChip* chip = spawner.ChipPool()->GetActiveObjects().at(0);
  for (EffectType type : {EffectType::SlotSmallWin, EffectType::SlotMediumWin, EffectType::SlotBigWin}) {
    engine::GameObject* light = engine::GameObject::Create(std::string(EffectTypeName(type)) + "Light", chip->gameObject());
    // The lights start switched off, so one found on later was lit by the chip.
    light->SetActive(false);
    lights.push_back(light);
    chip->zoneEffects.push_back({type, {light}});
  }
  // Path points are relative to the chip layer, so its world position is subtracted from those of
  // the zones and slots.
  const float zoneY = board.effectZoneController->zoneContainer->position().y - board.chipLayer->position().y;
  const auto& slots = board.slotController->SpawnedSlots();
  const float x0 = slots[0]->transform()->position().x - board.chipLayer->position().x;
  const float x1 = slots[1]->transform()->position().x - board.chipLayer->position().x;
  std::vector<engine::Vector2> path = StraightPath({x0, zoneY}, {x0, zoneY}, 1);
  // Repeated points hold the chip still, as it uses one point per step. This gives the overlap
  // with the zone time to be noticed before the checks.
  for (int i = 0; i < 10; ++i) path.push_back({x0, zoneY});
  const auto across = StraightPath({x0, zoneY}, {x1, zoneY}, 4);
  path.insert(path.end(), across.begin(), across.end());
  for (int i = 0; i < 10; ++i) path.push_back({x1, zoneY});
  chip->Setup(DeterministicChipArgs(1, 0, 26, path));

  // Eight steps end within the points held at x0, so the chip is still in the big zone. That is
  // the strongest effect, so all three lights are on.
  world.Step(8);
  EXPECT_EQ(chip->LastZoneTriggered(), "SlotBigWin");
  EXPECT_TRUE(lights[0]->activeSelf() && lights[1]->activeSelf() && lights[2]->activeSelf());

  // With the 8 steps already taken, this passes the first hold and the crossing and ends among the
  // points held at x1. The small and medium lights stay on and only the big one goes out.
  world.Step(static_cast<int>(across.size()) + 6);
  EXPECT_EQ(chip->LastZoneTriggered(), "SlotMediumWin");
  EXPECT_TRUE(lights[0]->activeSelf());
  EXPECT_TRUE(lights[1]->activeSelf());
  EXPECT_FALSE(lights[2]->activeSelf());

  // Staying in the same zone changes nothing, even after the effects were switched by hand.
  lights[0]->SetActive(false);
  // The chip is still held at x1 for these steps; a light switched on again here would mean that
  // effects are applied every step and not on a change of zone.
  world.Step(3);
  EXPECT_FALSE(lights[0]->activeSelf());

  // Leaving the board switches every effect off and forgets the zone.
  chip->gameObject()->SetActive(false);
  EXPECT_FALSE(lights[1]->activeSelf());
  EXPECT_EQ(chip->LastZoneTriggered(), "");
}

}  // namespace
}  // namespace tovak::game
