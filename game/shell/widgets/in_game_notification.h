#pragma once
// InGameNotification: the queue of short messages to the player, shown one at a time on the snack bar
// (InfoNotificationController), the highest priority first and the earliest added among equals. A
// notification with a unique id is listed once: adding it again only changes the listed one's text. The
// one on screen stays listed until it has slid out; then its ShowComplete runs and the next one is shown.
//
// A scene singleton; when the scene sets no snack bar it builds the default one. Any code queues through
// the static operations, which do nothing while the application quits. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "game/foundation/runtime/singleton_behaviour.h"
#include "game/foundation/text/format.h"
#include "game/shell/widgets/info_notification_controller.h"

namespace tovak::game {

enum class NotificationIconType : int32_t { Regular = 0 };

class InGameNotification final : public SingletonBehaviour<InGameNotification> {
 public:
  static constexpr float kHideSeconds = 0.5f;

  // One notification; the queue keeps it by its shared handle.
  struct Args {
    explicit Args(std::string text, std::optional<std::string> uniqueId = std::nullopt,
                  NotificationIconType iconType = NotificationIconType::Regular,
                  std::optional<SnackBarCallToActionArgs> callToActionArgs = std::nullopt);

    // "[NotificationArgs: Priority=1, Text=..., ShowTime=5, UniqueId=...], IconType=Regular".
    std::string ToString() const;

    std::string Text;
    std::optional<std::string> UniqueId;  // the same non-empty id is the same notification
    NotificationIconType IconType = NotificationIconType::Regular;
    int32_t Priority = 1;  // higher is shown first
    float ShowTime = 5;    // seconds of game time on screen
    std::function<void()> ShowComplete;  // after it has left the screen
    std::optional<SnackBarCallToActionArgs> CallToActionArgs;
  };
  using ArgsPtr = std::shared_ptr<Args>;

  // ---- scene data
  engine::Ref<InfoNotificationController> infoNotificationController;
  std::vector<engine::SpritePtr> iconSprites;  // by NotificationIconType

  // ---- queueing; texts come from the string table
  static void AddWithLocalization(std::string_view localizationKey,
                                  NotificationIconType iconType = NotificationIconType::Regular,
                                  const std::vector<FormatArg>& parameters = {});
  static void AddWithLocalization(std::string_view localizationKey, std::string uniqueId,
                                  NotificationIconType iconType = NotificationIconType::Regular);
  // The key is the unique id.
  static void AddWithLocalizationUnique(std::string_view localizationKey,
                                        NotificationIconType iconType = NotificationIconType::Regular,
                                        const std::vector<FormatArg>& parameters = {});
  static void AddWithLocalizationUnique(std::string_view localizationKey, int32_t showTime,
                                        NotificationIconType iconType = NotificationIconType::Regular);
  static void AddActionableWithLocalizationUnique(std::string_view localizationKey, SnackBarCallToActionArgs actionArgs,
                                                  NotificationIconType iconType = NotificationIconType::Regular,
                                                  const std::vector<FormatArg>& parameters = {});
  static void AddNotification(ArgsPtr arg);
  // Removes the first listed notification with that id; nothing when none is listed.
  static void RemoveNotificationByUniqeId(std::string_view uniqeId);

  InfoNotificationController* NotificationController() const { return infoNotificationController.get(); }
  // The listed notifications (waiting, and the one on screen) in the order they were added.
  const std::vector<ArgsPtr>& Notifications() const { return notification_list_; }
  // The one on screen, or none.
  const ArgsPtr& CurrentNotification() const { return current_notification_; }

  ArgsPtr GetArgsByUniqeId(std::string_view uniqeId) const;
  // A waiting one leaves the list; the one on screen is hidden, then the next one is shown.
  void RemoveNotification(const ArgsPtr& arg);
  void HideCurrentNotification() { RemoveNotification(current_notification_); }
  // Shows the listed one first in order when nothing is on screen.
  void ShowNewNotification();
  // Slides the snack bar out (the own one when none is given), then ends the notification on screen.
  void Hide(InfoNotificationController* notificationController = nullptr, float hideDuration = kHideSeconds);

 protected:
  void Awake() override;

 private:
  void Add(ArgsPtr arg);
  engine::Task<void> ShowRoutine(ArgsPtr arg, engine::CancellationToken token);
  void OnHidden();
  engine::SpritePtr IconSprite(NotificationIconType iconType) const;

  std::vector<ArgsPtr> notification_list_;
  ArgsPtr current_notification_;
  engine::RoutineHandle routine_ = 0;
};

// The member's name ("Regular"), or the number of a value outside the set.
std::string NotificationIconTypeName(NotificationIconType iconType);

}  // namespace tovak::game
