/*
 * Keeps the arguments of the current show, answers the description queries from them and swaps the
 * icon copy. OnAfterShow stores the arguments and replaces the icon before it calls the base
 * class, so a base that asks for the description finds this show's values.
 */
#include "game/mainmenu/finish_menu.h"

#include <stdexcept>

namespace tovak::game {

std::string FinishMenu::DescriptionKey() const { return finish_args_ ? finish_args_->DescriptionKey() : std::string(); }

std::vector<FormatArg> FinishMenu::DescriptionArgs() const {
  return finish_args_ ? finish_args_->DescriptionArgs() : std::vector<FormatArg>();
}

void FinishMenu::OnAfterShow(const MenuParameter& param) {
  std::shared_ptr<const Args> args = ArgsOf<Args>(param);
  if (!args) throw std::invalid_argument("param must be Args");
  finish_args_ = args;
  SetupTemplate(*args);
  BaseRewardedFeatureMenu<RewardedFeatureArgs>::OnAfterShow(std::shared_ptr<const RewardedFeatureArgs>(args));
}

void FinishMenu::SetupTemplate(const Args& args) {
  if (active_icon_instance_) {
    active_icon_instance_->SetActive(false);  // gone from the screen now, destroyed at the frame's end
    engine::Object::Destroy(active_icon_instance_.get());
  }
  // Cleared before the early return, so a show without an icon template leaves ActiveIcon null
  // instead of naming the old copy.
  active_icon_instance_ = {};
  if (!args.IconTemplate()) return;
  engine::Transform* parent = templateParent ? templateParent.get() : transform();
  if (engine::Component* icon = engine::Instantiate(args.IconTemplate(), parent)) active_icon_instance_ = icon->gameObject();
}

}  // namespace tovak::game
