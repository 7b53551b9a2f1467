#pragma once
// FinishMenu: the second-chance popup after a lost round. It shows a fresh copy of the game's icon under
// its icon parent on every show (none without one) and a description the game chooses. Main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/transform.h"
#include "game/mainmenu/rewarded_feature_menu.h"

namespace tovak::game {

class FinishMenuArgs : public RewardedFeatureArgs {
 public:
  static constexpr std::string_view kTypeName = "FinishMenu.Args";

  // An empty `iconTemplate` shows no icon; an empty `descriptionKey` keeps the layout's description.
  FinishMenuArgs(engine::Prefab<engine::Component> iconTemplate, std::function<void()> onRejected,
                 std::function<void()> onRewardCompleted = {}, std::string descriptionKey = {},
                 std::vector<FormatArg> descriptionArgs = {})
      : RewardedFeatureArgs(std::move(onRejected), std::move(onRewardCompleted)),
        icon_template_(std::move(iconTemplate)), description_key_(std::move(descriptionKey)),
        description_args_(std::move(descriptionArgs)) {}

  const engine::Prefab<engine::Component>& IconTemplate() const { return icon_template_; }
  const std::string& DescriptionKey() const { return description_key_; }
  const std::vector<FormatArg>& DescriptionArgs() const { return description_args_; }

 private:
  engine::Prefab<engine::Component> icon_template_;
  std::string description_key_;
  std::vector<FormatArg> description_args_;
};

class FinishMenu : public BaseRewardedFeatureMenu<RewardedFeatureArgs> {
 public:
  using Args = FinishMenuArgs;

  // ---- layout data
  engine::Ref<engine::Transform> templateParent;

  MenuType GetMenuType() const override { return MenuType::Finish; }
  std::string DescriptionKey() const override;
  std::vector<FormatArg> DescriptionArgs() const override;
  // The icon of the current show; null when it has none.
  engine::GameObject* ActiveIcon() const { return active_icon_instance_.get(); }

 protected:
  // std::invalid_argument "param must be Args" unless the parameter is a FinishMenu::Args.
  void OnAfterShow(const MenuParameter& param) override;

 private:
  void SetupTemplate(const Args& args);

  std::shared_ptr<const Args> finish_args_;
  engine::Ref<engine::GameObject> active_icon_instance_;
};

}  // namespace tovak::game
