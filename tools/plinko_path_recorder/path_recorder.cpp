#include "tools/plinko_path_recorder/path_recorder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "engine/core/random.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/testing/world.h"
#include "game/foundation/events/bootstrapper.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/plinko/peg_board_utils.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/slot_collected_chip_event.h"

namespace tovak::tools {
namespace {

using engine::Vector2;

constexpr double kStepMs = 20.0;
// The steering's push, in units·kg/s² for the chip's 1 kg: a tenth of its weight to start with, growing
// with every batch in which the slot stayed short.
constexpr float kBaseSteering = 100;
constexpr float kSteeringGrowth = 40;
constexpr float kMaxSteering = 600;
// The last rows fall free.
constexpr int32_t kFreeRows = 2;
// Points added past the landing point, so that the replayed chip goes on into the slot it touched.
constexpr int kRunOutPoints = 3;

// One chip in flight: its points so far, where it is steered, and where it landed.
struct Flight {
  std::vector<Vector2> points;
  int32_t target = -1;  // -1: not steered
  float force = 0;
  int32_t landedSlot = -1;
  bool done = false;
};

// Rides on a recorder chip: records its place after every physics step (its FixedUpdate runs after the
// world's step) and pushes it towards its target slot for the next one.
class FlightProbe final : public engine::Behaviour {
 public:
  Flight* flight = nullptr;
  std::vector<float> slotX;  // chip-layer x of every slot
  float steeringCutY = 0;    // below this the chip falls free
  float spacing = 0;

 protected:
  void FixedUpdate() override {
    if (!flight || flight->done) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    const Vector2 p = rect->anchoredPosition();
    flight->points.push_back(p);
    if (flight->target < 0 || p.y < steeringCutY) return;
    const float dx = slotX[static_cast<size_t>(flight->target)] - p.x;
    const float push = flight->force * std::clamp(dx / spacing, -1.0f, 1.0f);
    if (auto* body = gameObject()->GetComponent<engine::Rigidbody2D>()) body->AddForce({push, 0});
  }
};

}  // namespace

namespace {

// Up to `wanted[s]` recorded falls per slot s.
std::vector<std::vector<game::Path>> RecordCandidates(const BoardToRecord& board, const RecorderSettings& settings,
                                                      const std::vector<int32_t>& wantedPerSlot, uint64_t seed) {
  using namespace game;
  engine::Random::InitState(seed);
  engine::testing::World world(kStepMs);
  Bootstrapper::Initialize();
  RegisterPlinkoEvents();

  const int32_t rows = board.rowCount;
  const int32_t slotCount = rows + 1;
  const Vector2 spacing = PegBoardUtils::CalculateSpacing(kPlinkoStartPegCount, rows, kPlinkoBoardContainerSize);
  PlinkoBoard<RecorderChipSpawner> plinko = BuildPlinkoBoard<RecorderChipSpawner>(nullptr);
  LayPlinkoPegs(plinko, rows, board.pegRadius);
  plinko.slotController->Setup(rows + 2, spacing.x, board.pegRadius,
                               std::vector<SlotModel>(static_cast<size_t>(slotCount), SlotModel(std::nullopt, 1, 0)),
                               std::nullopt);
  auto setup = plinko.chipSpawner->Setup(kPlinkoStartPegCount, board.pegRadius, spacing.x);
  world.Run(setup);
  world.StepFor(1000);  // the pegs have grown in and the slots' colliders are sized

  const float layerX = plinko.chipLayer->position().x;
  const float layerY = plinko.chipLayer->position().y;
  std::vector<float> slotX;
  for (Slot* slot : plinko.slotController->SpawnedSlots()) slotX.push_back(slot->transform()->position().x - layerX);
  const float cutY = kPlinkoBoardContainerY +
                     PegBoardUtils::PegPosition(rows - kFreeRows, 0, spacing, rows, kPlinkoStartPegCount).y -
                     (layerY - plinko.root->position().y);

  std::vector<Flight> flights;
  std::vector<RecorderPlinkoChip*> flightChips;
  // NOTE: the slot deactivates the chip just before it raises the message, so the one flight whose chip
  // has just gone inactive is the one that landed.
  engine::Subscription landed = EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
      [&](const SlotCollectedChipEvent& e) {
        for (size_t i = 0; i < flights.size(); ++i) {
          Flight& flight = flights[i];
          if (flight.done || flight.landedSlot >= 0 || flightChips[i]->gameObject()->activeSelf()) continue;
          flight.landedSlot = e.Slot ? e.Slot->Index() : -1;
          flight.points.push_back(flightChips[i]->MyRect()->anchoredPosition());
          flight.done = true;
          return;
        }
      });

  std::vector<std::vector<Path>> kept(static_cast<size_t>(slotCount));
  std::vector<int32_t> shortBatches(static_cast<size_t>(slotCount), 0);
  const auto missing = [&] {
    std::vector<int32_t> out;
    for (int32_t s = 0; s < slotCount; ++s)
      if (kept[static_cast<size_t>(s)].size() < static_cast<size_t>(wantedPerSlot[static_cast<size_t>(s)])) out.push_back(s);
    return out;
  };

  for (int32_t batch = 0; batch < settings.maxBatches; ++batch) {
    const std::vector<int32_t> wanted = missing();
    if (wanted.empty()) break;
    const bool steer = batch >= settings.unsteeredBatches;
    flights.assign(static_cast<size_t>(settings.chipsPerBatch), Flight{});
    flightChips.clear();
    for (int32_t i = 0; i < settings.chipsPerBatch; ++i) {
      Flight& flight = flights[static_cast<size_t>(i)];
      if (steer) {
        flight.target = wanted[static_cast<size_t>(i) % wanted.size()];
        flight.force = std::min(kMaxSteering, kBaseSteering + kSteeringGrowth * static_cast<float>(shortBatches[static_cast<size_t>(flight.target)]));
      }
      RecorderPlinkoChip* chip = plinko.chipSpawner->GetChip();
      if (!chip) throw std::runtime_error("the recorder's chip pool ran dry");
      // NOTE: no lifetime while recording, so the slot is the only thing that takes a chip off the board
      // and a landing message always belongs to the chip that has just gone.
      chip->gameObject()->SetActive(false);
      chip->lifeTime = 3600;
      const Vector2 start = plinko.chipSpawner->GenerateSpawnPosition();
      chip->Setup(RecorderChipArgs(kPlinkoStartPegCount, rows, 1, board.chipRadius, 0, start));
      auto* probe = chip->gameObject()->GetComponent<FlightProbe>();
      if (!probe) probe = chip->gameObject()->AddComponent<FlightProbe>();
      probe->flight = &flight;
      probe->slotX = slotX;
      probe->steeringCutY = cutY;
      probe->spacing = spacing.x;
      flight.points.push_back(start);
      flightChips.push_back(chip);
    }
    for (int32_t step = 0; step < settings.maxStepsPerChip; ++step) {
      world.Step();
      bool allDone = true;
      for (size_t i = 0; i < flights.size(); ++i) {
        if (!flights[i].done && !flightChips[i]->gameObject()->activeSelf()) flights[i].done = true;
        allDone = allDone && flights[i].done;
      }
      if (allDone) break;
    }
    for (size_t i = 0; i < flights.size(); ++i) {
      flights[i].done = true;
      flightChips[i]->gameObject()->GetComponent<FlightProbe>()->flight = nullptr;
      flightChips[i]->gameObject()->SetActive(false);
    }

    int32_t keptNow = 0;
    for (Flight& flight : flights) {
      if (flight.landedSlot < 0 || flight.points.size() < 2) continue;
      if (static_cast<int32_t>(flight.points.size()) + kRunOutPoints > settings.maxPointsPerPath) continue;
      std::vector<Path>& slotPaths = kept[static_cast<size_t>(flight.landedSlot)];
      if (slotPaths.size() >= static_cast<size_t>(wantedPerSlot[static_cast<size_t>(flight.landedSlot)])) continue;
      // Only falls that end clear of the neighbouring slots' colliders (85 % of a spacing wide): a chip that
      // touched two slots at once could go to either when replayed.
      const Vector2 last = flight.points.back();
      const float chipCollider = board.chipRadius * 0.46f;
      const float clearance = spacing.x * (1.0f - 0.85f / 2) - chipCollider - 2;
      if (std::fabs(last.x - slotX[static_cast<size_t>(flight.landedSlot)]) > clearance) continue;
      // Straight on down into the slot it touched.
      const float down = std::min(last.y - flight.points[flight.points.size() - 2].y, -4.0f);
      for (int k = 1; k <= kRunOutPoints; ++k) flight.points.push_back({last.x, last.y + down * static_cast<float>(k)});
      slotPaths.emplace_back(std::move(flight.points));
      ++keptNow;
    }
    for (int32_t s : wanted)
      if (kept[static_cast<size_t>(s)].size() < static_cast<size_t>(wantedPerSlot[static_cast<size_t>(s)])) ++shortBatches[static_cast<size_t>(s)];
    if (settings.progress) {
      settings.progress("rows " + std::to_string(rows) + " batch " + std::to_string(batch) + (steer ? " steered" : "") +
                        ": kept " + std::to_string(keptNow) + ", slots short " + std::to_string(missing().size()));
    }
  }
  if (!missing().empty()) throw std::runtime_error("rows " + std::to_string(rows) + ": some slots are still short of paths");
  return kept;
}

}  // namespace

std::vector<bool> ReplayLandsInSlot(const BoardToRecord& board, const std::vector<const game::Path*>& paths,
                                    const std::vector<int32_t>& slotOf) {
  using namespace game;
  engine::testing::World world(kStepMs);
  Bootstrapper::Initialize();
  RegisterPlinkoEvents();
  const int32_t rows = board.rowCount;
  const Vector2 spacing = PegBoardUtils::CalculateSpacing(kPlinkoStartPegCount, rows, kPlinkoBoardContainerSize);
  PlinkoBoard<DeterministicChipSpawner> plinko = BuildPlinkoBoard<DeterministicChipSpawner>(nullptr);
  LayPlinkoPegs(plinko, rows, board.pegRadius);
  plinko.slotController->Setup(rows + 2, spacing.x, board.pegRadius,
                               std::vector<SlotModel>(static_cast<size_t>(rows + 1), SlotModel(std::nullopt, 1, 0)),
                               std::nullopt);
  auto setup = plinko.chipSpawner->Setup(kPlinkoStartPegCount, board.pegRadius, spacing.x);
  world.Run(setup);
  world.StepFor(1000);

  std::vector<bool> lands(paths.size(), false);
  // In groups the pool can hold at once; the chips never touch each other.
  constexpr size_t kGroup = 150;
  for (size_t first = 0; first < paths.size(); first += kGroup) {
    const size_t end = std::min(paths.size(), first + kGroup);
    std::vector<DeterministicPlinkoChip*> chips;
    std::vector<int32_t> landedIn(end - first, -1);
    for (size_t i = first; i < end; ++i) {
      plinko.chipSpawner->Spawn(DeterministicChipArgs(1, 0, board.chipRadius, paths[i]->Points));
      chips.push_back(plinko.chipSpawner->ChipPool()->GetActiveObjects().back());
    }
    engine::Subscription landed = EventBus::Instance().Get<SlotCollectedChipEvent>().Subscribe(
        [&](const SlotCollectedChipEvent& e) {
          const size_t k = FindChipTakenBy(*e.Slot, chips, landedIn);
          if (k < chips.size()) landedIn[k] = e.Slot->Index();
        });
    for (int frame = 0; frame < 700 && !plinko.chipSpawner->ChipPool()->GetActiveObjects().empty(); ++frame) world.Step();
    for (size_t i = first; i < end; ++i) lands[i] = landedIn[i - first] == slotOf[i];
  }
  return lands;
}

game::RowData RecordBoard(const BoardToRecord& board, const RecorderSettings& settings) {
  using namespace game;
  const int32_t slotCount = board.rowCount + 1;
  std::vector<std::vector<Path>> verified(static_cast<size_t>(slotCount));
  // A few spare falls per slot, as an odd one fails its replay.
  constexpr int32_t kSpare = 3;
  for (int32_t round = 0; round < 6; ++round) {
    std::vector<int32_t> wanted(static_cast<size_t>(slotCount), 0);
    bool any = false;
    for (int32_t s = 0; s < slotCount; ++s) {
      const int32_t missing = settings.pathsPerSlot - static_cast<int32_t>(verified[static_cast<size_t>(s)].size());
      if (missing > 0) wanted[static_cast<size_t>(s)] = missing + kSpare;
      any = any || missing > 0;
    }
    if (!any) break;
    const uint64_t seed = settings.seed * 1000003u + static_cast<uint64_t>(board.rowCount) * 101u + static_cast<uint64_t>(round);
    std::vector<std::vector<Path>> candidates = RecordCandidates(board, settings, wanted, seed);
    std::vector<const Path*> all;
    std::vector<int32_t> slotOf;
    for (int32_t s = 0; s < slotCount; ++s)
      for (const Path& path : candidates[static_cast<size_t>(s)]) {
        all.push_back(&path);
        slotOf.push_back(s);
      }
    const std::vector<bool> lands = ReplayLandsInSlot(board, all, slotOf);
    size_t failed = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      std::vector<Path>& slotPaths = verified[static_cast<size_t>(slotOf[i])];
      if (!lands[i]) ++failed;
      if (lands[i] && slotPaths.size() < static_cast<size_t>(settings.pathsPerSlot)) slotPaths.push_back(*all[i]);
    }
    if (settings.progress)
      settings.progress("rows " + std::to_string(board.rowCount) + ": " + std::to_string(failed) + " of " +
                        std::to_string(all.size()) + " falls did not replay into their slot");
  }
  RowData row(board.rowCount);
  for (int32_t s = 0; s < slotCount; ++s) {
    if (verified[static_cast<size_t>(s)].size() < static_cast<size_t>(settings.pathsPerSlot))
      throw std::runtime_error("rows " + std::to_string(board.rowCount) + ": slot " + std::to_string(s) + " is short of paths that replay");
    PathData data(s);
    data.Paths = std::move(verified[static_cast<size_t>(s)]);
    row.PathData.push_back(std::move(data));
  }
  return row;
}

}  // namespace tovak::tools
