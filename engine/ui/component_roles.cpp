#include "engine/ui/component_roles.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/layout_part.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_hooks.h"

namespace tovak::engine {
namespace {

constexpr std::ptrdiff_t kAbsent = PTRDIFF_MIN;

// Where each role's subobject sits from the component's address; fixed for a most-derived type.
struct TypeRoles {
  const std::type_info* type = nullptr;
  std::ptrdiff_t behaviour, canvas, group, mask, graphic, selectable, layoutGroup, filter, sizeHandler,
      layoutElement, layoutController, layoutIgnorer;
  bool layoutSelfController = false;
  bool layoutGroupPart = false;
  bool anyLayoutRole = false;  // a layout element, controller or ignorer
};

template <class T>
std::ptrdiff_t OffsetOf(Component* c) {
  T* role = dynamic_cast<T*>(c);
  return role ? reinterpret_cast<char*>(role) - reinterpret_cast<char*>(c) : kAbsent;
}

template <class T>
T* At(Component* c, std::ptrdiff_t offset) {
  return offset == kAbsent ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}

TypeRoles Find(Component* c) {
  TypeRoles t;
  t.type = &typeid(*c);
  t.behaviour = OffsetOf<Behaviour>(c);
  t.canvas = OffsetOf<Canvas>(c);
  t.group = OffsetOf<CanvasGroup>(c);
  t.mask = OffsetOf<MaskBase>(c);
  t.graphic = OffsetOf<Graphic>(c);
  t.selectable = OffsetOf<Selectable>(c);
  t.layoutGroup = OffsetOf<LayoutGroup>(c);
  t.filter = OffsetOf<ICanvasRaycastFilter>(c);
  t.sizeHandler = OffsetOf<IRectTransformDimensionsChangeHandler>(c);
  t.layoutElement = OffsetOf<ILayoutElement>(c);
  t.layoutController = OffsetOf<ILayoutController>(c);
  t.layoutIgnorer = OffsetOf<ILayoutIgnorer>(c);
  t.layoutSelfController = dynamic_cast<ILayoutSelfController*>(c) != nullptr;
  t.layoutGroupPart = dynamic_cast<ILayoutGroup*>(c) != nullptr;
  t.anyLayoutRole = t.layoutElement != kAbsent || t.layoutController != kAbsent || t.layoutIgnorer != kAbsent;
  return t;
}

// The known types, and a direct-mapped table from a type's identity to its entry: a component's roles are
// asked for several times a frame per component, of a few dozen types in turn, so a look-up must not scan.
// A type seen through two different identities (one per shared object) only gets two equal entries.
const TypeRoles& RolesOfType(Component* c) {
  static std::vector<TypeRoles> known;
  constexpr size_t kSlots = 256;
  static std::array<uint32_t, kSlots> slots{};  // an entry's index + 1, 0 for none
  const std::type_info* type = &typeid(*c);
  const size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % kSlots;
  if (const uint32_t at = slots[slot]; at != 0 && known[at - 1].type == type) return known[at - 1];
  size_t index = known.size();
  for (size_t i = 0; i < known.size(); ++i) {
    if (known[i].type == type) {
      index = i;
      break;
    }
  }
  if (index == known.size()) known.push_back(Find(c));
  slots[slot] = static_cast<uint32_t>(index + 1);
  return known[index];
}

}  // namespace

ComponentRoles ComponentRoles::Of(Component* c) {
  ComponentRoles r;
  if (!c) return r;
  const TypeRoles& t = RolesOfType(c);
  r.behaviour = At<const Behaviour>(c, t.behaviour);
  r.canvas = At<Canvas>(c, t.canvas);
  r.group = At<CanvasGroup>(c, t.group);
  r.mask = At<MaskBase>(c, t.mask);
  r.graphic = At<Graphic>(c, t.graphic);
  r.selectable = At<Selectable>(c, t.selectable);
  r.layoutGroup = At<LayoutGroup>(c, t.layoutGroup);
  r.filter = At<ICanvasRaycastFilter>(c, t.filter);
  r.sizeHandler = At<IRectTransformDimensionsChangeHandler>(c, t.sizeHandler);
  r.layoutElement = At<ILayoutElement>(c, t.layoutElement);
  r.layoutController = At<ILayoutController>(c, t.layoutController);
  r.layoutIgnorer = At<ILayoutIgnorer>(c, t.layoutIgnorer);
  r.layoutSelfController = t.layoutSelfController;
  r.layoutGroupPart = t.layoutGroupPart;
  return r;
}

MaskBase* ComponentRoles::MaskOf(Component* c) { return c ? At<MaskBase>(c, RolesOfType(c).mask) : nullptr; }

// The layout roles alone: marking a layout asks them of every component of the object and its parent,
// for every graphic enabled, so a type with none of them is placed no further than its behaviour.
LayoutPart LayoutPart::Of(Component* c) {
  LayoutPart part;
  part.component = c;
  if (!c) return part;
  const TypeRoles& t = RolesOfType(c);
  part.behaviour = At<const Behaviour>(c, t.behaviour);
  if (!t.anyLayoutRole) return part;
  part.element = At<ILayoutElement>(c, t.layoutElement);
  part.controller = At<ILayoutController>(c, t.layoutController);
  part.ignorer = At<ILayoutIgnorer>(c, t.layoutIgnorer);
  part.selfController = t.layoutSelfController;
  part.group = t.layoutGroupPart;
  return part;
}

}  // namespace tovak::engine
