#pragma once
// The one conversion of a wait given in seconds (a layout's or the configuration's number) to the
// milliseconds engine::Delay takes: rounded, a negative or not-a-number time waits nothing (Delay refuses
// negative times), and a time beyond the int range waits the longest it can. Any thread.

#include <climits>
#include <cmath>

namespace tovak::game {

inline int WaitMilliseconds(double seconds) {
  if (!(seconds > 0)) return 0;  // negative, zero or not a number
  const double ms = std::round(seconds * 1000.0);
  return ms >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(ms);
}

}  // namespace tovak::game
