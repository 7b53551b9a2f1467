#pragma once
// The wheels' chance panel: one row per reward amount with its displayed chance, rows taken from a pool
// of copies of the row layout. Shown with a ChanceInfoPanel::Args; main thread only.

#include <any>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/wheel_model.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/collections/ordered_map.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class ChanceInfoListItem : public TovakBehaviour {
 public:
  // Set by the layout.
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Text> chanceText;
  engine::Ref<engine::Image> backgroundImage;
  std::vector<engine::Color> rowColors;  // rows cycle through these

  // The gem sprite tag and the abbreviated amount, the chance as "{0}%" in the current culture, and the
  // background in rowColors[index mod count] (left as it is without colours).
  void SetData(int32_t index, int64_t amount, float chance);
};

class ChanceInfoPanel : public TovakBehaviour {
 public:
  struct Args {
    explicit Args(OrderedMap<int64_t, float> chancesByAmount) : ChancesByAmount(std::move(chancesByAmount)) {}
    OrderedMap<int64_t, float> ChancesByAmount;  // reward amount to chance in percent, in row order
  };

  // Set by the layout, before creation.
  engine::Prefab<ChanceInfoListItem> listItemTemplate;
  engine::Ref<engine::RectTransform> contentParent;

  // The after-show hook: `param` must hold an Args (std::invalid_argument "Argument of type Args
  // expected" otherwise); keeps it and rebuilds the rows.
  void OnAfterShow(const std::any& param);

  const std::optional<Args>& CurrentArgs() const { return args_; }
  // The rows on show, in row order.
  std::vector<ChanceInfoListItem*> ActiveRows() const { return pool_.GetActiveObjects(); }

 protected:
  // Makes the row pool: none in advance, at most 50, the oldest row reused when full.
  void Awake() override;

 private:
  void Populate();

  std::optional<Args> args_;
  ObjectPool<ChanceInfoListItem> pool_;
};

// The panel's rows for a wheel: each slice's reward amount to its DisplayChance, highest amount first
// (slices of equal amount in wheel order). Slices of the same amount share one row with their chances
// added.
ChanceInfoPanel::Args BuildChanceInfoArgs(const WheelModel& wheel);

}  // namespace tovak::game
