#pragma once
// A/B test items: components that read an integer from remote configuration under their key and show
// variant A, B, C or D of a piece of UI. AbTestItem switches groups of objects; AbTestTextMesh restyles
// texts. When the variant is read is set by timeType: on creation, on every enable, only when the owner
// calls Apply, or (ConfigSynced) on enable, waiting on the player's first session for the remote
// configuration's first change when it has not synced yet. An item that waits stops waiting when it is
// disabled or destroyed. Members are set by the layout before the component is created; main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/config/state_driven_config.h"

namespace tovak::game {

enum class AbTestUiState : int32_t { A = 0, B = 1, C = 2, D = 3 };

class BaseAbTestItem : public TovakBehaviour {
 public:
  enum class TimeType : int32_t { Enable = 0, Awake = 1, Manual = 2, ConfigSynced = 3 };

  TimeType timeType = TimeType::Enable;

  const std::string& Key() const { return key_; }
  void SetKey(std::string key) { key_ = std::move(key); }

  // The variant under Key(): A when the key is absent, or (with a warning) when the value names none.
  AbTestUiState StateByConfig() const;
  virtual void Apply() = 0;

  // True while the item waits for the remote configuration to change.
  bool IsWaitingForConfig() const { return config_changed_.Active(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnConfigChanged(RemoteConfigManager* sender, const EmptyEventArgs& args);

  std::string key_;
  engine::Subscription config_changed_;
};

class AbTestItem : public BaseAbTestItem {
 public:
  StateBy<AbTestUiState, engine::GameObject> states;

  void Apply() override { states.SetState(StateByConfig()); }
};

template <class TItem, class TConfig>
class BaseAbTestByConfig : public BaseAbTestItem {
 public:
  ConfigByState<AbTestUiState, TItem, TConfig> states;
  std::vector<engine::Ref<TItem>> items;

  void Apply() override {
    std::vector<TItem*> present;
    present.reserve(items.size());
    for (const engine::Ref<TItem>& item : items) present.push_back(item.get());
    states.UpdateItems(StateByConfig(), present);
  }
};

class AbTestTextMesh : public BaseAbTestByConfig<engine::Text, TextMeshConfig> {};

}  // namespace tovak::game
