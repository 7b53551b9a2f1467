#pragma once
// This frame's offsets of moving bodies (physics_world.h) by the objects they carry: a body's object and
// everything under it, down to (not into) another moving body, which carries its own. Found by address, so
// a graphic asks once instead of walking up its parents. Rebuilding for no more objects than before
// allocates nothing. Main thread only; the objects must not change parents between Build and the last Of.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/physics_world.h"
#include "engine/render/address_index.h"

namespace tovak::engine {
class GameObject;
}

namespace tovak::engine::render {

class MovingBodyOffsets {
 public:
  MovingBodyOffsets();
  // A body listed twice moves by its first offset.
  void Build(const std::vector<DrawOffset>& offsets);
  // The offset of the nearest moving body at or above `object`, or null. Inline: a frame asks it for most
  // of its graphics, and the filter answers nearly all of them.
  const Vector2* Of(const GameObject* object) const {
    if (carried_.empty()) return nullptr;
    const size_t bit = AddressSlot(object, kFilterBits);
    if ((carried_bits_[bit / 64] >> (bit % 64) & 1) == 0) return nullptr;
    return Carried(object);
  }

 private:
  // Of's search past the filter.
  const Vector2* Carried(const GameObject* object) const;

  AddressIndex bodies_;             // the offsets' places by body
  std::vector<DrawOffset> carried_;  // each carried object with its body's offset
  AddressIndex carried_index_;
  // A bit per address slot that some carried object takes: most objects a frame asks about carry none, and
  // a clear bit answers them without a search.
  static constexpr size_t kFilterBits = 4096;
  std::array<uint64_t, kFilterBits / 64> carried_bits_{};
  std::vector<const GameObject*> walk_;  // Build's scratch
};

}  // namespace tovak::engine::render
