#pragma once
// ObjectPool<T, TPoolItem>: copies of one or more templates made under their parents, handed out inactive
// first, grown up to each template's maximum and, with reuseFromHead, the oldest copy handed out again
// when full. Copies go back by being deactivated; the pool destroys them only in Shrink, RemoveAll and
// Dispose. A pool dropped without Dispose leaves its copies in the scene (their parent owns them).
//
// A warm pool hands out a copy without allocating: a scan from the copies known active up to the first
// inactive one, or one rotation of the list when the oldest is reused. Main thread only: the pool makes,
// activates and destroys scene objects.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "game/foundation/collections/event_utils.h"
#include "game/foundation/collections/pool_item.h"
#include "engine/core/type_name.h"

namespace tovak::game {

template <class T, class TPoolItem = PoolItem<T>>
class ObjectPool {
  static_assert(std::is_base_of_v<engine::Component, T>, "pools hold components");
  static_assert(std::is_base_of_v<PoolItem<T>, TPoolItem>, "TPoolItem must be a PoolItem<T>");

 public:
  // An empty pool: every GetObject gives none.
  ObjectPool() = default;
  // Each builds the pool: InitialSize inactive copies per item, in order. std::invalid_argument for an
  // item without a template.
  ObjectPool(TPoolItem item, bool reuseFromHead) : ObjectPool(std::vector<TPoolItem>{std::move(item)}, reuseFromHead) {}
  ObjectPool(std::vector<TPoolItem> items, bool reuseFromHead);
  ObjectPool(engine::Prefab<T> item, engine::Transform* parent, int32_t initialSize, int32_t maxSize, bool reuseFromHead)
    requires std::is_constructible_v<TPoolItem, engine::Prefab<T>, engine::Transform*, int32_t, int32_t>
      : ObjectPool(TPoolItem(std::move(item), parent, initialSize, maxSize), reuseFromHead) {}

  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;
  ObjectPool(ObjectPool&&) noexcept = default;
  ObjectPool& operator=(ObjectPool&&) noexcept = default;
  ~ObjectPool() = default;

  // An active copy of the first template whose type is exactly TResult, or with concrete false of the
  // first that builds a TResult; none when no template fits, or (with a warning) when a full template
  // may not reuse. ObjectDisposed after Dispose.
  template <class TResult = T>
  TResult* GetObject(bool concrete = false);

  // `count` calls of GetObject in order; a missing copy stays a nullptr in its place.
  template <class TResult = T>
  std::vector<TResult*> GetObjects(int32_t count, bool concrete = false);

  // The live active copies, template by template, each in list order.
  std::vector<T*> GetActiveObjects() const;

  // onReset (when given) for every active copy, then deactivates it; inactive copies are left alone.
  void ResetPool(const std::function<void(T*)>& onReset = {});

  // Destroys every copy beyond the first InitialSize of each template, active or not.
  void Shrink();
  // Destroys every copy. The pool stays usable and grows again from nothing.
  void RemoveAll();
  // RemoveAll once; later GetObject calls throw ObjectDisposed, the rest find nothing to do.
  void Dispose();

  const std::vector<TPoolItem>& PoolItems() const { return pool_items_; }

 private:
  struct Entry {
    std::vector<engine::Ref<T>> objects;  // creation order, a reused copy moved to the end
    const std::type_info* lastQuery = nullptr;  // caches Prefab::Builds, which costs a throw
    bool lastAnswer = false;
    // The copies before scanFrom were all live and active when the deactivation serial was scanSerial;
    // while it has not moved they still are, so a batch of takes does not pass them again and again.
    size_t scanFrom = 0;
    uint64_t scanSerial = 0;

    size_t ScanStart() const {
      return scanSerial == engine::GameObject::DeactivationSerial() && scanFrom <= objects.size() ? scanFrom : 0;
    }
    void KnownActiveBefore(size_t index, uint64_t serial) {
      scanFrom = index;
      scanSerial = serial;
    }
    void ForgetScan() { scanFrom = 0; }
  };

  static bool IsGone(const engine::Ref<T>& ref) {
    T* object = ref.get();
    return !object || object->IsDestroyRequested() || object->gameObject()->IsDestroyRequested();
  }
  void ThrowIfDisposed() const {
    if (disposed_) throw ObjectDisposed();
  }
  template <class TResult>
  size_t FindItem(bool concrete);
  T* CreateCopy(const TPoolItem& item);

  std::vector<TPoolItem> pool_items_;
  std::vector<Entry> objects_;  // parallel to pool_items_
  bool reuse_from_head_ = false;
  bool disposed_ = false;
};

// ---- templates ----

template <class T, class TPoolItem>
ObjectPool<T, TPoolItem>::ObjectPool(std::vector<TPoolItem> items, bool reuseFromHead)
    : pool_items_(std::move(items)), objects_(pool_items_.size()), reuse_from_head_(reuseFromHead) {
  for (const TPoolItem& item : pool_items_)
    if (!item.Item()) throw std::invalid_argument("The pool item has no template.");
  for (size_t i = 0; i < pool_items_.size(); ++i) {
    for (int32_t k = 0; k < pool_items_[i].InitialSize(); ++k) {
      T* copy = CreateCopy(pool_items_[i]);
      if (!copy) break;
      copy->gameObject()->SetActive(false);
      objects_[i].objects.emplace_back(copy);
    }
  }
}

template <class T, class TPoolItem>
T* ObjectPool<T, TPoolItem>::CreateCopy(const TPoolItem& item) {
  // The copy sits at its parent's origin with no rotation; its hooks run once that is set.
  engine::ConstructionScope scope;
  T* copy = engine::Instantiate(item.Item(), item.Parent());
  if (copy) {
    copy->transform()->SetLocalPosition(engine::Vector3::zero());
    copy->transform()->SetLocalRotation(engine::Quaternion::identity());
  }
  return copy;
}

template <class T, class TPoolItem>
template <class TResult>
size_t ObjectPool<T, TPoolItem>::FindItem(bool concrete) {
  for (size_t i = 0; i < pool_items_.size(); ++i)
    if (pool_items_[i].ItemType() == typeid(TResult)) return i;
  if (!concrete) {
    for (size_t i = 0; i < pool_items_.size(); ++i) {
      Entry& entry = objects_[i];
      if (entry.lastQuery != &typeid(TResult)) {
        entry.lastAnswer = pool_items_[i].Item().template Builds<TResult>();
        entry.lastQuery = &typeid(TResult);
      }
      if (entry.lastAnswer) return i;
    }
  }
  return pool_items_.size();
}

template <class T, class TPoolItem>
template <class TResult>
TResult* ObjectPool<T, TPoolItem>::GetObject(bool concrete) {
  ThrowIfDisposed();
  const size_t index = FindItem<TResult>(concrete);
  if (index == pool_items_.size()) return nullptr;
  Entry& entry = objects_[index];
  std::vector<engine::Ref<T>>& list = entry.objects;
  // The first inactive copy in list order. The scan starts past the copies known active and stops at
  // the one it hands out, so taking many copies in a row passes each copy once.
  // NOTE: the serial is read before any hook runs: a hook that deactivates something moves it on.
  const uint64_t serial = engine::GameObject::DeactivationSerial();
  size_t knownActive = entry.ScanStart();
  bool clean = true;  // every copy from the start to here was live and active
  for (size_t k = knownActive; k < list.size(); ++k) {
    const engine::Ref<T>& ref = list[k];
    if (IsGone(ref)) {
      clean = false;
      continue;
    }
    T* copy = ref.get();
    if (!copy->gameObject()->activeSelf()) {
      entry.KnownActiveBefore(clean ? k + 1 : knownActive, serial);
      copy->gameObject()->SetActive(true);
      return dynamic_cast<TResult*>(copy);
    }
    if (clean) knownActive = k + 1;
  }
  // NOTE: a copy someone else destroyed is forgotten, so the pool can make a new one in its place.
  std::erase_if(list, IsGone);
  entry.ForgetScan();
  const TPoolItem& item = pool_items_[index];
  if (list.size() < static_cast<size_t>(std::max(item.MaxSize(), 0))) {
    T* copy = CreateCopy(item);
    if (!copy) return nullptr;
    copy->gameObject()->SetActive(true);
    list.emplace_back(copy);
    entry.KnownActiveBefore(list.size(), serial);
    return dynamic_cast<TResult*>(copy);
  }
  if (reuse_from_head_ && !list.empty()) {
    // The oldest copy, still active: it keeps its state and the caller sets it up anew. Every copy was
    // found live and active above, and stays so.
    std::rotate(list.begin(), list.begin() + 1, list.end());
    entry.KnownActiveBefore(list.size(), serial);
    T* copy = list.back().get();
    copy->gameObject()->SetActive(true);
    return dynamic_cast<TResult*>(copy);
  }
  engine::Debug::LogWarning("There are no available objects of type " + engine::ShortTypeName<TResult>() + "!");
  return nullptr;
}

template <class T, class TPoolItem>
template <class TResult>
std::vector<TResult*> ObjectPool<T, TPoolItem>::GetObjects(int32_t count, bool concrete) {
  std::vector<TResult*> result;
  result.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) result.push_back(GetObject<TResult>(concrete));
  return result;
}

template <class T, class TPoolItem>
std::vector<T*> ObjectPool<T, TPoolItem>::GetActiveObjects() const {
  std::vector<T*> active;
  for (const Entry& entry : objects_)
    for (const engine::Ref<T>& ref : entry.objects)
      if (!IsGone(ref) && ref->gameObject()->activeSelf()) active.push_back(ref.get());
  return active;
}

template <class T, class TPoolItem>
void ObjectPool<T, TPoolItem>::ResetPool(const std::function<void(T*)>& onReset) {
  // NOTE: by index, as onReset may take objects from this pool while it runs.
  for (size_t i = 0; i < objects_.size(); ++i) {
    for (size_t k = 0; k < objects_[i].objects.size(); ++k) {
      T* copy = objects_[i].objects[k].get();
      if (!copy || !copy->gameObject()->activeSelf()) continue;
      if (onReset) onReset(copy);
      copy->gameObject()->SetActive(false);
    }
  }
}

template <class T, class TPoolItem>
void ObjectPool<T, TPoolItem>::Shrink() {
  for (size_t i = 0; i < objects_.size(); ++i) {
    std::vector<engine::Ref<T>>& list = objects_[i].objects;
    const size_t keep = static_cast<size_t>(std::max(pool_items_[i].InitialSize(), 0));
    if (list.size() <= keep) continue;
    for (size_t k = keep; k < list.size(); ++k)
      if (T* copy = list[k].get()) engine::Object::Destroy(copy->gameObject());
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(keep), list.end());
    objects_[i].ForgetScan();
  }
}

template <class T, class TPoolItem>
void ObjectPool<T, TPoolItem>::RemoveAll() {
  for (Entry& entry : objects_) {
    for (const engine::Ref<T>& ref : entry.objects)
      if (T* copy = ref.get()) engine::Object::Destroy(copy->gameObject());
    entry.objects.clear();
    entry.ForgetScan();
  }
}

template <class T, class TPoolItem>
void ObjectPool<T, TPoolItem>::Dispose() {
  if (disposed_) return;
  RemoveAll();
  disposed_ = true;
}

}  // namespace tovak::game
