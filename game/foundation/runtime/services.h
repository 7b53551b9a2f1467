#pragma once
// The interfaces through which lower layers reach services that higher layers provide: the menu
// service, the sound and haptics feedback and the tutorial service. Their implementations register
// themselves in the ServiceManager.

#include "game/foundation/events/menu_type.h"

namespace tovak::game {

class IMenuService {
 public:
  virtual ~IMenuService() = default;
  // The type of the menu on screen.
  virtual MenuType CurrentMenu() const = 0;
};

class IFeedbackProvider {
 public:
  virtual ~IFeedbackProvider() = default;
};

class ITutorialService {
 public:
  virtual ~ITutorialService() = default;
};

}  // namespace tovak::game
