/*
 * Packs entries into byte blocks and reads them back in order. A copied record is a tag, a field
 * count and then, for each field, its kind, key length, key and value; a reference is a tag and an
 * 8-byte index. Append measures an entry first and asks Room for that much, so an entry never
 * spans two blocks. ForEach relies on this and must read the parts in exactly the order in which
 * Append wrote them.
 */
#include "sdk/analytics/record_arena.h"

#include <algorithm>
#include <cstring>

namespace tovak::sdk::analytics {
namespace {

constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kLargestBlock = 1024 * 1024;
constexpr char kCopied = 'F';
constexpr char kReference = 'R';

template <class T>
void Put(std::string& into, T value) {
  into.append(reinterpret_cast<const char*>(&value), sizeof value);
}
void PutText(std::string& into, std::string_view text) {
  Put(into, static_cast<uint32_t>(text.size()));
  into.append(text);
}

// Copies the bytes out because values follow texts of any length and so may be unaligned. The
// caller must know that `from` still holds a whole value.
template <class T>
T Take(std::string_view& from) {
  T value{};
  std::memcpy(&value, from.data(), sizeof value);
  from.remove_prefix(sizeof value);
  return value;
}
std::string_view TakeText(std::string_view& from) {
  const auto length = Take<uint32_t>(from);
  const std::string_view text = from.substr(0, length);
  from.remove_prefix(length);
  return text;
}

}  // namespace

// Looks only at the last block; space left in earlier ones stays unused, which keeps the entries
// in order. An entry larger than the usual size gets a block of its own size: after a 3 MiB one,
// the next block is back at 1 MiB.
std::string& RecordArena::Room(size_t bytes) {
  if (!blocks_.empty() && blocks_.back().capacity() - blocks_.back().size() >= bytes) return blocks_.back();
  const size_t next = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().capacity() * 2, kLargestBlock);
  std::string& block = blocks_.emplace_back();
  block.reserve(std::max(next, bytes));
  return block;
}

void RecordArena::Reserve(size_t bytes) { Room(bytes); }

void RecordArena::Append(const FlatRecord& record) {
  // The sum must match what is written below, or the block would grow past its reserved room. A
  // record with the single integer field "i" takes 5 bytes of header and 1 + 4 + 1 + 8 for the
  // field, 19 in all.
  size_t bytes = 1 + sizeof(uint32_t);
  for (const FlatRecord::Field& field : record.Fields()) {
    bytes += 1 + sizeof(uint32_t) + field.key.size();
    if (field.kind == FlatRecord::Kind::Text) bytes += sizeof(uint32_t) + field.text.size();
    if (field.kind == FlatRecord::Kind::Integer || field.kind == FlatRecord::Kind::Real) bytes += 8;
  }
  std::string& block = Room(bytes);
  block += kCopied;
  Put(block, static_cast<uint32_t>(record.Fields().size()));
  for (const FlatRecord::Field& field : record.Fields()) {
    block += static_cast<char>(field.kind);
    PutText(block, field.key);
    switch (field.kind) {
      case FlatRecord::Kind::Text: PutText(block, field.text); break;
      case FlatRecord::Kind::Integer: Put(block, field.integer); break;
      case FlatRecord::Kind::Real: Put(block, field.real); break;
      case FlatRecord::Kind::BeginObject:
      case FlatRecord::Kind::EndObject: break;
    }
  }
}

void RecordArena::AppendReference(uint64_t index) {
  std::string& block = Room(1 + sizeof index);
  block += kReference;
  Put(block, index);
}

void RecordArena::ForEach(const std::function<void(Record&&)>& onRecord,
                          const std::function<void(uint64_t)>& onReference) const {
  // Serves every copied entry in turn. Its keys and texts are views into the block, which must not
  // change until ToRecord has copied them.
  FlatRecord record;
  for (const std::string& block : blocks_) {
    std::string_view rest = block;
    while (!rest.empty()) {
      const char tag = rest.front();
      rest.remove_prefix(1);
      if (tag == kReference) {
        onReference(Take<uint64_t>(rest));
        continue;
      }
      record.Clear();
      const auto count = Take<uint32_t>(rest);
      for (uint32_t i = 0; i < count; ++i) {
        const auto kind = static_cast<FlatRecord::Kind>(Take<char>(rest));
        // Read for every kind, since Append stores a key length even for an end marker, where it
        // is 0.
        const std::string_view key = TakeText(rest);
        switch (kind) {
          case FlatRecord::Kind::Text: record.AddText(key, TakeText(rest)); break;
          case FlatRecord::Kind::Integer: record.AddInteger(key, Take<int64_t>(rest)); break;
          case FlatRecord::Kind::Real: record.AddReal(key, Take<double>(rest)); break;
          case FlatRecord::Kind::BeginObject: record.BeginObject(key); break;
          case FlatRecord::Kind::EndObject: record.EndObject(); break;
        }
      }
      onRecord(record.ToRecord());
    }
  }
}

// Frees the blocks, so room made by an earlier Reserve is gone too.
void RecordArena::Clear() { blocks_.clear(); }

}  // namespace tovak::sdk::analytics
