#include "engine/core/random.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <random>
#include <thread>

namespace tovak::engine {
namespace {

class Mt64Source final : public IRandomSource {
 public:
  explicit Mt64Source(uint64_t seed) : engine_(seed) {}
  uint64_t NextU64() override { return engine_(); }

 private:
  std::mt19937_64 engine_;
};

// A draw holds the lock for a few nanoseconds and seldom meets another thread's: spinning on a flag
// costs a fraction of a mutex's lock and unlock, and a waiter gives its time slice away meanwhile.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire))
      while (flag_.test(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_;
};

struct RandomState {
  SpinLock lock;
  std::unique_ptr<IRandomSource> source;
};

uint64_t FreshSeed() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

RandomState& State() {
  static RandomState state{{}, std::make_unique<Mt64Source>(FreshSeed())};
  return state;
}

// The new source goes in under the lock; the old one goes after it, outside.
void Swap(std::unique_ptr<IRandomSource>& source) {
  RandomState& state = State();
  std::lock_guard lock(state.lock);
  state.source.swap(source);
}

}  // namespace

void Random::InitState(uint64_t seed) {
  std::unique_ptr<IRandomSource> source = std::make_unique<Mt64Source>(seed);
  Swap(source);
}

void Random::SetSource(std::unique_ptr<IRandomSource> s) {
  std::unique_ptr<IRandomSource> source = s ? std::move(s) : std::make_unique<Mt64Source>(FreshSeed());
  Swap(source);
}

uint64_t Random::NextU64() {
  RandomState& state = State();
  std::lock_guard lock(state.lock);
  return state.source->NextU64();
}

// Dropping 11 bits leaves 53, as many as a double holds exactly, so the largest result is 1 -
// 2^-53 and never rounds up to 1.
double Random::NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because the span can exceed an int: INT_MIN to INT_MAX gives
  // 4294967295. For Range(3, 7) the span is 4, and a draw of 10 gives 3 + 10 % 4 = 5.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(NextU64() % span));
}

// Keeps 24 bits, which a float holds exactly, and divides by 16777215, so the top draw gives
// exactly 1.
float Random::value() { return static_cast<float>(NextU64() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

std::string Random::NewGuid() {
  // The masks force the version digit 4 at the start of the third group and the variant bits 10 at
  // the start of the fourth, which therefore begins with 8, 9, a or b.
  const uint64_t hi = (NextU64() & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
  const uint64_t lo = (NextU64() & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
  char text[37];
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFull));
  return text;
}

}  // namespace tovak::engine
