#pragma once
// What a store list shows, for the tests of its loader and menus.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/mainmenu/store_item_rewarded.h"
#include "game/shell/widgets/store_item.h"

namespace tovak::game::testing {

// Each active tile's gem text under `content`, in child order ("free <amount>" for the rewarded tile).
inline std::vector<std::string> ShownStoreTiles(const engine::Transform& content) {
  std::vector<std::string> shown;
  for (int i = 0; i < content.childCount(); ++i) {
    engine::GameObject* child = content.GetChild(i)->gameObject();
    if (!child->activeSelf()) continue;
    if (auto* tile = child->GetComponent<StoreItem>()) shown.push_back(tile->diamondTxt->text);
    if (auto* free = child->GetComponent<RewardedStoreItem>()) shown.push_back("free " + free->productText->text);
  }
  return shown;
}

}  // namespace tovak::game::testing
