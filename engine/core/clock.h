#pragma once
// The engine's clock: monotonic seconds. The app uses the steady clock; tests move a manual one by hand.

#include <chrono>
#include <cstdint>

namespace tovak::engine {

class IClock {
 public:
  virtual ~IClock() = default;
  virtual double NowSeconds() const = 0;
};

class SteadyClock final : public IClock {
 public:
  SteadyClock() : start_(std::chrono::steady_clock::now()) {}
  double NowSeconds() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Counts whole microseconds so that many small steps add up without drift.
class ManualClock final : public IClock {
 public:
  double NowSeconds() const override { return static_cast<double>(micros_) / 1e6; }
  void AdvanceMicros(int64_t micros) { micros_ += micros; }
  void AdvanceMs(double ms) { micros_ += static_cast<int64_t>(ms * 1000.0 + 0.5); }
  void AdvanceSeconds(double s) { AdvanceMs(s * 1000.0); }

 private:
  int64_t micros_ = 0;
};

}  // namespace tovak::engine
