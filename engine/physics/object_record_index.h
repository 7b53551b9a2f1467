#pragma once
// Which body record an object's physics components share, found in constant time without looking at the
// object's components. Open addressing with linear probing; the table grows (and allocates) only when it
// fills past half, so objects that leave and join the world again (a pool) reuse its entries. Main thread.

#include <cstddef>
#include <vector>

namespace tovak::engine {

class GameObject;

namespace detail {

struct BodyRecord;

class ObjectRecordIndex {
 public:
  // The object's record, or nullptr.
  BodyRecord* Find(const GameObject* object) const;
  // The object must not be in the table yet.
  void Insert(const GameObject* object, BodyRecord* record);
  // No effect when the object is not in the table.
  void Erase(const GameObject* object);
  void Clear();
  size_t size() const { return count_; }

 private:
  struct Entry {
    const GameObject* object = nullptr;
    BodyRecord* record = nullptr;
  };
  size_t Home(const GameObject* object) const;
  void Grow();

  std::vector<Entry> entries_;  // a power of two in size, or empty
  size_t count_ = 0;
};

}  // namespace detail
}  // namespace tovak::engine
