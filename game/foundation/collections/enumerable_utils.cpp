#include "game/foundation/collections/enumerable_utils.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/core/time.h"

namespace tovak::game {
namespace {

// The length of the UTF-8 sequence a lead byte starts; 0 for a byte no sequence starts with.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Two's-complement addition, as the counter's 64-bit arithmetic wraps instead of trapping.
int64_t WrapAdd(int64_t a, int64_t b) {
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

}  // namespace

void EnumerableUtils::CheckSplitter(std::string_view splitter) {
  if (splitter.empty() || Utf8Length(static_cast<unsigned char>(splitter.front())) != splitter.size())
    throw std::invalid_argument("String must be exactly one character long.");
}

std::string EnumerableUtils::TrimEndAll(std::string text, std::string_view splitter) {
  while (text.size() >= splitter.size() && text.compare(text.size() - splitter.size(), splitter.size(), splitter) == 0)
    text.resize(text.size() - splitter.size());
  return text;
}

engine::Task<void> EnumerableUtils::CountTo(int64_t current, int64_t changeAmount,
                                            std::function<void(int64_t, int64_t)> onValueUpdate, float targetTime,
                                            engine::CancellationToken token) {
  auto update = [&](int64_t shown, int64_t remaining) {
    if (onValueUpdate) onValueUpdate(shown, remaining);
  };
  if (changeAmount == 0) {
    update(current, 0);
    co_return;
  }
  const float change = static_cast<float>(changeAmount);
  const double lowest = static_cast<double>(std::min<int64_t>(0, changeAmount));
  const double highest = static_cast<double>(std::max<int64_t>(0, changeAmount));
  float passed = 0;
  // NOTE: `!(passed < targetTime)` also ends at once for a NaN target time.
  while (passed < targetTime) {
    // Single-precision, as the shown values are quoted from it; kept inside the change so the cast is safe.
    const float share = passed / targetTime * change;
    const int64_t counted = static_cast<int64_t>(std::clamp(static_cast<double>(share), lowest, highest));
    update(WrapAdd(current, counted), WrapAdd(changeAmount, -counted));
    auto frame = engine::NextFrame(token);
    co_await frame;
    passed += engine::Time::deltaTime();
  }
  update(WrapAdd(current, changeAmount), 0);
}

}  // namespace tovak::game
