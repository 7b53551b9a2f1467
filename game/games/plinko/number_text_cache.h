#pragma once
// NumberTextCache: the texts a screen formats for the few numbers it shows again and again (a slot's
// multiplier, the win of a multiplier on a bet), remembered by the number's exact value and the
// culture they were formatted in, so showing one again formats (and allocates) nothing. Holds the
// latest Capacity numbers; main thread only.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/foundation/text/culture.h"

namespace tovak::game {

class NumberTextCache {
 public:
  static constexpr size_t Capacity = 48;

  // The text `format(value, culture)` gives, formatted on the first request only.
  template <class Format>
  const std::string& Get(float value, const Culture& culture, Format&& format) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (size_t i = 0; i < count_; ++i)
      if (entries_[i].bits == bits && entries_[i].culture == &culture) return entries_[i].text;
    Entry& entry = entries_[next_];
    next_ = (next_ + 1) % Capacity;
    if (count_ < Capacity) ++count_;
    entry.bits = bits;
    entry.culture = &culture;
    entry.text = format(value, culture);
    return entry.text;
  }

 private:
  struct Entry {
    uint32_t bits = 0;
    const Culture* culture = nullptr;
    std::string text;
  };
  std::array<Entry, Capacity> entries_{};
  size_t count_ = 0;
  size_t next_ = 0;
};

}  // namespace tovak::game
