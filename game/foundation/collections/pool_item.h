#pragma once
// PoolItem<T>: the description of one pooled template: the prefab that is copied, the parent its copies
// live under, how many are made when the pool is built and how many the pool grows to.

#include <cstdint>
#include <typeinfo>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"

namespace tovak::game {

template <class T>
class PoolItem {
 public:
  PoolItem() = default;
  PoolItem(engine::Prefab<T> item, engine::Transform* parent, int32_t initialSize, int32_t maxSize)
      : item(std::move(item)), parent(parent), initialSize(initialSize), maxSize(maxSize) {}

  // Set by the layout.
  engine::Prefab<T> item;
  engine::Ref<engine::Transform> parent;  // null: copies go to the scene root
  int32_t initialSize = 0;
  int32_t maxSize = 0;

  const engine::Prefab<T>& Item() const { return item; }
  engine::Transform* Parent() const { return parent.get(); }
  int32_t InitialSize() const { return initialSize; }
  int32_t MaxSize() const { return maxSize; }
  // The most derived type the template builds. The template must be set.
  const std::type_info& ItemType() const { return item.type(); }
};

}  // namespace tovak::game
