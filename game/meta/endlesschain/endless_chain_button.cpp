/*
 * Places the chain in its cycle from one stored activation time: the window lasts DurationMs from
 * there, the cool-down IntervalMs more, and after that the chain is on offer again.
 * UpdateVisibility starts the timer for the phase it finds, and the timer's end calls it again for
 * the next one. AddEndlessChainButton builds the objects this relies on, with the visible face
 * apart from the root that carries the component.
 */
#include "game/meta/endlesschain/endless_chain_button.h"

#include <cstdint>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/text/checked_math.h"
#include "game/foundation/text/date_utils.h"
#include "game/foundation/text/localization_utils.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

void EndlessChainButton::UpdateVisibility() {
  const GameConfigs* configs = Configs();
  const EndlessChainModel* model = configs ? configs->EndlessChainModel().get() : nullptr;
  const bool active = EndlessChainModel::IsActive(model);
  ConfigureLayout(active);
  // The label is the default for the states without a countdown; a countdown started below writes
  // its time over it.
  if (timerText) timerText->text = LocalizationUtils::GetLocalizedString(kFreeKey);
  const AccountViewModel* account = Account();
  if (!active || !account) return;
  const EndlessChainUsage usage = account->EndlessChainUsage();
  if (usage.ActivatedAt <= 0) return;

  Timer* timer = GetTimer();
  const int64_t now = DateUtils::CurrentUTCTimeToMillisecond();
  // NOTE: saturating sums: remote durations far off hold at the limit instead of wrapping round.
  const int64_t end = SaturatingAdd(usage.ActivatedAt, model->DurationMs);
  const int64_t coolDownEnd = SaturatingAdd(end, model->IntervalMs);
  // Activated 10 s ago with a duration of 60000 ms, 50000 remain. At exactly the end nothing
  // remains and the cool-down begins; with an interval of 0 the button is on offer at once.
  if (SaturatingSubtract(end, now) > 0) {
    if (timer) timer->StartCountdown(SaturatingSubtract(end, now));
    return;
  }
  if (now >= coolDownEnd) {
    ConfigureLayout(true);
    return;
  }
  // The cool-down: hidden until it ends, when the timer's end shows the button again.
  if (timer) timer->StartCountdown(SaturatingSubtract(coolDownEnd, now));
  ConfigureLayout(false);
}

void EndlessChainButton::OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) {
  const Timer* timer = GetTimer();
  // A claim during a running countdown leaves it alone. The first claim finds no countdown, and
  // its activation time starts the window's.
  if (e.Key == PlayerDataKeys::EndlessChainUsage && !(timer && timer->IsRunning())) UpdateVisibility();
}

EndlessChainButton* AddEndlessChainButton(engine::GameObject* parent, engine::Vector2 size, engine::Vector2 position) {
  engine::ConstructionScope scope;  // every member below is set before the button starts
  engine::GameObject* root = CenteredElement(parent, EndlessChainButton::kButtonName, size, position)->gameObject();
  root->AddComponent<engine::LayoutElement>();
  engine::Image* face = Picture(root, "Face", size, {}, engine::Color{0.55f, 0.35f, 0.9f, 1});
  engine::ShowPicture(face, "button");
  auto* pressed = face->gameObject()->AddComponent<engine::Button>();
  pressed->targetGraphic = face;
  PlainText(face->gameObject(), "Label", size, {0, 12}, 34, "CHAIN");
  // Measured from the centre: a height of 160 gives -60, which is 20 above the lower edge.
  engine::Text* timerText = PlainText(face->gameObject(), "Timer", {size.x, 36}, {0, -size.y * 0.5f + 20}, 24);
  engine::GameObject* timerParent = timerText->gameObject();

  auto* button = root->AddComponent<EndlessChainButton>();
  // The face is hidden, not the root: switching off the root would disable the component and end
  // its subscriptions.
  button->container = face->gameObject();
  button->layoutElement = root->GetComponent<engine::LayoutElement>();
  button->timerParent = timerParent;
  button->timerText = timerText;
  // Must be set, since the engine Button sits on the face and Awake's fallback looks only on the
  // root.
  button->button = pressed;
  return button;
}

}  // namespace tovak::game
