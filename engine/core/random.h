#pragma once
// The run's shared random numbers: one seedable generator, replaceable in tests. Thread-safe.

#include <cstdint>
#include <memory>
#include <string>

namespace tovak::engine {

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  virtual uint64_t NextU64() = 0;
};

class Random {
 public:
  static void InitState(uint64_t seed);                    // reseeds the default generator
  static void SetSource(std::unique_ptr<IRandomSource> s);  // nullptr restores a default generator
  static int Range(int minInclusive, int maxExclusive);    // minInclusive when the range is empty
  static float Range(float minInclusive, float maxInclusive);
  static float value();                                    // [0, 1]
  static double NextDouble();                              // [0, 1)
  static uint64_t NextU64();
  static std::string NewGuid();  // random version-4 GUID, lower-case "8-4-4-4-12"
};

}  // namespace tovak::engine
