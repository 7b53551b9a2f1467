#pragma once
// The Plinko board's scene objects, built in one place so that the game screen and the path recorder
// stand on the very same board: the peg area (`boardContainer`, kPlinkoBoardContainerSize) with its peg
// template, the slot controller with its slot template, the chip layer with the chip spawner and its chip
// template, and the effect-zone controller. The spawner kind picks the chip kind: play chips follow their
// paths on kinematic bodies that still report every contact, recorder and physical chips fall on dynamic
// bodies. Looks are the pictures "peg", "slot", "chip" and "egg", tinted. A slot also carries its
// basket's charge meter and video button, its jackpot lights and overlay and its shield badge.
//
// Coordinates: everything is centred on x = 0 of the board root. The top peg row lies at y = 540 of the
// root for every row count, the last at y = -420, the slot row's centre at y = -495, and the chips start
// from the chip layer at y = 630; a chip's anchored position is in the chip layer's coordinates (the
// spawner sits at its centre), which is what recorded paths hold. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/rect_transform.h"
#include "game/games/plinko/chip_spawners.h"
#include "game/games/plinko/effect_zone_controller.h"
#include "game/games/plinko/peg.h"
#include "game/games/plinko/slot_controller.h"

namespace tovak::game {

inline constexpr engine::Vector2 kPlinkoBoardContainerSize{960, 960};
inline constexpr engine::Vector2 kPlinkoBoardRootSize{1080, 1320};
inline constexpr float kPlinkoBoardContainerY = 60;
inline constexpr float kPlinkoChipLayerY = 630;
inline constexpr float kPlinkoSlotRowY = -495;
inline constexpr float kPlinkoSlotRowHeight = 60;
// Chips never touch each other: their objects sit on this layer, which ignores itself.
inline constexpr int kPlinkoChipLayer = 8;
inline constexpr int32_t kPlinkoStartPegCount = 3;
// A basket slot's video button, shown over the slot once its charge is full.
inline constexpr const char* kPlinkoSlotVideoButtonName = "Basket Video Button";

// The parts of the board that are not the spawner.
struct PlinkoBoardFrame {
  engine::RectTransform* root = nullptr;
  engine::RectTransform* boardContainer = nullptr;
  engine::Prefab<Peg> peg;
  SlotController* slotController = nullptr;
  engine::RectTransform* chipLayer = nullptr;
  EffectZoneController* effectZoneController = nullptr;
};

template <class TSpawner>
struct PlinkoBoard : PlinkoBoardFrame {
  TSpawner* chipSpawner = nullptr;
};

// How the chips of a kind move.
enum class PlinkoChipBody { FollowsPath, Physical };

// The board root and everything but the spawner, under `parent` (centred in it). Main thread.
PlinkoBoardFrame BuildPlinkoBoardFrame(engine::RectTransform* parent);

// A chip template of TChip: a square rect of the chip's colour tagged "PlinkoChip" on the chip layer,
// a circle collider and the body `body` asks for.
template <class TChip>
engine::Prefab<TChip> MakePlinkoChipPrefab(PlinkoChipBody body);

// Adds the spawner (with its chip template) to the frame's chip layer. Main thread.
template <class TSpawner>
PlinkoBoard<TSpawner> BuildPlinkoBoard(engine::RectTransform* parent) {
  using TChip = typename TSpawner::ChipType;
  PlinkoBoard<TSpawner> board;
  static_cast<PlinkoBoardFrame&>(board) = BuildPlinkoBoardFrame(parent);
  engine::GameObject* object = engine::GameObject::Create("ChipSpawner", board.chipLayer->gameObject());
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({0, 40});
  board.chipSpawner = object->AddComponent<TSpawner>();
  const bool followsPath = std::is_base_of_v<DeterministicPlinkoChip, TChip>;
  board.chipSpawner->chip = MakePlinkoChipPrefab<TChip>(followsPath ? PlinkoChipBody::FollowsPath : PlinkoChipBody::Physical);
  return board;
}

// Lays every peg of a board of rowCount rows at once, from the frame's peg template under its container,
// as the machine's board routine places them. For tools and tests; the game builds one peg per frame.
std::vector<Peg*> LayPlinkoPegs(const PlinkoBoardFrame& board, int32_t rowCount, float pegRadius);

// Of the chips a slot's message may be about (landedIn[i] -1: not accounted for yet), the inactive one
// nearest the slot's collider; chips.size() when there is none. For tools and tests that replay many chips
// at once: a frame may hold two physics steps, so a chip whose path ran out in the same frame is also
// inactive when the message comes.
template <class TChip>
size_t FindChipTakenBy(const Slot& slot, const std::vector<TChip*>& chips, const std::vector<int32_t>& landedIn) {
  size_t best = chips.size();
  float bestDistance = 0;
  for (size_t i = 0; i < chips.size(); ++i) {
    if (landedIn[i] != -1 || chips[i]->gameObject()->activeSelf()) continue;
    const engine::Vector3 p = chips[i]->transform()->position();
    const engine::Vector2 at{p.x, p.y};
    const engine::Vector2 d = slot.Collider() ? slot.Collider()->ClosestPoint(at) - at : engine::Vector2{};
    const float distance = d.x * d.x + d.y * d.y;
    if (best == chips.size() || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// ---- templates

namespace detail {
// The chip object's common parts; returns its rect.
engine::RectTransform* BuildPlinkoChipObject(engine::GameObject* object, PlinkoChipBody body);
// An egg's picture and shadow, children of the chip object, for its tilt.
void BuildPlinkoEggParts(engine::GameObject* object, EggCollisionAnimator& animator);
}  // namespace detail

template <class TChip>
engine::Prefab<TChip> MakePlinkoChipPrefab(PlinkoChipBody body) {
  return engine::Prefab<TChip>::Make("PlinkoChip", [body](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("PlinkoChip", parent);
    detail::BuildPlinkoChipObject(object, body);
    TChip* chip = object->AddComponent<TChip>();
    if constexpr (requires { chip->animator; }) detail::BuildPlinkoEggParts(object, chip->animator);
    return chip;
  });
}

}  // namespace tovak::game
