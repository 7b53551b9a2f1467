#include "engine/render/moving_body_offsets.h"

#include "engine/core/game_object.h"

namespace tovak::engine::render {

namespace {
// Room from the start for a busy board's chips and what hangs under them.
constexpr size_t kCarriedReserved = 1024;
}  // namespace

MovingBodyOffsets::MovingBodyOffsets() {
  carried_.reserve(kCarriedReserved);
  walk_.reserve(kCarriedReserved);
}

void MovingBodyOffsets::Build(const std::vector<DrawOffset>& offsets) {
  carried_.clear();
  bodies_.Build(offsets, [](const DrawOffset& o) { return o.object; });
  // The children of `object` that are not bodies themselves, onto the walk.
  auto walkUnder = [this](const GameObject* object) {
    for (int c = 0; c < object->childCount(); ++c)
      if (const GameObject* child = object->GetChild(c); child && bodies_.Find(child) < 0) walk_.push_back(child);
  };
  for (size_t i = 0; i < offsets.size(); ++i) {
    const DrawOffset& body = offsets[i];
    if (!body.object || bodies_.Find(body.object) != static_cast<ptrdiff_t>(i)) continue;
    // Most bodies carry nothing under them: those skip the walk.
    carried_.push_back({body.object, body.offset});
    if (body.object->childCount() == 0) continue;
    walk_.clear();
    walkUnder(body.object);
    while (!walk_.empty()) {
      const GameObject* object = walk_.back();
      walk_.pop_back();
      carried_.push_back({object, body.offset});
      walkUnder(object);
    }
  }
  carried_index_.Build(carried_, [](const DrawOffset& o) { return o.object; });
  carried_bits_.fill(0);
  for (const DrawOffset& o : carried_) {
    const size_t bit = AddressSlot(o.object, kFilterBits);
    carried_bits_[bit / 64] |= uint64_t{1} << (bit % 64);
  }
}

const Vector2* MovingBodyOffsets::Carried(const GameObject* object) const {
  const ptrdiff_t place = carried_index_.Find(object);
  return place < 0 ? nullptr : &carried_[static_cast<size_t>(place)].offset;
}

}  // namespace tovak::engine::render
