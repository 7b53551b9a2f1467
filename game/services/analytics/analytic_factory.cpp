/*
 * Builds the facade lazily in a function-local slot that is filled last, so a provider whose
 * construction throws leaves the slot empty and the next Instance() starts over.
 */
#include "game/services/analytics/analytic_factory.h"

#include <stdexcept>

#include "game/services/analytics/analytic_attribution.h"
#include "game/services/analytics/analytic_events.h"

namespace tovak::game {
namespace {

struct FactorySlot {
  std::unique_ptr<AnalyticFactory> instance;
  bool creating = false;
};

FactorySlot& Slot() {
  static FactorySlot slot;
  return slot;
}

}  // namespace

AnalyticFactory& AnalyticFactory::Instance() {
  FactorySlot& slot = Slot();
  if (!slot.instance) {
    if (slot.creating) throw std::logic_error("AnalyticFactory is used while it is being created");
    slot.creating = true;
    // Clears the flag on a throw as well; left set, it would turn each later attempt into the
    // logic_error above.
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{slot.creating};
    std::unique_ptr<AnalyticFactory> factory(new AnalyticFactory());
    factory->InitializeFactories();
    slot.instance = std::move(factory);
  }
  return *slot.instance;
}

void AnalyticFactory::ResetForTests() { Slot().instance.reset(); }

void AnalyticFactory::InitializeFactories() {
  factories_.push_back(std::make_unique<AnalyticEvents>());
  factories_.push_back(std::make_unique<AnalyticAttribution>());
}

void AnalyticFactory::RegisterEvents(std::unique_ptr<IAnalytic> provider) {
  if (!provider) throw std::invalid_argument("provider is null");
  factories_.push_back(std::move(provider));
}

void AnalyticFactory::Report(const analytics::Event& event) {
  // Indexes and reads size() again on each pass: a Report may call RegisterEvents, whose push_back
  // can reallocate the vector and would invalidate iterators.
  for (size_t i = 0; i < factories_.size(); ++i) factories_[i]->Report(event);
}

}  // namespace tovak::game
