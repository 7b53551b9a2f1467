/*
 * Queues short messages and shows them one after another on a snack bar. The static entry points
 * hand an Args to Add, which either updates a listed entry with the same id or appends the new one
 * and calls ShowNewNotification. From there ShowRoutine puts the message up and waits, Hide slides
 * it out, and OnHidden unlists it and calls ShowNewNotification again, so the queue drives itself.
 * current_notification_ is the gate: while it is set no other message starts, and OnHidden is the
 * one place that clears it.
 */
#include "game/shell/widgets/in_game_notification.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "game/foundation/text/localization_utils.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {
namespace {

// An empty id counts as none, so messages added with an empty string are not merged with one
// another.
bool HasId(const InGameNotification::ArgsPtr& arg) { return arg->UniqueId && !arg->UniqueId->empty(); }

// The text is looked up when the message is queued, not when it is shown.
InGameNotification::ArgsPtr Localized(std::string_view key, const std::vector<FormatArg>& parameters,
                                      std::optional<std::string> uniqueId, NotificationIconType iconType) {
  return std::make_shared<InGameNotification::Args>(LocalizationUtils::GetLocalizedString(key, parameters),
                                                    std::move(uniqueId), iconType);
}

// The notification sound; a scene without the feedback service shows notifications silently, with the
// locator's error in the log.
void PlayTooltip() {
  try {
    FeedbackManager::Provider().Feed(Feedback::Tooltip);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

}  // namespace

std::string NotificationIconTypeName(NotificationIconType iconType) {
  if (iconType == NotificationIconType::Regular) return "Regular";
  return std::to_string(static_cast<int32_t>(iconType));
}

// ---- Args

InGameNotification::Args::Args(std::string text, std::optional<std::string> uniqueId, NotificationIconType iconType,
                               std::optional<SnackBarCallToActionArgs> callToActionArgs)
    : Text(std::move(text)),
      UniqueId(std::move(uniqueId)),
      IconType(iconType),
      CallToActionArgs(std::move(callToActionArgs)) {}

std::string InGameNotification::Args::ToString() const {
  // A message without an id still passes a default FormatArg, which keeps the icon name at
  // position {4}.
  return Format("[NotificationArgs: Priority={0}, Text={1}, ShowTime={2}, UniqueId={3}], IconType={4}",
                {Priority, Text, ShowTime, UniqueId ? FormatArg(*UniqueId) : FormatArg(),
                 NotificationIconTypeName(IconType)});
}

// ---- queueing

void InGameNotification::AddWithLocalization(std::string_view localizationKey, NotificationIconType iconType,
                                             const std::vector<FormatArg>& parameters) {
  AddNotification(Localized(localizationKey, parameters, std::nullopt, iconType));
}

void InGameNotification::AddWithLocalization(std::string_view localizationKey, std::string uniqueId,
                                             NotificationIconType iconType) {
  AddNotification(Localized(localizationKey, {}, std::move(uniqueId), iconType));
}

void InGameNotification::AddWithLocalizationUnique(std::string_view localizationKey, NotificationIconType iconType,
                                                   const std::vector<FormatArg>& parameters) {
  AddNotification(Localized(localizationKey, parameters, std::string(localizationKey), iconType));
}

void InGameNotification::AddWithLocalizationUnique(std::string_view localizationKey, int32_t showTime,
                                                   NotificationIconType iconType) {
  ArgsPtr arg = Localized(localizationKey, {}, std::string(localizationKey), iconType);
  arg->ShowTime = static_cast<float>(showTime);
  AddNotification(std::move(arg));
}

void InGameNotification::AddActionableWithLocalizationUnique(std::string_view localizationKey,
                                                             SnackBarCallToActionArgs actionArgs,
                                                             NotificationIconType iconType,
                                                             const std::vector<FormatArg>& parameters) {
  // If the key is already listed, Add copies the text alone and the action set here is dropped
  // with the new Args.
  ArgsPtr arg = Localized(localizationKey, parameters, std::string(localizationKey), iconType);
  arg->CallToActionArgs = std::move(actionArgs);
  AddNotification(std::move(arg));
}

void InGameNotification::AddNotification(ArgsPtr arg) {
  if (!arg) return;
  if (InGameNotification* queue = Instance()) queue->Add(std::move(arg));
}

void InGameNotification::RemoveNotificationByUniqeId(std::string_view uniqeId) {
  if (InGameNotification* queue = Instance()) queue->RemoveNotification(queue->GetArgsByUniqeId(uniqeId));
}

// On a repeated id the new Args is dropped with its priority, show time, icon, action and
// ShowComplete; the listed one keeps its own values and its place.
void InGameNotification::Add(ArgsPtr arg) {
  if (HasId(arg)) {
    if (ArgsPtr listed = GetArgsByUniqeId(*arg->UniqueId)) {
      // NOTE: one already on screen keeps showing the text it was shown with.
      listed->Text = arg->Text;
      return;
    }
  }
  notification_list_.push_back(std::move(arg));
  // Starts the message at once if the screen is free; otherwise OnHidden finds it in the list
  // later.
  ShowNewNotification();
}

InGameNotification::ArgsPtr InGameNotification::GetArgsByUniqeId(std::string_view uniqeId) const {
  for (const ArgsPtr& arg : notification_list_)
    if (arg->UniqueId && *arg->UniqueId == uniqeId) return arg;
  return nullptr;
}

void InGameNotification::RemoveNotification(const ArgsPtr& arg) {
  if (!arg) return;
  if (arg == current_notification_) {
    // Without this the pending wait would still end in its own Hide and cut the next message
    // short.
    StopRoutine(routine_);
    routine_ = 0;
    // HideCurrentNotification passes current_notification_ itself as arg, and OnHidden empties
    // that member, so arg must not be read after this call.
    Hide(nullptr, kHideSeconds);
    return;
  }
  std::erase(notification_list_, arg);
}

// ---- showing

void InGameNotification::Awake() {
  SingletonBehaviour::Awake();
  if (!infoNotificationController) infoNotificationController = InfoNotificationController::BuildDefault(gameObject());
}

void InGameNotification::ShowNewNotification() {
  // The current message stays set while it slides out, so an add during the slide only waits in
  // the list.
  if (current_notification_ || notification_list_.empty()) return;
  // The first of the highest priority: max_element keeps the earliest among equals.
  auto next = std::max_element(notification_list_.begin(), notification_list_.end(),
                               [](const ArgsPtr& a, const ArgsPtr& b) { return a->Priority < b->Priority; });
  // Copies the handle, because the iterator is good only until the list next changes, while the
  // routine lives on across frames.
  ArgsPtr arg = *next;
  routine_ = StartRoutine([this, arg](engine::CancellationToken token) { return ShowRoutine(arg, token); });
}

engine::Task<void> InGameNotification::ShowRoutine(ArgsPtr arg, engine::CancellationToken token) {
  PlayTooltip();
  current_notification_ = arg;
  // Without a view the sound and the wait still happen, so the queue keeps its pace.
  if (InfoNotificationController* view = NotificationController())
    view->Show(arg->Text, IconSprite(arg->IconType), 0, arg->CallToActionArgs);
  // Seconds become whole milliseconds, 2.5 giving 2500, and a negative time counts as 0. ShowTime
  // is read once here, so changing it later does not affect this showing.
  auto wait = engine::Delay(static_cast<int>(std::lround(std::max(0.0f, arg->ShowTime) * 1000)),
                            engine::DelayType::DeltaTime, token);
  co_await wait;
  Hide(nullptr, kHideSeconds);
}

void InGameNotification::Hide(InfoNotificationController* notificationController, float hideDuration) {
  InfoNotificationController* view = notificationController ? notificationController : NotificationController();
  // The slide can finish after this object is gone, so the callback holds a Ref and tests it
  // instead of using this.
  engine::Ref<InGameNotification> self(this);
  auto hidden = [self] {
    if (self) self->OnHidden();
  };
  if (view) {
    view->Hide(hidden, hideDuration);
  } else {
    // With nothing to slide out the message ends at once; skipping this call would leave
    // current_notification_ set and block the queue.
    hidden();
  }
}

void InGameNotification::OnHidden() {
  // Cleared and unlisted before ShowComplete runs, so a callback may queue a message, even with
  // the same id, and have it treated as new. If that message starts right away, the
  // ShowNewNotification call at the end finds the screen taken and returns.
  ArgsPtr shown = std::exchange(current_notification_, nullptr);
  if (shown) {
    std::erase(notification_list_, shown);
    if (shown->ShowComplete) {
      // An exception from the callback is logged here so that the next message still gets its
      // turn.
      try {
        shown->ShowComplete();
      } catch (const std::exception& e) {
        engine::Debug::LogException(e);
      }
    }
  }
  ShowNewNotification();
}

engine::SpritePtr InGameNotification::IconSprite(NotificationIconType iconType) const {
  // A negative value turns into a huge size_t, so the single upper bound check rejects it too and
  // yields no sprite.
  const auto index = static_cast<size_t>(iconType);
  return index < iconSprites.size() ? iconSprites[index] : nullptr;
}

}  // namespace tovak::game
