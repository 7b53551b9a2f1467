/*
 * Connects the configured achievements with the game account. Enabling the component and each
 * successful game-account login ask the account for its list; the answer loads the matching
 * models, enables them and records them in active_achievements_, whose pointers are owned by
 * appAchievements. Losing focus forces a report from the recorded models. The button sends the
 * player to the achievements screen or to the link offer, depending on the sign-in.
 */
#include "game/identity/achievement_service.h"

#include "engine/core/debug.h"
#include "engine/ui/button.h"
#include "game/identity/authentication_manager.h"
#include "game/identity/shell_hooks.h"
#include "sdk/gameservices/game_services.h"

namespace tovak::game {
namespace {

namespace gs = sdk::gameservices;

gs::GameAccountPlugin& GameAccount() { return gs::GameServices::DefaultInstance()->GameAccount(); }

}  // namespace

bool AchievementService::IsAuthenticated() { return GameAccount().IsAuthenticated(); }

void AchievementService::ShowAccountLinkingPopup() {
  InfoBoxArgs args;
  args.OnAccepted = [] {
    // Looked up when the player accepts, not when the box opens, so the sign-in present at that
    // moment is used.
    AuthenticationManager* manager = IAuthenticationRoot::Current();
    if (!manager) {
      engine::Debug::LogError("There is no sign-in to link the game account with");
      return;
    }
    manager->LinkAccountAsync(AuthenticationType::GameAccount, false).ForgetOwnedBy(engine::ProcessTasks());
  };
  args.TitleLocalizationKey = "GAMEACCOUNT.LINK.TITLE";
  args.DescriptionLocalizationKey = "GAMEACCOUNT.LINK.DESCRIPTION";
  args.AcceptBtnLocalizationKey = "GAMEACCOUNT.LINK.ACCEPT";
  args.RejectBtnLocalizationKey = "GAMEACCOUNT.LINK.REJECT";
  MenuHooks::Navigate(MenuType::InfoBox, std::move(args), false);
}

void AchievementService::OnEnable() {
  // Subscribing and trying at once covers both orders: an account signed in already and one that
  // signs in later.
  login_ = Subscribe(&AchievementService::OnLoginSucceeded);
  ActivateAchievements();
}

void AchievementService::OnDisable() { login_.Reset(); }

void AchievementService::OnLoginSucceeded(const LoginCompletedEvent& e) {
  if (e.Error.empty() && e.AuthType == AuthenticationType::GameAccount) ActivateAchievements();
}

void AchievementService::DeactivateAll() {
  for (AchievementModel* achievement : active_achievements_) achievement->Disable();
  active_achievements_.clear();
}

void AchievementService::ActivateAchievements() {
  if (!IsAuthenticated()) return;
  // Stops counting while the answer is on its way, since the loaded percentage will replace the
  // progress; without an answer the list stays empty.
  DeactivateAll();
  // The answer can come after the component is gone; the Ref then tests false and the callback
  // stops.
  const engine::Ref<AchievementService> self(this);
  GameAccount().LoadAchievements([self](std::optional<std::vector<gs::Achievement>> achievements) {
    if (!self || !achievements) return;
    // NOTE: an earlier activation's answer may have filled the list meanwhile; the latest answer wins.
    self->DeactivateAll();
    for (const auto& achievement : self->appAchievements)
      if (achievement->LoadProgress(*achievements)) self->active_achievements_.push_back(achievement.get());
    // Enabling follows loading because a login achievement can count as soon as it is enabled, and
    // loading would overwrite that.
    for (AchievementModel* achievement : self->active_achievements_) achievement->Enable();
  });
}

void AchievementService::OnApplicationFocus(bool hasFocus) {
  if (hasFocus) return;
  for (AchievementModel* achievement : active_achievements_) achievement->Sync(true);
}

void AchievementButton::Awake() {
  TovakBehaviour::Awake();
  engine::GameObject* object = buttonObject.get();
  if (!object) return;
  object->SetActive(true);
  if (auto* button = object->GetComponent<engine::Button>())
    click_ = button->onClick.Subscribe({this, &AchievementButton::OnAchievementButtonClicked});
}

void AchievementButton::OnAchievementButtonClicked() {
  if (AchievementService::IsAuthenticated()) {
    GameAccount().ShowAchievementsUI();
  } else {
    AchievementService::ShowAccountLinkingPopup();
  }
}

}  // namespace tovak::game
