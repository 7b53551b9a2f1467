#include "game/shell/menus/info_box.h"

#include <functional>
#include <stdexcept>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/foundation/text/localization_utils.h"

namespace tovak::game {
namespace {

void Bind(const engine::Ref<LocalizedTextBinding>& binding, const std::string& entry,
          std::vector<FormatArg> arguments = {}) {
  if (!binding) return;
  if (entry.empty()) {
    binding->Clear();
    return;
  }
  binding->SetStringReference(LocalizationUtils::GetStringReference(entry, std::move(arguments)));
}

void SetShown(const engine::Ref<engine::Image>& image, bool shown) {
  if (image) image->gameObject()->SetActive(shown);
}

}  // namespace

void InfoBox::Awake() {
  BaseMenu::Awake();
  if (acceptButton) buttons_.Add(acceptButton->onClick.Subscribe({this, &InfoBox::OnAcceptBtnClicked}));
  if (rejectButton) buttons_.Add(rejectButton->onClick.Subscribe({this, &InfoBox::OnRejectBtnClicked}));
}

void InfoBox::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  const Args* args = param.Get<Args>();
  // NOTE: the box is active by now and the menu service still stacks it, so a rejected show must not
  // leave the callbacks and texts of the previous one behind for the next click.
  args_ = args ? *args : Args{};
  Apply();
  if (!args) throw std::invalid_argument("param must be Args");
}

void InfoBox::Apply() {
  Bind(titleLocalizeEvent, args_.TitleLocalizationKey);
  Bind(descriptionLocalizeEvent, args_.DescriptionLocalizationKey, args_.DescriptionArgs);
  Bind(acceptButtonLocalizeEvent, args_.AcceptBtnLocalizationKey);
  Bind(rejectButtonLocalizeEvent, args_.RejectBtnLocalizationKey);

  engine::SpritePtr sprite;
  if (!args_.BodyImage.empty()) {
    if (bodyImages) sprite = bodyImages->GetSprite(args_.BodyImage);
    if (!sprite) engine::Debug::LogWarning("Info box image not found: " + args_.BodyImage);
  }
  SetShown(bodyImage, sprite != nullptr);
  if (bodyImage) bodyImage->SetSprite(sprite);
  SetShown(rewardedIcon, args_.RewardedIconEnabled);

  // A box with one answer (a notice with only an accept text) shows one button, not a blank second one;
  // a box without any button text keeps both, so that it can still be closed.
  const bool acceptText = !args_.AcceptBtnLocalizationKey.empty(), rejectText = !args_.RejectBtnLocalizationKey.empty();
  if (acceptButton) acceptButton->gameObject()->SetActive(acceptText || !rejectText);
  if (rejectButton) rejectButton->gameObject()->SetActive(rejectText || !acceptText);
}

void InfoBox::OnAcceptBtnClicked() {
  // A copy: the action may show this box again with other arguments.
  const std::function<void()> action = args_.OnAccepted;
  if (action) action();
  ReturnPreviousMenu();
}

void InfoBox::OnRejectBtnClicked() {
  const std::function<void()> action = args_.OnRejected;
  if (action) action();
  ReturnPreviousMenu();
}

}  // namespace tovak::game
