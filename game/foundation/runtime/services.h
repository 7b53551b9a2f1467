#pragma once
// The interfaces through which lower layers reach services that higher layers provide: the menu
// service, the sound and haptics feedback and the tutorial service. Their implementations register
// themselves in the ServiceManager.

#include <functional>
#include <optional>
#include <vector>

#include <cstdint>

#include "engine/async/cancellation.h"
#include "engine/async/task.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/haptics/haptics.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/menu_parameter.h"

namespace tovak::game {

class BaseMenu;

// The menu service: finds or loads the menu of a type, shows it, keeps the shown menus on a stack and
// carries navigations out one at a time. Implemented by the shell's menu manager. Main thread only.
class IMenuService {
 public:
  virtual ~IMenuService() = default;
  // The type of the menu on top of the stack; None, with a warning, while the stack is empty.
  virtual MenuType CurrentMenu() const = 0;
  // Applies the canvas scaling and navigates to the initial menu; ends when that navigation has.
  virtual engine::Task<void> InitializeAsync(engine::CancellationToken cancellationToken) = 0;
  virtual bool IsNavigating() const = 0;
  // Starts a navigation without awaiting it; one asked while another runs is queued.
  virtual void NavigateMenu(MenuType menuType, MenuParameter param = {}, bool closeCurrentMenu = false) = 0;
  // Starts a return to the previous menu; ignored while a navigation runs.
  virtual void ReturnToPreviousMenu() = 0;
  // Hides every stacked menu whose type is not excepted, then navigates to `menuToNavigate` when given.
  virtual void CloseAllMenus(std::optional<MenuType> menuToNavigate, std::vector<MenuType> exceptionMenus) = 0;
  // The cached menu of that type (never loads); nullptr when none.
  virtual BaseMenu* GetMenu(MenuType menuType) const = 0;
};

// The configured sounds and haptics, by the id screens and games ask for.
enum class Feedback : int32_t {
  ButtonClickLight = 0,
  ButtonClickSoft = 1,
  ButtonClickRigid = 2,
  PegCollision = 3,
  BonusReveal = 4,
  BonusIdle = 5,
  BonusVanish = 6,
  BonusCollect = 7,
  ShepardAccelerate = 8,
  BackgroundMusic = 9,
  Tooltip = 10,
  BombExplosion = 11,
  GemReveal = 12,
  Shuffle = 13,
  BallKick = 14,
  BallCatch = 15,
  Success = 16,
  Fail = 17,
};

// Every sound and haptic effect of the game: configured feedbacks by id, the caller's own clips and the
// haptics' preset patterns, within the player's sound and vibration settings. Implemented by the shell's
// feedback service. Each operation returns the provider, so calls chain. Main thread only.
class IFeedbackProvider {
 public:
  virtual ~IFeedbackProvider() = default;
  // A volume not above 0 stands for the configured one; an id with nothing configured plays nothing.
  virtual IFeedbackProvider& Feed(Feedback feedback, float pitch = 1, float volume = -1, bool loop = false) = 0;
  // The volume is used as given.
  virtual IFeedbackProvider& Feed(const engine::AudioClipPtr& clip, float pitch = 1, float volume = 1, bool loop = false) = 0;
  virtual IFeedbackProvider& Feed(engine::HapticPreset preset) = 0;
  // The configured music, looped at its configured volume.
  virtual IFeedbackProvider& FeedBackgroundMusic() = 0;
  virtual IFeedbackProvider& Stop(Feedback feedback) = 0;
  // Stops the looping playbacks of the clip (or of a clip of the same name).
  virtual IFeedbackProvider& Stop(const engine::AudioClipPtr& clip) = 0;
  // Every sound, and the haptics.
  virtual IFeedbackProvider& StopAll() = 0;
};

class BaseTutorial;
class TutorialSettings;
class TutorialBackgroundClickRelay;
class IClickAssistProvider;
enum class TutorialType : int32_t;

// The tutorial service: decides whether a tutorial may start, starts, queues and stops tutorials, dims
// the screen behind them, runs their step routines and the click assist. Implemented by the tutorial
// layer's controller. Main thread only.
class ITutorialService {
 public:
  virtual ~ITutorialService() = default;
  virtual bool Enabled() const = 0;  // the local "tutorials_activity" switch
  virtual bool IsOverlayActive() const = 0;
  virtual bool IsTutorialActive() const = 0;
  virtual TutorialBackgroundClickRelay* BackgroundClickRelay() const = 0;
  virtual BaseTutorial* CurrentTutorial() const = 0;
  // The tutorial is registered while its component is enabled; a type keeps its first tutorial.
  virtual void RegisterTutorial(TutorialType tutorialType, BaseTutorial* tutorial) = 0;
  virtual void UnregisterTutorial(TutorialType tutorialType) = 0;
  // False for every refusal (nothing logged); a request for another type while one runs is queued.
  virtual bool StartTutorial(const TutorialSettings& settings, bool enqueueIfBusy = true) = 0;
  virtual void StopTutorial(BaseTutorial* tutorial, bool assumedCompleted = false) = 0;
  virtual void BackgroundFadeIn(int value = 180, float duration = 0.25f, bool immediate = false) = 0;
  virtual void BackgroundFadeOut(float duration = 0.25f, bool immediate = false) = 0;
  // Runs the routine on the service's component; 0 when it could not start.
  virtual engine::RoutineHandle RunRoutine(std::function<engine::Task<void>(engine::CancellationToken)> routine) = 0;
  virtual void StopRoutineSafe(engine::RoutineHandle handle) = 0;  // 0 is ignored
  // The provider must outlive its enabling (DisableClickAssist, or the next EnableClickAssist).
  virtual void EnableClickAssist(IClickAssistProvider* provider) = 0;
  virtual void DisableClickAssist() = 0;
};

}  // namespace tovak::game
