#pragma once
// AnalyticFactory: the analytics facade, the one fan-out of the analytics interface. Every event goes,
// unchanged, to each provider in list order: the events provider (analytics SDK and crash reporter)
// first, the attribution provider second. It catches nothing: a provider's error reaches the caller and
// the later providers are skipped for that event.
//
// One instance for the run, made on the first Instance() (the app calls Instance().Touch() at start-up,
// after installing the SDK stand-ins and the attribution settings). Main thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "game/services/analytics/analytic_interface.h"

namespace tovak::game {

class AnalyticFactory final : public IAnalytic {
 public:
  // Makes the facade and its providers on the first call; std::logic_error when a provider's start-up
  // reaches back for the facade while it is being made.
  static AnalyticFactory& Instance();
  // Does nothing: calling it on Instance() makes the facade and so starts the providers.
  void Touch() {}
  // Appends a provider after the built-in ones.
  void RegisterEvents(std::unique_ptr<IAnalytic> provider);

  // Hands the event to every provider in list order (one added during the walk is reached too).
  void Report(const analytics::Event& event) override;

  size_t ProviderCount() const { return factories_.size(); }
  IAnalytic& Provider(size_t index) { return *factories_.at(index); }

  // Drops the facade with its providers; the next Instance() makes them anew.
  static void ResetForTests();

 private:
  AnalyticFactory() = default;
  void InitializeFactories();

  std::vector<std::unique_ptr<IAnalytic>> factories_;
};

}  // namespace tovak::game
