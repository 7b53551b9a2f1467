#pragma once
// What the bus reports of a game's rounds while a test holds it: every gem amount spent and every
// finish message.

#include <cstdint>
#include <vector>

#include "engine/core/subscription.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"

namespace tovak::game::games_test {

struct RoundRecord {
  std::vector<int64_t> spent;
  std::vector<FinishEvent> finished;
  engine::Subscription spend = EventBus::Instance().Get<GemSpentEvent>().Subscribe([this](const GemSpentEvent& e) {
    for (const ProductItem& item : e.Items) spent.push_back(item.Value());
  });
  engine::Subscription finish = EventBus::Instance().Get<FinishEvent>().Subscribe([this](const FinishEvent& e) { finished.push_back(e); });
};

}  // namespace tovak::game::games_test
