#pragma once
// The endless chain ("endless_chain_model"): steps of rewards in segments chosen by the gem balance.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/account/player_records.h"
#include "game/foundation/persistence/json_converters.h"
#include "game/foundation/events/products.h"

namespace tovak::game {

enum class ClaimType : int32_t { Free = 0, RewardedVideo = 1, Purchase = 2 };

struct EndlessChainStepModel {
  game::ClaimType ClaimType = game::ClaimType::Free;
  std::string ProductId;  // the store product of a Purchase step
  std::vector<ProductItem> Rewards;

  static auto JsonFields() {
    return std::tuple{JsonField("claim_type", &EndlessChainStepModel::ClaimType),
                      JsonField("product_id", &EndlessChainStepModel::ProductId),
                      JsonField("rewards", &EndlessChainStepModel::Rewards)};
  }
};

struct EndlessChainSegmentModel {
  int64_t MinBalance = 0;
  std::vector<EndlessChainStepModel> Steps;

  static auto JsonFields() {
    return std::tuple{JsonField("min_balance", &EndlessChainSegmentModel::MinBalance),
                      JsonField("steps", &EndlessChainSegmentModel::Steps)};
  }
};

// A purchase started on a chain step, stored under "ecpp" before the store is asked: the store's success
// claims the step and pays its rewards in the commit of the product's own grant, in this run or the next.
struct EndlessChainPendingPurchase {
  EndlessChainStepModel Step;
  int32_t Index = 0;
  int32_t TotalCount = 0;

  static auto JsonFields() {
    return std::tuple{JsonField("step", &EndlessChainPendingPurchase::Step),
                      JsonField("index", &EndlessChainPendingPurchase::Index),
                      JsonField("total_count", &EndlessChainPendingPurchase::TotalCount)};
  }
};

// The progress after one more claimed step at `nowMs`: the first claim of a cycle starts the cycle and
// its window; the count holds at its limit rather than wrapping.
EndlessChainUsage UsageAfterClaim(const EndlessChainUsage& usage, int64_t nowMs);

class EndlessChainModel {
 public:
  int64_t DurationMs = 0;
  int64_t IntervalMs = 0;
  int32_t ShownItemCount = 0;
  std::vector<EndlessChainSegmentModel> Segments;

  // Whether the loaded configuration has an endless chain with segments (the loaded model may be none).
  static bool IsActive(const EndlessChainModel* loaded) { return loaded && !loaded->Segments.empty(); }

  // Makes the segment by gem balance current. False, with the error "EndlessChain segments are null or
  // empty" (tag DEFAULT), without segments; false, with the warning "No valid segment found for current
  // balance", when the balance is below every segment (the current one stays); true when the current
  // segment changed. Main thread only.
  bool TryUpdateSegment(int64_t gemBalance);
  // TryUpdateSegment, then (changed, current segment); the segment is nullptr while none ever qualified.
  // Points into Segments.
  std::pair<bool, const EndlessChainSegmentModel*> GetCurrentSegment(int64_t gemBalance);
  const EndlessChainSegmentModel* CurrentSegment() const;

  static auto JsonFields() {
    return std::tuple{JsonField("duration_ms", &EndlessChainModel::DurationMs),
                      JsonField("interval_ms", &EndlessChainModel::IntervalMs),
                      JsonField("shown_item_count", &EndlessChainModel::ShownItemCount),
                      JsonField("segments", &EndlessChainModel::Segments)};
  }

 private:
  std::optional<size_t> current_segment_;  // index into Segments; not in JSON
};

}  // namespace tovak::game
