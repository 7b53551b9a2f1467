#pragma once
// A uniform source that yields the given doubles in a cycle, for sampler tests.

#include <deque>
#include <memory>
#include <vector>

#include "game/foundation/sampling/random_distribution.h"

namespace tovak::game::testing {

inline UniformSource CycleOf(std::vector<double> values) {
  auto queue = std::make_shared<std::deque<double>>(values.begin(), values.end());
  return [queue] {
    const double r = queue->front();
    queue->pop_front();
    queue->push_back(r);
    return r;
  };
}

}  // namespace tovak::game::testing
